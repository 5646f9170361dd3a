#pragma once
// Order tickets on the workstation's serial order printer, an ESC/POS receipt
// printer: a kitchen ticket, a bar ticket or a priced order of a stored voucher,
// written straight to the port the sales screen shares with the barcode reader.
// The printer and the ticket's layout switches come from this workstation's
// record of "Comanderas.cfg".

#include "platform/basic/currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class Session;
namespace serial { class CommPort; }
namespace ModGlobal { struct RegistroComandera; }

namespace ModImprimeEnComandera {

// ESC/POS: the mode prefix (print mode s: 0x00 normal, 0x20 double width;
// justification j: 0 left, 1 centre, 2 right), the line end and the full cut.
QString PrefijoModo(int modo, int justificacion);
inline const QString FinLinea = QStringLiteral("\n");
inline const QString Corte = QString(QChar(0x1D)) + QChar(0x56) + QChar(0);

// One article line of the voucher as the ticket reads it (a Null number is 0).
struct LineaComanda {
    QString descripcion;
    double cantidad = 0;
    double preparada = 0;     // Cantidadpreparada: what the kitchen already made
    double aFacturar = 0;     // CANTIDADAFACTURAR: what the bar still has to serve against
    platform::Currency importe;   // unit price
    QString ruteo;            // the article's talledefault: "C" kitchen, "B" bar
};

// What the ticket prints of a stored voucher.
struct DatosComanda {
    QString mesa;             // Transporte, trimmed
    QString mozo;             // the waiter's name, at most 15 characters, trimmed
    QString nombre;           // the customer's name, trimmed
    platform::Currency importe;
    std::vector<LineaComanda> lineas;
};

// The ticket's writes, in order: each mode prefix is one, each text with its
// line end is one, each line end alone is one, and the cut. `encabezado` and
// `direccion` stand in for blank heading and address fields.
QStringList ArmaComanda(const ModGlobal::RegistroComandera& registro, const DatosComanda& datos, const QString& TC,
                        const QString& IdComprobante, bool EsCocina, bool EsBarra, const QDateTime& ahora,
                        const QString& encabezado, const QString& direccion);

// A priced line: the first Ancho - 9 characters of Texto, blank-filled, "$ ",
// and the amount ("###0.00") right-aligned in 7 characters (whole when wider).
QString FormateaLineaImporte(const QString& Texto, platform::Currency ImporteLinea, double Ancho);

// Prints one ticket of the voucher TC / IdComprobante on the order printer that
// Destino names ("Comandera : <name>"; "Comandera" alone takes the
// workstation's first printer): a kitchen ticket, a bar ticket or, with neither
// flag, a priced order. MSComm1 is the sales screen's port: it is let go by the
// barcode reader for the ticket, and its port number, settings and open state
// are put back afterwards. Tells the operator of its own failures; the caller
// is not told.
void ImprimeComanda(Session& s, serial::CommPort& MSComm1, const QString& TC, const QString& IdComprobante,
                    const QString& Destino, bool EsCocina, bool EsBarra);

} // namespace ModImprimeEnComandera
