#pragma once
// The two programming interfaces of the workstation's fiscal printer. The
// fiscal module picks one per call by the workstation's printer model: the
// library for one model, the control for every other. Both are implemented
// over the simulated device (in-process, or through the serial link to a
// device served on a port); no real printer is driven.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace fiscal {

// The library: every function answers a 32-bit code, 0 meaning success.
// Answer buffers: the caller passes a text (usually `size` NUL characters); the
// callee replaces it with the answer, at most size - 1 characters, padded with
// NUL characters to `size`. The answer is the text before the first NUL.
class IFiscalLibrary {
public:
    virtual ~IFiscalLibrary() = default;

    // Opens the link to the printer on the configured port. 16777219 means
    // "already connected" and is no failure for the callers.
    virtual std::int32_t Conectar() = 0;
    virtual std::int32_t Desconectar() = 0;
    // Cancels the open document, whatever its kind.
    virtual std::int32_t Cancelar() = 0;
    virtual std::int32_t CerrarComprobante() = 0;

    // The port: the decimal number n of "COMn" ("10" for COM10); "0" (what a
    // blank or letter gives) or "USB" use the "USB" entry of the port map.
    virtual std::int32_t ConfigurarPuerto(const QString& puerto) = 0;

    // 1 ticket, 2 ticket-invoice, 3 credit note, 4 debit note, 21 other
    // (non-fiscal kind of our own), 22 delivery note.
    virtual std::int32_t AbrirComprobante(std::int32_t tipo) = 0;

    // operacion 200 sale / 204 return; cantidad and precio in the "0000001.50"
    // form; codigoIva 6 = 27 %, 5 = 21 %, 4 = 10.5 %, 1 = 0 %, 0 untaxed (the
    // tax agency's codes of the rates; no other rate has one); the internal
    // taxes a unit, beside the price (the item adds cantidad x the taxes,
    // rounded once to the cent) and outside the VAT base, when the flag says
    // the item carries them; codigoUnidad from the unit table of the
    // command layer.
    virtual std::int32_t ImprimirItem(std::int32_t operacion, const QString& descripcion,
                                      const QString& cantidad, const QString& precio,
                                      std::int32_t codigoIva, bool conImpuestosInternos,
                                      const QString& impuestosInternos, std::int32_t cantidadUnidades,
                                      const QString& codigoArticulo, const QString& codigoAdicional,
                                      std::int32_t codigoUnidad) = 0;

    virtual std::int32_t CargarDatosCliente(const QString& nombre1, const QString& nombre2,
                                            const QString& domicilio1, const QString& domicilio2,
                                            const QString& domicilio3, std::int16_t tipoDocumento,
                                            const QString& numeroDocumento, std::int16_t responsabilidadIva) = 0;
    // "081-PPPP-NNNNNNNN"
    virtual std::int32_t CargarComprobanteAsociado(const QString& comprobante) = 0;
    virtual std::int32_t CargarTextoExtra(const QString& texto) = 0;
    virtual std::int32_t CargarOtrosTributos(std::int32_t codigo, const QString& descripcion,
                                             const QString& importe, std::int32_t alicuota) = 0;
    // operacion 200 payment / 201 payment reversal; codigoForma 8 cash, 3 cheques,
    // 6 current account, 20 other.
    virtual std::int32_t CargarPago(std::int32_t operacion, std::int32_t codigoForma, std::int32_t cuotas,
                                    const QString& importe, const QString& descripcionCupones,
                                    const QString& descripcion, const QString& descripcionExtra1,
                                    const QString& descripcionExtra2) = 0;
    // operacion 400 discount; codigoIva 7 = taxed at the document's rate, 0 untaxed.
    virtual std::int32_t CargarAjuste(std::int32_t operacion, const QString& descripcion,
                                      const QString& importe, std::int32_t codigoIva,
                                      const QString& codigoInterno) = 0;
    // Raw commands: "0707|0000" opens the drawer; "0A04|0000|Descuento|amount|rate|0|7"
    // (ticket), "0D04…" (credit note), "0B04…" (other) apply a discount.
    virtual std::int32_t EnviarComando(const QString& comando) = 0;

    virtual std::int32_t ConsultarSubTotalNetoComprobanteActual(QString& respuesta, std::int32_t size) = 0;
    // codigo "081", "082", "083", "112"…"117" (or "" for other kinds).
    virtual std::int32_t ConsultarNumeroComprobanteUltimo(const QString& codigo, QString& respuesta,
                                                          std::int32_t size) = 0;
    virtual std::int32_t ConsultarNumeroPuntoDeVenta(QString& respuesta, std::int32_t size) = 0;
    virtual std::int32_t ConsultarDescripcionDeError(std::int32_t codigo, QString& respuesta,
                                                     std::int32_t size) = 0;

    // Entry points of ours, for what the control alone offered, so that either
    // back end can cancel an open document, read the date and run the closings.
    // Cancels the open document, as the control's "CANCELACION" payment does.
    virtual std::int32_t CancelarComprobanteFactura() = 0;
    // The printer's date, "DD/MM/YYYY".
    virtual std::int32_t ConsultarFecha(QString& respuesta, std::int32_t size) = 0;
    // The fiscal status word, as the control's status gives it ("8A20" when a
    // daily closing is due).
    virtual std::int32_t ConsultarEstadoFiscal(QString& respuesta, std::int32_t size) = 0;
    // tipo "X" (shift report, nothing is reset) or "Z" (daily closing).
    virtual std::int32_t CierreDiario(const QString& tipo) = 0;
    // Whether the next document opened takes its prices with VAT (its VAT
    // then worked back per rate), where it would otherwise take them net:
    // the document prints what a voucher priced with VAT charges. Refused
    // while a document is open; the document after the next takes the kind's own.
    virtual std::int32_t ConfigurarPreciosConIva(bool conIva) = 0;
    // A line of a non-fiscal document (opened on the first line), and its close.
    virtual std::int32_t ImprimirTextoNoFiscal(const QString& texto) = 0;
    virtual std::int32_t CerrarTextoNoFiscal() = 0;

