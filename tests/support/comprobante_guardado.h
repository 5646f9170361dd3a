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
};

struct ComprobanteGuardado {
    using Currency = platform::Currency;
    QString tc, id, letra;
    bool existe = false;
    // The header's money columns.
    Currency importe, netoGravado, netoNoGravado, iva, iva2, ivaRec, impuestosInternos;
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
    // sign taken off): the header has columns for the first two slots only,
    // the third rate's VAT is in the book.
    bool conLibroIva = false;
    Currency ivaLibro, iva2Libro, iva3Libro;
    // The cash receipt and its applications to the voucher.
    QString recibo;
    Currency reciboDebe, reciboHaber, aplicado;
    // The stock rows per article.
    QMap<QString, double> stock;
    // The printer's document when the voucher went to the fiscal printer.
    std::optional<QJsonObject> documentoFiscal;
};

// Reads the voucher `tc` `id` (IDCOMPROBANTE) from the shop's database.
ComprobanteGuardado LeeComprobanteGuardado(platform::db::Connection& cn, const QString& tc, const QString& id);

// What the cashier was shown and paid, to compare the books with.
struct LoMostrado {
    platform::Currency total;
    std::optional<platform::Currency> sumaLineas;   // Σ of the line totals shown, when known
    bool conRecibo = true;                          // paid at the counter: a receipt follows
    bool mueveStock = true;
};

// Every rule a stored voucher keeps; each broken one is one text naming the
// figures. Empty: the voucher adds up.
QStringList FaltasDelComprobante(const ComprobanteGuardado& c, const LoMostrado& visto);

// One text of the voucher's figures, for a failure.
QString Describe(const ComprobanteGuardado& c);

} // namespace pdv::test
