#pragma once
// The fiscal printer module: every fiscal operation of the terminal goes
// through it to the active back end. The workstation's model (its record of
// "Printers.Fis") picks, on every call, the printer's library for the model
// "Epson TM - T900FA" and the control for every other model; both are
// interfaces of the device installed for the session (fiscal_interfaces.h).
//
// Amounts reach the wrappers as fixed-digit texts without a point
// (FormateaImporteFiscal); texts for the printer go through LimpiaTextoFiscal.

#include "platform/basic/currency.h"
#include "platform/basic/error_trap.h"
#include "platform/fiscal/fiscal_interfaces.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Session;

namespace Rt_PrnFiscal {

// ---- module state

// What the module keeps for the whole run (one per session).
struct Estado {
    // RespuestaFiscal: entry 1 printer status, 2 fiscal status, 3 to 19 the
    // answer fields 1 to 17 of the control's last status, subtotal or date request.
    std::array<QString, 19> respuesta;
    bool PuedeTique = false;
    bool PuedeTiqueFactura = false;
    bool PuedeFactura = false;

    // The installed device: the library, and how to make the control of a new
    // host instance (the utilities window drops the current one when it closes).
    std::shared_ptr<fiscal::IFiscalLibrary> biblioteca;
    std::function<std::shared_ptr<fiscal::IFiscalControl>()> creaControl;
    std::shared_ptr<fiscal::IFiscalControl> control;