    // Runs commands whose answers nobody reads (the drawer). Over a serial
    // link they go after every call made before, on the link's own thread,
    // each waiting only briefly for its answer, and this returns at once; in
    // this process they simply run here.
    virtual void runIgnoringAnswers(std::function<void(IFiscalLibrary&)> commands) { commands(*this); }

    // Whether a call went unanswered (the device was silent past the set
    // time) since the last clearSilence. A device that is silent may still
    // carry out what it was sent once it speaks again, so whoever saw a
    // silence must ask the device what became of its document. A device in
    // this process always answers.
    virtual bool silenceSeen() const { return false; }
    virtual void clearSilence() {}
};

// The control: methods answer True on success; after each method the status
// words and the answer fields describe the device's reply to it. An error the
// control raises (platform::VbError) reaches the caller.
class IFiscalControl {
public:
    virtual ~IFiscalControl() = default;

    // ("X", "P") shift report, ("Z", "") daily closing; refused while a document
    // is open. Answer fields: 1 the Z number, 2 the documents of the day, 3 the
    // total and 4 the VAT (12 digits with 2 implied decimals).
    virtual bool Closing(const QString& kind, const QString& option) = 0;
    // ("G", "", "") reads the date ("DD/MM/YYYY") into answer field 1.
    virtual bool DateTime(const QString& action, const QString& date, const QString& time) = 0;
    // "N" plain status, "P" characteristics (fields 6/7/8 "S" when tickets /
    // ticket-invoices / invoices are allowed), "C" taxpayer (field 2 point of
    // sale, field 5 maximum amount), "A" counters (fields 3, 5, 9, 10, 11 last
    // numbers), "D" the current document.
    virtual bool Status(const QString& letter) = 0;
    virtual bool Drawer(const QString& number) = 0;

    virtual bool NonFiscalLine(const QString& text) = 0;
    virtual bool CloseNonFiscal() = 0;

    virtual bool OpenTicket(const QString& text) = 0;
    // description, quantity (5+3 digits), price (7+2), VAT rate (2+2, "2100"),
    // qualifier ("R" return, else sale), two free texts, internal taxes a
    // unit (9+8, beside the price and outside the VAT base, as the library's).
    virtual bool TicketItem(const QStringList& texts /* 8 */) = 0;
    // After the subtotal, field 3 holds the total, field 4 the VAT and field 8
    // the net, 12 digits with 2 implied decimals each.
    virtual bool TicketSubtotal(const QString& option, const QString& text) = 0;
    // kind "T" a payment (by its description: "Efectivo", "Cheques", "Cuenta
    // Corriente", other); "D" a discount of the amount at the last line's rate,
    // or, with an amount of zero, a text line (the greeting, the seller).
    virtual bool TicketPayment(const QString& description, const QString& amount, const QString& kind) = 0;
    virtual bool CloseTicket() = 0;

    // Text 1 is the document kind ("T" ticket-invoice, "F" invoice, "N"/"M"
    // credit note, "D" debit note, "E" delivery note, "G" ticket), text 3 the
    // voucher letter ("A", "B", "C"), text 8 the buyer's VAT letter, texts 9-10
    // the name, 14-16 the address, 17 the associated voucher.
    virtual bool OpenInvoice(const QStringList& texts /* 19 */) = 0;
    virtual bool InvoiceItem(const QStringList& texts /* 12 */) = 0;
    virtual bool InvoiceSubtotal(const QString& option, const QString& text) = 0;
    virtual bool OtherTax(const QString& description, const QString& kind, const QString& amount,
                          const QString& fourth) = 0;
    // As TicketPayment; ("CANCELACION", "000", "C") or ("CANCELAR", …, "C")
    // cancels the open document, whatever its kind.
    virtual bool InvoicePayment(const QString& description, const QString& amount, const QString& kind) = 0;
    virtual bool CloseInvoice(const QString& text1, const QString& text2, const QString& text3) = 0;
    // Ours, as the library's ConfigurarPreciosConIva: the next invoice-kind
    // document opened takes its prices with VAT whatever its letter.
    virtual bool PricesWithVat(bool withVat) = 0;

    virtual void setIndicator(bool on) = 0;
    // The port number n of "COMn"; 0 uses the "USB" entry of the port map.
    virtual void setPortNumber(std::int16_t port) = 0;

    virtual QString PrinterStatus() const = 0;
    virtual QString FiscalStatus() const = 0;
    // Answer fields 1 to 17 of the last reply; "" beyond what the reply gave.
    // Raises error 380 for a number outside 1..17.
    virtual QString Answer(int field) const = 0;

    // As the library's: commands whose answers nobody reads.
    virtual void runIgnoringAnswers(std::function<void(IFiscalControl&)> commands) { commands(*this); }

    // As the library's: a call that went unanswered since the last clearSilence.
    virtual bool silenceSeen() const { return false; }
    virtual void clearSilence() {}
};

// The pair the fiscal module works with: both interfaces of one device.
struct FiscalBackEnd {
    std::shared_ptr<IFiscalLibrary> library;
    std::shared_ptr<IFiscalControl> control;
};

} // namespace fiscal
