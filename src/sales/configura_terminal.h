#pragma once
// A terminal of a chain binds itself to its point of sale when the sales
// screen loads: with a terminal server configured ("TPV_SERVER"), the first
// start asks the cashier for the point of sale (or takes the fiscal printer's),
// offers to drop the voucher books of the other points of sale, adds the
// default voucher types this point lacks, and every start opens the terminal
// server's connection (the session's gDBServidorTPV) when "TPV_PORINTERNET"
// is "NO". The window only shows the point of sale this leaves.

#include <QString>
#include <functional>
#include <vector>

class Session;

namespace ventas {

// True when a terminal server is configured ("TPV_SERVER" not blank); then
// TPVCodigo becomes "TPV_CODIGO", or "TPV_SUCURSAL" when that is blank (both
// trimmed). Without a server TPVCodigo is left as it was.
bool ObtieneCodigoTPV(Session& s, QString& TPVCodigo);

// One default voucher type of a point of sale.
struct TipoCpteTerminal {
    QString codigo;
    QString descripcion;
    QString sistema;
};
// The 19 default types, in the order the set-up adds them.
const std::vector<TipoCpteTerminal>& TiposCpteTerminal();

// The INSERT of one default row of V_TA_CPTE for the point of sale (its
// numeric value fills the three point-of-sale columns); the debit side, stock
// direction, letters and sign follow from the system and the code. Every value
// is quoted. Runs nothing.
QString SentenciaAltaTipoCpte(const QString& Codigo, const QString& Descripcion, const QString& PuntoDeVenta,
                              const QString& Sistema);

// The 19 INSERTs, each guarded to run only when its type is missing for the
// point of sale, joined by CR LF into one batch.
QString LoteAltaTiposCpte(const QString& PuntoDeVenta);

// A point of sale as the header shows it: a number padded to four digits
// ("3" gives "0003"), any other text trimmed and unchanged.
QString FormatoPuntoDeVenta(const QString& PuntoDeVenta);

// The cashier's answer to the point-of-sale question, when it is a whole
// number from 1 to 9999 (blanks around it and leading zeros allowed): that
// number as four digits. Empty for any other answer.
QString PuntoDeVentaValido(const QString& respuesta);

// The message that refuses another answer; the question is asked again.
inline const QString MsgPuntoDeVentaInvalido =
    QStringLiteral("El Punto de Venta debe ser un número entero entre 1 y 9999.");

// What the set-up left for the window.
struct PuntoDeVentaTerminal {
    bool servidor = false;   // a terminal server is configured: the set-up ran
    QString puntoDeVenta;    // as the header shows it ("0003"); empty when none is settled
};

// The terminal set-up. `puntoFiscal` asks the workstation's fiscal printer for
// its point of sale (empty: no printer, or none reported); it is called only
// at the first set-up. A cancelled question settles nothing and leaves the
// set-up to the next start. The key, the deletion and the new types are
// written in one transaction: a failure shows its first error and leaves
// nothing written. The terminal server's connection is opened afterwards in
// every case that has a server; one that cannot be opened is told to the
// cashier, who goes on working locally.
PuntoDeVentaTerminal ConfiguraPuntoDeVenta(Session& s, const std::function<QString()>& puntoFiscal);

} // namespace ventas
