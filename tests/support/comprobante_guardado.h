#pragma once
// A stored sales voucher read back as the books keep it: header, lines, tasks,
// VAT per rate, entry, receipt with its applications, stock rows and the
// fiscal printer's document when there is one; and the one check of what every
// stored voucher must keep true, whatever path made it. The save's tests and
// the randomized sales share them, so a rule is written once.

#include "platform/basic/currency.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform::db { class Connection; }

namespace pdv::test {

struct LineaGuardada {
    QString articulo;
    double cantidad = 0;
    platform::Currency importe, importeSinIva, impuestos, total;
    double alicuota = 0;
    bool exento = false;
    // What the line shows: its total and its internal taxes, to the cents.
    platform::Currency totalMostrado() const;
};

struct ComprobanteGuardado {
    using Currency = platform::Currency;
    QString tc, id, letra;
    bool existe = false;
    // The header's money columns, and its three rate slots (each rate with its VAT).
    Currency importe, netoGravado, netoNoGravado, iva, iva2, iva3, ivaRec, impuestosInternos;
    Currency alicuota, alicuota2, alicuota3;
    // The header's surcharge and discounts, which the VAT of a rate is worked after.
    Currency porcRecargo, descuentos;
    Currency importeInsumos, importeServicios, importeOtros;
    Currency percepcionIva, percepcionIBrutos;
    std::vector<LineaGuardada> lineas;
    Currency sumaTareas;
    // The entry of the voucher: its two sides, the total the first line
    // (customer or cash) carries, and what it credits per account.
    Currency debe, haber;
    QMap<QString, Currency> haberPorCuenta;
    Currency ventasAsiento;      // the credits that are neither VAT, taxes nor perceptions
    // The VAT book's figures on the entry's first row, per rate slot (their
    // sign taken off), with the slots' rates.
    bool conLibroIva = false;
    Currency ivaLibro, iva2Libro, iva3Libro;
    Currency alicuotaLibro, alicuota2Libro, alicuota3Libro;
    // The cash receipt and its applications to the voucher.
    QString recibo;
    Currency reciboDebe, reciboHaber, aplicado;
    // The receipt's entry on the rounding account that takes the cents a
    // printer's total moved from what was collected (debit less credit), and
    // its debits on every other account: what was collected.
    Currency reciboRedondeo, reciboCobrado;
    // The stock rows per article.
    QMap<QString, double> stock;
    // The printer's document when the voucher went to the fiscal printer.
    std::optional<QJsonObject> documentoFiscal;
};

// Reads the voucher `tc` `id` (IDCOMPROBANTE) from the shop's database.
ComprobanteGuardado LeeComprobanteGuardado(platform::db::Connection& cn, const QString& tc, const QString& id);

// An article line as the cashier saw it.
struct LineaMostrada {
    QString articulo;
    platform::Currency cantidad, total;   // the total shown, internal taxes included
};

// What the cashier was shown and paid, to compare the books with.
struct LoMostrado {
    platform::Currency total;
    std::optional<platform::Currency> sumaLineas;   // Σ of the line totals shown, when known
    // What the cashier collected for it, when known (a ticket's printer must
    // print that).
    std::optional<platform::Currency> cobrado;
    // The article lines shown, in their order, when the test read them (a
    // loaded voucher's, whose lines came from another document).
    std::optional<std::vector<LineaMostrada>> lineas;
    bool conRecibo = true;                          // paid at the counter: a receipt follows
    bool mueveStock = true;
    bool conAsiento = true;                         // posted: a delivery note, an order or a quote is not
};

// The VAT per rate (the rate as text, "21", "10.5") of the header's three
// slots, of the VAT book's, and of the printer's document; rates without VAT
// are left out.
QMap<QString, platform::Currency> IvaPorTasaCabecera(const ComprobanteGuardado& c);
QMap<QString, platform::Currency> IvaPorTasaLibro(const ComprobanteGuardado& c);
QMap<QString, platform::Currency> IvaPorTasaImpresora(const QJsonObject& documento);

// Every rule a stored voucher keeps; each broken one is one text naming the
// figures. Empty: the voucher adds up.
QStringList FaltasDelComprobante(const ComprobanteGuardado& c, const LoMostrado& visto);

// The faults of the printed letter-A invoice of the voucher `tc` `id` as its
// report reads it, from the rows its print staging left (AUX_MV_CPTE): each
// printed line, article or task, whose unit times its quantity, less its
// discount, worked in decimal and rounded to the cent as a buyer rounds by hand
// (halves up), is not its printed amount; lines (and other concepts) that do
// not add up to the net printed below them ("Neto Gravado" and "No Gravado");
// a task without its VAT rate; any text staged as RTF. Empty when there are no
// staged lines is a fault too: the staging must have run.
QStringList FaltasDeLaFacturaImpresa(platform::db::Connection& cn, const QString& tc, const QString& id);

// One text of the voucher's figures, for a failure.
QString Describe(const ComprobanteGuardado& c);

} // namespace pdv::test