    // The one message in which the last print run told the cashier what became
    // of a document the printer went silent in, or that it could not see the
    // document cancelled; empty when it told none. The save adds no message of
    // its own to it.
    QString AvisoImpresion;
    // The last print run left a document whose fate the printer did not tell
    // (silent to the end, or a cancel it did not confirm): the save leaves its
    // record to the settlement.
    bool DocumentoIncierto = false;
    // The last print run's document was refused at its opening and the printer
    // holds none open: it never began (nothing was cancelled), and the run's
    // message told what the printer said.
    bool AperturaRechazada = false;
    // How long the printer may stay silent after a failure inside a document
    // before the cashier is asked to look at it (milliseconds).
    int PacienciaMs = 60000;
};

Estado& estado(Session& s);

// Installs the workstation's device: the library is taken from the first back
// end the factory gives, and every new host instance takes the control of a
// further one.
void InstalaDispositivo(Session& s, std::function<fiscal::FiscalBackEnd()> fabrica);

// The control of the current host instance, made on first use. Raises error 91
// when no device is installed.
fiscal::IFiscalControl& Control(Session& s);
// The library. Raises error 91 when no device is installed.
fiscal::IFiscalLibrary& Biblioteca(Session& s);
// Drops the current host instance: the next control operation gets a new
// control with its own defaults for the port and the indicator.
void SueltaControl(Session& s);

// Whether a call of the active back end went unanswered since the last
// OlvidaSilencio: the printer may carry it out when it speaks again.
bool SilencioVisto(Session& s);
void OlvidaSilencio(Session& s);

// Entry i (1 to 19) of the answer table.
QString RespuestaFiscal(Session& s, int i);

// ---- the printer's adjustment of a stored voucher

// The figures a fiscal document closed with, as its stored voucher keeps them.
struct CifrasImpresas {
    platform::Currency total, netoGravado, netoNoGravado, iva, iva2, iva3, alic, alic2, alic3;
};
// The statements that move a stored voucher to those figures: its header, then
// its last article line by `diferenciaTotal` (empty when the total did not
// move), so that the lines still add up to the header.
QStringList SentenciasAjusteImpresora(Session& s, const QString& tc, const QString& identificador,
                                      const QString& complemento, const CifrasImpresas& c,
                                      const platform::Currency& diferenciaTotal);

// ---- back end and connection

// True when the workstation's model is "Epson TM - T900FA" (trimmed, any case).
bool ModeloEsT900(Session& s);
// The port set-up at start-up.
void InicializaImpresoraFiscal(Session& s);
// The port number the set-up sends for a port field: the whole number after
// "COM" ("COM10" gives 10); "USB" gives "USB"; anything without a number gives
// "" (the set-up then warns and uses COM1).
QString NumeroPuerto(const QString& puerto);
// Sets the port ("3", "10", "USB"): the library's reconnection sequence, or
// the control's port number. Always false.
bool PRNFiscal_ocx_PortNumber(Session& s, const QString& puerto);
// The control's indicator; nothing with the library.
void FijaIndicadorControl(Session& s, bool valor);
// Opens cash drawer 1; never reports anything. Only with this workstation's
// printer record; the commands are handed to the printer's link and this
// returns without waiting for their answers.
void AbrirCajon(Session& s);
void AbrirCajonImpresora(Session& s, const QString& cajon);
void ProcedimientoVacio();

// ---- code tables

std::int32_t CodigoFormaPago(const QString& descripcion);     // 8, 3, 6, 20; -1 for "Descuento"
// "2700" 6, "2100" 5, "1050" 4, "0000" 1, else 0 (a rate the library has no
// code for: TasaEnBiblioteca tells it apart).
std::int32_t CodigoIva(const QString& tasa);
// Whether the library can carry a line at the rate `tasa` (2+2 digits): a
// rate of its code table, or none.
bool TasaEnBiblioteca(const QString& tasa);
// The rate in hundredths of a percent the library's VAT code stands for.
int TasaDeCodigoIva(std::int32_t codigo);
std::int32_t CodigoUnidad(const QString& unidad);
// The tax agency's document code of a voucher type and letter; "" when none.
QString CodigoDocumento(const QString& tipo, const QString& letra);
// The library's amount form: a point before the last two characters.
QString ImporteBiblioteca(const QString& importe);

// ---- command wrappers (arguments by reference, as the printing passes them)

QString PRNFiscal_ocx_OpenTicket(Session& s, QString& tipo, QString& argumento);
bool PRNFiscal_ocx_OpenInvoice(Session& s, QStringList& textos /* 19 */);
QString PRNFiscal_ocx_SendTicketItem(Session& s, QStringList& textos /* 16 */);
bool ItemFactura(Session& s, QStringList& textos /* 12 */);
bool OtrosTributos(Session& s, QString& descripcion, QString& tipo, QString& importe, QString& cuarto,
                   std::int32_t codigoTributo);
bool PagoTique(Session& s, QString& descripcion, QString& importe, QString& tipoPago, std::int32_t tasaIva,
               QString& tipoComprobante);
QString PRNFiscal_ocx_SendInvoicePayment(Session& s, QString& descripcion, QString& importe, QString& tipoPago,
                                         std::int32_t tasaIva, QString& tipoComprobante);
bool SubtotalTique(Session& s, QString& texto1, QString& texto2);
bool SubtotalDeFactura(Session& s, QString& texto1, QString& texto2);
bool CerrarTique(Session& s, QString& estadoFiscal);
bool PRNFiscal_ocx_CloseInvoice(Session& s, QString& texto1, QString& texto2, QString& texto3);
bool ConsultaEstadoFiscal(Session& s, const QString& letra);
// Whether the printer, asked now, says a daily closing (Z) is due: its fiscal
// status word is "8A20". False when it does not answer or says otherwise.
bool ImpresoraPideCierreZ(Session& s);
// True when the printer answered the request.
bool ConsultaFechaHora(Session& s, const QString& accion, const QString& fecha, const QString& hora);
bool CierreFiscalXZ(Session& s, const QString& tipo, const QString& opcion);
bool TextoNoFiscal(Session& s, const QString& texto);
bool CerrarNoFiscal(Session& s);
// Tells the device that the next document it opens takes its prices with VAT.
bool PreciosConIvaEnDocumento(Session& s, bool conIva);
// Capitals first (the argument changes too), accents and "Ñ" taken to their
// plain letters, then only the characters of codes 32 to 90.
QString LimpiaTextoFiscal(QString& texto);
QString TextoErrorFiscal(Session& s, std::int32_t codigo);
QString InformaErrorFiscal(Session& s, std::int32_t codigo, const QString& titulo);
void CargarRespuesta(Session& s);
void CancelaComprobanteAbierto(Session& s);
void CancelaFacturaAbierta(Session& s);

// ---- amounts, numbering and limits

// The value as N integer digits and M decimals without a point ("1.5", 7, 2
// gives "000000150"). The decimals round half to even. A value that is not a
// number, is negative or does not fit in N digits raises an error (13, 5, 6)
// instead of being cut. The value itself is left trimmed, with "." as its
// decimal separator.
QString FormateaImporteFiscal(QString& valor, std::int16_t N, std::int16_t M);
QString FormateaImporteFiscal(const QString& valor, std::int16_t N, std::int16_t M);
// The printer's date as it answers it (yymmdd on the control); "" when the
// printer did not answer.
QString ObtieneFechaFiscal(Session& s);
// "PPPPNNNNNNNNL", or "" when refused (with a message, except for a letter
// that is not B, A, C, X or R).
QString ObtieneNumeroFiscal(Session& s, const QString& tipo, QString& letra, QString& puntoVenta,
                            QString& numero);
QString UltimoNumeroImpresora(Session& s, const QString& tipo, const QString& letra);
QString PuntoDeVentaFiscal(Session& s);
QString PuntoDeVentaImpresora(Session& s);
// The point of sale the printer states now, asked straight of the device
// without a message; 0 when it did not say (silent, refusing, or an answer that
// is no point of sale). What an earlier answer left in the answer table never
// stands for it.
int PuntoDeVentaDeclarado(Session& s);
// Asks the printer who it is until it says (it was just asked once in vain), as
// the run waits for a silent printer: "Esperando a la impresora fiscal..."
// meanwhile, and after PacienciaMs the cashier chooses to ask again or to stop
// waiting. The point of sale; 0 when the cashier stopped waiting.
int EsperaPuntoDeVentaDeclarado(Session& s);
platform::Currency ImporteMaximoTique(Session& s, const QString& tipo);

// The entry of the answer table holding, after the control's status "A", its
// last number of a voucher type and letter (5, 7, 11, 12 or 13); 0 when the
// type has no counter. The library's counter is CodigoDocumento's.
int EntradaUltimoNumero(const QString& tipo, const QString& letra);
// The printer's last number of the documents of a voucher type and letter,
// asked straight of the device without a message, through the same reading as
// ObtieneNumeroFiscal: `respondio` false when the device was silent or did not
// give the counter; nullopt also when the type has no counter to ask.
std::optional<qint64> UltimoNumeroDocumento(Session& s, const QString& tipo, const QString& letra, bool& respondio);

// Runs a step whose every error is passed over: a courtesy step (the drawer, the
// indicator, a cancel after a failure, the progress window) never stops the run.
template <class F>
void sinErrores(F&& paso)
{
    platform::ErrorTrap(QStringLiteral("Rt_PrnFiscal"), platform::TrapStyle::SkipStep).run({[&paso] { paso(); }});
}

} // namespace Rt_PrnFiscal
