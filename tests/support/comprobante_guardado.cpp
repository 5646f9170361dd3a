/*
 * Reads a stored voucher back from the database and lists where its figures disagree with each
 * other, with the screen and with the printer. LeeComprobanteGuardado gathers header, lines,
 * entry, VAT book, receipt and stock into one ComprobanteGuardado, and FaltasDelComprobante
 * compares that struct without touching the database. FaltasDeLaFacturaImpresa queries by itself
 * and reworks the printed lines with whole numbers. The printer's document is not loaded here: its
 * checks run only when documentoFiscal was set on the struct beforehand. An empty list means that
 * no check that ran found a difference.
 */
#include "support/comprobante_guardado.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pdv::test {

using platform::Currency;

namespace {

// A recordset that is true while it stands on a row. The same test serves an if that wants the
// first row and a for that moves through all of them; the field readers below need it to be true.
struct Filas {
    std::shared_ptr<platform::db::Recordset> rs;
    explicit operator bool() const { return rs && !rs->Eof(); }
};

Filas consulta(platform::db::Connection& cn, const QString& sql)
{
    // A query that fails gives the same false Filas as one without rows, so callers cannot tell
    // the two apart and simply leave their fields untouched.
    const auto res = cn.Execute(sql);
    return {res.ok ? res.recordset : nullptr};
}

QString texto(const Filas& f, const char* campo) { return f.rs->Fields(QString::fromLatin1(campo)).Value().toText(); }

Currency importe(const Filas& f, const char* campo)
{
    // A NULL amount counts as zero. Others pass through a double, and rounding to four decimals
    // brings them back to the exact decimal, so that later comparisons can be made with plain
    // equality.
    const platform::Variant v = f.rs->Fields(QString::fromLatin1(campo)).Value();
    if (v.isNull())
        return {};
    return Currency::fromDouble(v.toDouble()).roundHalfEven(4);
}

double numero(const Filas& f, const char* campo) { return f.rs->Fields(QString::fromLatin1(campo)).Value().toDouble(); }

QString q(const QString& s)
{
    // Quotes inside the text are doubled before it is wrapped, so O'Higgins becomes 'O''Higgins'
    // and stays one SQL literal.
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// The accounts the entry of a sale credits with VAT, taxes and perceptions.
QSet<QString> cuentasDeImpuestos(platform::db::Connection& cn)
{
    // Names are trimmed here and again where the entry's accounts are read; both sides need it for
    // the lookup in the set to match. Blank settings are left out, or a row with a blank account
    // would pass as a tax.
    QSet<QString> r;
    Filas f = consulta(cn, QStringLiteral("SELECT DFI_IVARI, DFI_IVARNI, V_DFI_PERCIVA, V_DFI_PERCIB, V_DFI_IMPINT, "
                                          "V_DFI_IMPITC FROM V_TA_INPUT_VENTAS"));
    for (; f; f.rs->MoveNext())
        for (const char* c : {"DFI_IVARI", "DFI_IVARNI", "V_DFI_PERCIVA", "V_DFI_PERCIB", "V_DFI_IMPINT", "V_DFI_IMPITC"})
            if (!texto(f, c).trimmed().isEmpty())
                r << texto(f, c).trimmed();
    return r;
}

QString m(const Currency& c) { return c.toString(); }

} // namespace

ComprobanteGuardado LeeComprobanteGuardado(platform::db::Connection& cn, const QString& tc, const QString& id)
{
    // Each block fills its own fields and goes on when its query gives nothing, so a voucher
    // without entry, receipt or stock still comes back with the rest. Only the header row sets
    // existe.
    ComprobanteGuardado c;
    c.tc = tc.trimmed();
    c.id = id;
    // The type is compared without leading blanks on either side, while the id is used exactly as
    // given. This clause serves the tables that hold IdComprobante; the ledger ones need their
    // own.
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = %1 AND IdComprobante = %2").arg(q(c.tc), q(id));
    if (Filas f = consulta(cn, QStringLiteral("SELECT * FROM V_MV_CPTE") + cpte)) {
        c.existe = true;
        c.letra = texto(f, "LETRA");
        c.importe = importe(f, "Importe");
        c.netoGravado = importe(f, "NetoGravado");
        c.netoNoGravado = importe(f, "NetoNoGravado");
        c.iva = importe(f, "ImporteIVA");
        c.iva2 = importe(f, "ImporteIVA2");
        c.iva3 = importe(f, "ImporteIVA3");
        c.alicuota = importe(f, "AlicIva");
        c.alicuota2 = importe(f, "AlicIva2");
        c.alicuota3 = importe(f, "AlicIVA3");
        c.porcRecargo = importe(f, "PorcRecargo");
        // The four header discounts are kept as one sum; the checks only ask whether there was any
        // discount.
        for (const char* d : {"ImpDescuento1", "ImpDescuento2", "ImpDescuento3", "ImpDescuento4"})
            c.descuentos += importe(f, d);
        c.ivaRec = importe(f, "ImporteIVARec");
        c.impuestosInternos = importe(f, "importeImpuestosInternos");
        c.importeInsumos = importe(f, "ImporteInsumos");
        c.importeServicios = importe(f, "ImporteServicios");
        c.importeOtros = importe(f, "ImporteOtrosConceptos");
        c.percepcionIva = importe(f, "RETIVA_Importe");
        c.percepcionIBrutos = importe(f, "RETIBR_Importe");
    }
    // The order matters: FaltasDelComprobante pairs these lines by position with the ones shown on
    // screen.
    for (Filas f = consulta(cn, QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS") + cpte + QStringLiteral(" ORDER BY Secuencia"));
         f; f.rs->MoveNext()) {
        LineaGuardada l;
        l.articulo = texto(f, "IdArticulo").trimmed();
        l.cantidad = numero(f, "Cantidad");
        l.importe = importe(f, "Importe");
        l.importeSinIva = importe(f, "Importe_S_IVA");
        // Internal taxes are per unit, unlike the total next to them; totalMostrado multiplies
        // them by the quantity.
        l.impuestos = importe(f, "Impuestos");
        l.total = importe(f, "Total");
        l.alicuota = numero(f, "AlicIVA");
        l.exento = numero(f, "Exento") != 0;
        c.lineas.push_back(l);
    }
    for (Filas f = consulta(cn, QStringLiteral("SELECT Total FROM V_MV_CPTETAREAS") + cpte); f; f.rs->MoveNext())
        c.sumaTareas += importe(f, "Total");

    const QSet<QString> impuestos = cuentasDeImpuestos(cn);
    // The ledger has no IdComprobante, so the id is matched against branch, number and letter
    // joined in that order. An id built in another order would find no entry.
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE LTRIM(TC) = %1 AND SUCURSAL + NUMERO + LETRA = %2")
                                .arg(q(c.tc), q(id));
    for (Filas f = consulta(cn, QStringLiteral("SELECT Cuenta, Importe, [DEBE-HABER] AS DH") + asiento); f; f.rs->MoveNext()) {
        const Currency i = importe(f, "Importe");
        const QString cuenta = texto(f, "Cuenta").trimmed();
        // Whatever is not marked D is added to the credit side.
        if (texto(f, "DH") == QLatin1String("D")) {
            c.debe += i;
        } else {
            c.haber += i;
            c.haberPorCuenta[cuenta] += i;
            // Credits to accounts outside the tax set are taken as sales. The checks later hold
            // this sum against the net of the header, so an account missing from the set would
            // raise it by its tax.
            if (!impuestos.contains(cuenta))
                c.ventasAsiento += i;
        }
    }

    // Only the first entry row with a non-zero book total is read. Its VAT amounts lose their
    // sign, while the rates are kept as stored.
    if (Filas f = consulta(cn, QStringLiteral("SELECT LIVA_IMPIVA, LIVA_IMPIVA2, LIVA_IMPIVA3, LIVA_ALICIVA, LIVA_ALICIVA2, "
                                              "LIVA_ALICIVA3")
                                   + asiento
                                   + QStringLiteral(" AND LIVA_TOTAL IS NOT NULL AND LIVA_TOTAL <> 0 ORDER BY Secuencia"))) {
        c.conLibroIva = true;
        c.ivaLibro = importe(f, "LIVA_IMPIVA").abs();
        c.iva2Libro = importe(f, "LIVA_IMPIVA2").abs();
        c.iva3Libro = importe(f, "LIVA_IMPIVA3").abs();
        c.alicuotaLibro = importe(f, "LIVA_ALICIVA");
        c.alicuota2Libro = importe(f, "LIVA_ALICIVA2");
        c.alicuota3Libro = importe(f, "LIVA_ALICIVA3");
    }

    // The receipt is found backwards, from the application row whose origin is this voucher. If
    // there are several, the first one returned is used.
    if (Filas f = consulta(cn, QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA AS K FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                              "LTRIM(TCO_ORIGEN) = %1 AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = %2")
                                   .arg(q(c.tc), q(id))))
        c.recibo = texto(f, "K");
    if (!c.recibo.isEmpty()) {
        // This adds up everything the receipt applies, not just the part for this voucher, so it
        // equals the voucher's amount when the receipt pays nothing else.
        if (Filas f = consulta(cn, QStringLiteral("SELECT SUM(IMPORTE) AS S FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + "
                                                  "NUMERO + LETRA = %1")
                                       .arg(q(c.recibo))))
            c.aplicado = importe(f, "S");
        if (Filas f = consulta(cn, QStringLiteral("SELECT SUM(IMPORTE) AS S FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + "
                                                  "NUMERO + LETRA = %1 AND [DEBE-HABER] = 'D'")
                                       .arg(q(c.recibo))))
            c.reciboDebe = importe(f, "S");
        if (Filas f = consulta(cn, QStringLiteral("SELECT SUM(IMPORTE) AS S FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + "
                                                  "NUMERO + LETRA = %1 AND [DEBE-HABER] = 'H'")
                                       .arg(q(c.recibo))))
            c.reciboHaber = importe(f, "S");
        // The rounding account the save moves a printer's cents to.
        QString redondeo;
        // The first setting with a value wins; the second is queried only when the first is absent
        // or blank.
        for (const char* clave : {"CompraCuentaRedondeo", "CuentaDesCuentosOtorgados"})
            if (redondeo.isEmpty())
                if (Filas f = consulta(cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                                               .arg(QString::fromLatin1(clave))))
                    redondeo = texto(f, "VALOR").trimmed();
        // Debits outside the rounding account are what was collected. The rounding account is
        // signed, debit plus and credit minus: 100.00 collected for a voucher closed at 99.98 has
        // a credit of 0.02 there, and 100.00 - 0.02 gives the 99.98 back.
        for (Filas f = consulta(cn, QStringLiteral("SELECT Cuenta, Importe, [DEBE-HABER] AS DH FROM MV_ASIENTOS WHERE TC = "
                                                   "'CBCT' AND SUCURSAL + NUMERO + LETRA = %1")
                                        .arg(q(c.recibo)));
             f; f.rs->MoveNext()) {
            const Currency i = importe(f, "Importe");
            const bool debe = texto(f, "DH") == QLatin1String("D");
            if (!redondeo.isEmpty() && texto(f, "Cuenta").trimmed() == redondeo)
                c.reciboRedondeo += debe ? i : -i;
            else if (debe)
                c.reciboCobrado += i;
        }
    }
    // Movements are added with their sign under the trimmed article code, since one article can
    // move in several rows.
    for (Filas f = consulta(cn, QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK") + cpte); f; f.rs->MoveNext())
        c.stock[texto(f, "IdArticulo").trimmed()] += numero(f, "Cantidad");
    return c;
}

Currency LineaGuardada::totalMostrado() const
{
    // The per-unit taxes times the quantity are rounded to four decimals first, which clears the
    // noise of the double product before the cents are decided. With 1.2345 of taxes, 3 units and
    // a total of 50.00, the product is 3.7035, the cents 3.70 and the result 53.70.
    return total + Currency::fromDouble(impuestos.toDouble() * cantidad).roundHalfEven(4).roundHalfEven(2);
}

namespace {

Currency lineasMostradas(const ComprobanteGuardado& c)
{
    // Adds amounts already rounded line by line, as a reader of the screen would; rounding the sum
    // once instead could differ by cents.
    Currency r;
    for (const LineaGuardada& l : c.lineas)
        r += l.totalMostrado();
    return r;
}

// A rate as the maps of VAT per rate name it: "21", "10.5".
QString tasa(const Currency& alicuota) { return alicuota.roundHalfEven(2).toString(); }

void sumaTasa(QMap<QString, Currency>& r, const Currency& alicuota, const Currency& iva)
{
    // Zero VAT leaves no key, so a slot that is not used cannot make two maps differ. Two slots
    // with the same rate end up added under one key.
    if (!iva.isZero())
        r[tasa(alicuota)] += iva;
}

// The VAT an amount that includes it holds at a rate, rounded once to the
// cent, halves away from zero.
Currency ivaIncluido(const Currency& importe, const Currency& alicuota)
{
    // The VAT inside an amount is amount x rate / (100 + rate). 128-bit integers keep the product
    // exact. Adding half the divisor, with the sign of the amount, before the truncating division
    // rounds halves outwards. For 121.00 at 21 the quotient is 2100 cents, and the last factor of
    // 100 turns cents into the four-decimal raw value of 21.00.
    const __int128 num = static_cast<__int128>(importe.raw()) * alicuota.raw();
    const __int128 den = static_cast<__int128>(100 * Currency::Scale + alicuota.raw()) * 100;   // to cents
    const __int128 dos = 2 * num + (num < 0 ? -den : den);
    return Currency::fromRaw(static_cast<std::int64_t>(dos / (2 * den)) * 100);
}

QString mapa(const QMap<QString, Currency>& porTasa)
{
    // Keys are text, so rates come out in text order: 10.5 before 21, but also before 2.5.
    QStringList r;
    for (auto it = porTasa.cbegin(); it != porTasa.cend(); ++it)
        r << it.key() + QStringLiteral(" %: ") + m(it.value());
    return r.isEmpty() ? QStringLiteral("(ninguna)") : r.join(QStringLiteral(", "));
}

Currency montoImpresora(const QJsonValue& v)
{
    // The figure must come as a JSON string, with comma or dot for decimals: "121,50" gives
    // 121.50. A missing value or a JSON number reads as an empty string and so as zero.
    return Currency::fromDouble(v.toString().replace(u',', u'.').toDouble()).roundHalfEven(2);
}

} // namespace

QMap<QString, Currency> IvaPorTasaCabecera(const ComprobanteGuardado& c)
{
    // The slot a rate sits in is lost here on purpose of comparison: maps from the header, the VAT
    // book and the printer are equal when each rate has the same VAT, whatever its position.
    QMap<QString, Currency> r;
    sumaTasa(r, c.alicuota, c.iva);
    sumaTasa(r, c.alicuota2, c.iva2);
    sumaTasa(r, c.alicuota3, c.iva3);
    return r;
}

QMap<QString, Currency> IvaPorTasaLibro(const ComprobanteGuardado& c)
{
    QMap<QString, Currency> r;
    sumaTasa(r, c.alicuotaLibro, c.ivaLibro);
    sumaTasa(r, c.alicuota2Libro, c.iva2Libro);
    sumaTasa(r, c.alicuota3Libro, c.iva3Libro);
    return r;
}

QMap<QString, Currency> IvaPorTasaImpresora(const QJsonObject& documento)
{
    QMap<QString, Currency> r;
    const QJsonObject porTasa = documento.value(QLatin1String("ivaPorTasa")).toObject();
    // The printer's key is read as a number and named again through tasa, so "21.00" and "21" land
    // on the same key as the header's rate.
    for (auto it = porTasa.begin(); it != porTasa.end(); ++it)
        sumaTasa(r, Currency::fromDouble(it.key().toDouble()), montoImpresora(it.value()));
    return r;
}

QStringList FaltasDelComprobante(const ComprobanteGuardado& c, const LoMostrado& visto)
{
    // Differences are collected rather than stopping at the first, so one run shows them all. Only
    // a voucher that is not stored returns at once, as nothing else could be compared.
    QStringList f;
    if (!c.existe) {
        f << QStringLiteral("el comprobante no está guardado");
        return f;
    }
    // Amounts must be equal to the last decimal; there is no tolerance for money.
    const auto igual = [&](const char* que, const Currency& a, const Currency& b) {
        if (a != b)
            f << QStringLiteral("%1: %2 <> %3").arg(QString::fromUtf8(que), m(a), m(b));
    };
    const auto igualPorTasa = [&](const char* que, const QMap<QString, Currency>& a, const QMap<QString, Currency>& b) {
        if (a != b)
            f << QStringLiteral("%1: %2 <> %3").arg(QString::fromUtf8(que), mapa(a), mapa(b));
    };
    igual("TOTAL mostrado = Importe", visto.total, c.importe);
    // Optional parts of what was shown are compared only when the caller filled them in.
    if (visto.sumaLineas)
        igual("suma de las líneas mostradas = suma de las guardadas", *visto.sumaLineas, lineasMostradas(c));
    if (visto.lineas) {
        // The lines the cashier saw, one by one, are the ones stored.
        const std::vector<LineaMostrada>& vistas = *visto.lineas;
        // A different count is reported once, and then the lines both sides have are still
        // compared, which shows where they start to part.
        if (vistas.size() != c.lineas.size())
            f << QStringLiteral("líneas mostradas %1 <> guardadas %2").arg(vistas.size()).arg(c.lineas.size());
        for (std::size_t i = 0; i < std::min(vistas.size(), c.lineas.size()); ++i) {
            const LineaMostrada& v = vistas[i];
            const LineaGuardada& l = c.lineas[i];
            // The stored quantity is a double while the shown one is a Currency, so it is brought
            // to four decimals before the two are compared.
            const Currency cantidad = Currency::fromDouble(l.cantidad).roundHalfEven(4);
            if (v.articulo.trimmed() != l.articulo || v.cantidad != cantidad || v.total != l.totalMostrado())
                f << QStringLiteral("línea %1 mostrada %2 x %3 = %4, guardada %5 x %6 = %7")
                         .arg(i + 1)
                         .arg(v.articulo.trimmed(), m(v.cantidad), m(v.total), l.articulo, m(cantidad), m(l.totalMostrado()));
        }
    }
    // The lines' totals as shown: their amount and their internal taxes, to the cents.
    Currency lineas;
    for (const LineaGuardada& l : c.lineas) {
        lineas += l.totalMostrado();
        // A line with a quantity and an amount must have a total. The next test catches lines
        // stored with no amount at all, but only in a voucher whose articles add up to something,
        // so one given away whole is not reported.
        if (l.cantidad != 0 && l.total.isZero() && !l.importe.isZero())
            f << QStringLiteral("línea %1 sin total").arg(l.articulo);
        if (l.cantidad != 0 && l.importe.isZero() && l.importeSinIva.isZero() && !c.importeInsumos.isZero())
            f << QStringLiteral("línea %1 guardada en 0").arg(l.articulo);
    }
    // Where the voucher is only articles, their shown totals are the voucher's.
    const bool soloArticulos = c.importeOtros.isZero() && c.sumaTareas.isZero() && c.importeServicios.isZero();
    // Perceptions are charged on top of the lines, so they come off first: lines of 100.00 with a
    // perception of 3.00 belong to a voucher of 103.00.
    if (soloArticulos)
        igual("suma de las líneas = Importe", lineas, c.importe - c.percepcionIva - c.percepcionIBrutos);
    // Every voucher type, with or without an entry, keeps each rate with its VAT on its header.
    igual("neto + IVA (las tres tasas) + internos + percepciones = Importe",
          c.netoGravado + c.netoNoGravado + c.iva + c.iva2 + c.iva3 + c.ivaRec + c.impuestosInternos + c.percepcionIva
              + c.percepcionIBrutos,
          c.importe);
    {
        // Each slot holds a rate of its own.
        QStringList tasas;
        // Slots without VAT are ignored, whatever rate they name. VAT under rate zero is reported,
        // and so is a repeated rate: 21, 10.5 and 21 again fails on the third slot.
        for (const auto& [alicuota, iva] : {std::pair{c.alicuota, c.iva}, {c.alicuota2, c.iva2}, {c.alicuota3, c.iva3}})
            if (!iva.isZero()) {
                if (alicuota.isZero() || tasas.contains(tasa(alicuota)))
                    f << QStringLiteral("IVA %1 en la cabecera sin tasa propia (%2 %)").arg(m(iva), tasa(alicuota));
                tasas << tasa(alicuota);
            }
    }
    // A printer that closed away from the voucher moved the books to its own
    // figures (its total, its VAT), which need not be the VAT the lines hold:
    // the receipt's rounding, or what was collected against the stored
    // amount, tells it.
    const bool ajustadoPorImpresora =
        c.documentoFiscal
        && (!c.reciboRedondeo.isZero() || (visto.cobrado && *visto.cobrado != c.importe) || visto.total != c.importe);
    // Each rate the lines are taxed at is on the header with its VAT: the VAT
    // an amount with VAT holds, worked once on the rate's lines, when nothing
    // but those lines makes the voucher's amount at that rate (a printed
    // voucher keeps the printer's VAT, compared below).
    const QMap<QString, Currency> ivaCabecera = IvaPorTasaCabecera(c);
    {
        // Gathers the lines' totals by rate, without their internal taxes. Exempt lines, lines at
        // rate zero and lines with no total carry no VAT to look for. The second map keeps the
        // rate as a number for the division.
        QMap<QString, Currency> bases;
        QMap<QString, Currency> alicuotas;
        for (const LineaGuardada& l : c.lineas)
            if (!l.exento && l.alicuota != 0 && !l.total.isZero()) {
                const Currency alicuota = Currency::fromDouble(l.alicuota).roundHalfEven(2);
                bases[tasa(alicuota)] += l.total;
                alicuotas[tasa(alicuota)] = alicuota;
            }
        // A printed voucher's VAT is the printer's, and the printer works
        // each rate once on the rate's whole amount as the books do: the same,
        // unless the printer closed away from the voucher.
        const bool soloLineas = soloArticulos && c.porcRecargo.isZero() && c.descuentos.isZero() && !ajustadoPorImpresora;
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            // Worked on the sum and not line by line, which can differ: three lines of 0.10 at 21
            // hold 0.02 each, 0.06 in all, but their 0.30 holds 0.05.
            const Currency esperado = ivaIncluido(it.value(), alicuotas[it.key()]);
            // A base too small to hold a cent, such as 0.02 at 21, has no key in the header's map
            // either, so its absence is no fault.
            if (esperado.isZero())
                continue;
            // The rate must be on the header in any case. Its amount is compared only if the lines
            // alone make the voucher, since a surcharge or a discount changes the base.
            if (!ivaCabecera.contains(it.key()))
                f << QStringLiteral("la tasa %1 % de las líneas (%2) no está en la cabecera").arg(it.key(), m(it.value()));
            else if (soloLineas && ivaCabecera[it.key()] != esperado)
                f << QStringLiteral("IVA de la tasa %1 %: cabecera %2 <> %3 de sus líneas (%4)")
                         .arg(it.key(), m(ivaCabecera[it.key()]), m(esperado), m(it.value()));
        }
    }
    // A voucher taxed at one rate, whatever makes its amount (a surcharge,
    // discounts, tasks): its VAT is the VAT its taxed amount holds, worked
    // once on the whole of it; after a printer's adjustment, the printer's.
    if (ivaCabecera.size() == 1 && c.ivaRec.isZero() && !ajustadoPorImpresora) {
        // One key in the map means that some slot has VAT, and the first such slot gives the rate.
        // The three amounts are added because slots of the same rate share that key.
        const Currency alicuota = !c.iva.isZero() ? c.alicuota : !c.iva2.isZero() ? c.alicuota2 : c.alicuota3;
        const Currency iva = c.iva + c.iva2 + c.iva3;
        // Net plus its VAT gives back the amount with VAT: 100.00 + 21.00 at 21 must hold 21.00
        // again.
        const Currency esperado = ivaIncluido(c.netoGravado + iva, alicuota);
        if (iva != esperado)
            f << QStringLiteral("IVA de la única tasa %1 %: %2 <> %3 del gravado con IVA (%4)")
                     .arg(tasa(alicuota), m(iva), m(esperado), m(c.netoGravado + iva));
    }
    // Slot by slot shows amounts that changed places, which the maps cannot see; the maps add the
    // rates themselves, which the slots leave out.
    if (c.conLibroIva) {
        igual("IVA de la primera tasa: cabecera = libro", c.iva, c.ivaLibro);
        igual("IVA de la segunda tasa: cabecera = libro", c.iva2, c.iva2Libro);
        igual("IVA de la tercera tasa: cabecera = libro", c.iva3, c.iva3Libro);
        igualPorTasa("IVA por tasa: cabecera = libro", ivaCabecera, IvaPorTasaLibro(c));
    }
    if (visto.conAsiento) {
        // Sides that balance could still both be wrong, so the debit is also held against the
        // voucher, and the credits outside the tax accounts against its net.
        igual("debe = haber del asiento", c.debe, c.haber);
        igual("asiento = Importe", c.debe, c.importe);
        igual("ventas del asiento = neto", c.ventasAsiento, c.netoGravado + c.netoNoGravado);
    } else if (!c.debe.isZero() || !c.haber.isZero()) {
        f << QStringLiteral("asiento de un comprobante que no se asienta: D %1 H %2").arg(m(c.debe), m(c.haber));
    }
    // These checks need a receipt found by the reader; when there is none its sums stay as they
    // were and the first comparison reports it.
    if (visto.conRecibo) {
        // The receipt takes what was collected, and applies the whole voucher
        // to it: after a printer's adjustment the cash handed over stays what
        // it was, and the cents the printed total moved from it, and nothing
        // else, go to the rounding account.
        igual("recibo: cobrado + redondeo = Importe", c.reciboCobrado + c.reciboRedondeo, c.importe);
        if (visto.cobrado)
            igual("recibo: lo cobrado = cobrado", c.reciboCobrado, *visto.cobrado);
        // With no printer nothing can move cents, so the receipt must match the voucher exactly
        // and leave the rounding account alone.
        if (!c.documentoFiscal) {
            igual("recibo = Importe", c.reciboDebe, c.importe);
            igual("redondeo del recibo sin impresora fiscal", c.reciboRedondeo, Currency());
        }
        igual("aplicado = Importe", c.aplicado, c.importe);
        igual("debe = haber del recibo", c.reciboDebe, c.reciboHaber);
    }
    // An article may be on several lines, so quantities are added by article before looking at the
    // stock. An article without movements reads as 0 and is reported. Signs are dropped, so the
    // direction of the movement is not checked, and the small margin is for sums of doubles. Only
    // articles on the lines are looked at.
    if (visto.mueveStock) {
        QMap<QString, double> vendido;
        for (const LineaGuardada& l : c.lineas)
            vendido[l.articulo] += l.cantidad;
        for (auto it = vendido.cbegin(); it != vendido.cend(); ++it) {
            const double movido = c.stock.value(it.key());
            if (std::abs(std::abs(movido) - std::abs(it.value())) > 1e-6)
                f << QStringLiteral("stock de %1: %2 <> %3").arg(it.key()).arg(movido).arg(it.value());
        }
    }
    if (c.documentoFiscal) {
        // The printed document is what the cashier showed and collected, and
        // what the books keep, rate by rate; and the printer was paid its total.
        const QJsonObject& doc = *c.documentoFiscal;
        const Currency impreso = montoImpresora(doc.value(QLatin1String("total")));
        igual("total del tique = TOTAL mostrado", impreso, visto.total);
        if (visto.cobrado)
            igual("total del tique = cobrado", impreso, *visto.cobrado);
        igual("total del tique = Importe", impreso, c.importe);
        // The printer gives one VAT figure, so the three rates and ImporteIVARec are added to meet
        // it.
        igual("IVA del tique = IVA", montoImpresora(doc.value(QLatin1String("iva"))), c.iva + c.iva2 + c.iva3 + c.ivaRec);
        igualPorTasa("IVA por tasa: tique = cabecera", IvaPorTasaImpresora(doc), ivaCabecera);
        // The buyer's document and the VAT book read the same VAT, rate by rate.
        if (c.conLibroIva)
            igualPorTasa("IVA por tasa: impreso = libro de IVA", IvaPorTasaImpresora(doc), IvaPorTasaLibro(c));
        // Payments may exceed the total but not fall short of it. An empty list is a fault only
        // when a receipt was expected; otherwise the voucher may have been left unpaid.
        const QJsonArray pagos = doc.value(QLatin1String("pagos")).toArray();
        Currency pagado;
        for (const auto& p : pagos)
            pagado += montoImpresora(p.toObject().value(QLatin1String("importe")));
        if (visto.conRecibo && pagos.isEmpty())
            f << QStringLiteral("el tique cobrado no recibió pagos");
        if (!pagos.isEmpty() && pagado < impreso)
            f << QStringLiteral("pagos del tique %1 < total %2").arg(m(pagado), m(impreso));
    }
    return f;
}

namespace {

// A printed figure as an exact decimal: its digits and how many of them are
// decimals ("1.066,116" is 1066116 and 3). The printed texts use the shop's
// comma for decimals and may group thousands with dots.
struct Decimal {
    __int128 digitos = 0;
    int decimales = 0;
    // Stays false until the whole text has been read as a number, so the other two fields mean
    // nothing without it.
    bool ok = false;
};

Decimal decimal(QString t)
{
    Decimal d;
    t = t.trimmed();
    if (t.isEmpty())
        return d;
    bool negativo = false;
    if (t.startsWith(u'-')) {
        negativo = true;
        t = t.mid(1);
    }
    // The comma is the only decimal mark here and dots before it are dropped. A text such as
    // "1.50" therefore reads as 150, and a caller whose decimals use a dot must turn it into a
    // comma first. A dot after the comma makes the reading fail.
    const qsizetype coma = t.indexOf(u',');
    const QString entera = QString(coma < 0 ? t : t.left(coma)).remove(u'.');
    const QString fraccion = coma < 0 ? QString() : t.mid(coma + 1);
    for (const QChar ch : entera + fraccion) {
        if (!ch.isDigit())
            return d;
        d.digitos = d.digitos * 10 + ch.digitValue();
    }
    // The decimals are counted as printed, zeros included: "2,50" is 250 with 2, not 25 with 1.
    // The check for two-decimal amounts relies on this.
    d.decimales = int(fraccion.size());
    d.digitos = negativo ? -d.digitos : d.digitos;
    d.ok = true;
    return d;
}

__int128 potencia(int n)
{
    // Ten to the n; with no decimals it is 1, which leaves a fraction as it was.
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// A task's printed time as minutes: "01:30" is 90; decimal hours ("1.50") as well.
std::optional<__int128> minutos(const QString& t)
{
    const QStringList p = t.trimmed().split(u':');
    if (p.size() == 2)
        return __int128(p[0].toLongLong()) * 60 + p[1].toLongLong();
    // The dot becomes a comma because decimal() would drop it. "1.50" gives 150 with 2 decimals,
    // and 150 * 60 / 100 is 90. The division truncates, so "1.33" is 79 minutes and not 79.8.
    Decimal h = decimal(QString(t).replace(u'.', u','));
    if (!h.ok || h.decimales > 2)
        return std::nullopt;
    // Hundredths of an hour are whole minutes only at 60 a step of 100.
    return h.digitos * 60 / potencia(h.decimales);
}

QString cifra(__int128 centavos)
{
    // The sign is taken off first, as the remainder of a negative number is negative too. -1205
    // comes out as "-12,05", with the cents padded to two digits.
    const bool negativo = centavos < 0;
    if (negativo)
        centavos = -centavos;
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(qint64(centavos / 100)) + u','
           + QString::number(qint64(centavos % 100)).rightJustified(2, u'0');
}

} // namespace

QStringList FaltasDeLaFacturaImpresa(platform::db::Connection& cn, const QString& tc, const QString& id)
{
    QStringList f;
    // IdComplemento = 0 keeps to the voucher's main part; the same clause is used on the printed
    // rows and on the header.
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = %1 AND IdComprobante = %2 AND IdComplemento = 0")
                             .arg(q(tc.trimmed()), q(id));
    __int128 suma = 0;   // cents
    int lineas = 0;
    // All three types count towards the net. IN rows are reworked from quantity and discount, TA
    // rows from time, and OC rows only bring their amount.
    for (Filas r = consulta(cn, QStringLiteral("SELECT TIPO, Columna1, Columna2, Columna4, Columna6, Columna7, Columna10, "
                                               "COLUMNA17 FROM AUX_MV_CPTE")
                                    + cpte + QStringLiteral(" AND TIPO IN ('IN', 'TA', 'OC') ORDER BY ID"));
         r; r.rs->MoveNext()) {
        const QString tipo = texto(r, "TIPO").trimmed();
        const QString que = tipo + u' ' + texto(r, "Columna1").trimmed();
        const Decimal linea = decimal(texto(r, "Columna6"));
        // With exactly two decimals the digits are already cents: "1.066,11" is 106611. An OC row
        // may leave its amount blank without being reported.
        if (!linea.ok || linea.decimales != 2) {
            if (!(tipo == QLatin1String("OC") && texto(r, "Columna6").trimmed().isEmpty()))
                f << QStringLiteral("%1: importe impreso «%2» no es una cifra de dos decimales").arg(que, texto(r, "Columna6"));
            continue;
        }
        // Added before the unit is looked at, so a line with a bad unit or quantity is reported
        // once and does not also upset the sum.
        suma += linea.digitos;
        if (tipo == QLatin1String("OC"))
            continue;
        // OC rows never get here, so an invoice made of them alone is reported as having no lines.
        ++lineas;
        const Decimal unidad = decimal(texto(r, "Columna7"));
        if (!unidad.ok) {
            f << QStringLiteral("%1: unidad impresa «%2»").arg(que, texto(r, "Columna7"));
            continue;
        }
        // unit x count, as a fraction por / entre of hundredths (cents).
        __int128 por = 0, entre = 1;
        if (tipo == QLatin1String("TA")) {
            const auto m = minutos(texto(r, "Columna4"));
            if (!m) {
                f << QStringLiteral("%1: tiempo impreso «%2»").arg(que, texto(r, "Columna4"));
                continue;
            }
            // The unit is the price of an hour. For "1.200,00" and 90 minutes, por is 120000 * 90
            // * 100 and entre is 100 * 60, which makes 180000 cents, or 1800,00.
            por = unidad.digitos * *m * 100;
            entre = potencia(unidad.decimales) * 60;
            if (texto(r, "COLUMNA17").trimmed().isEmpty())
                f << QStringLiteral("%1: la tarea no imprime su alícuota de IVA").arg(que);
        } else {
            const Decimal cantidad = decimal(texto(r, "Columna4"));
            // A blank discount is none at all, not a figure that failed to read.
            Decimal dto = decimal(texto(r, "Columna10"));
            if (texto(r, "Columna10").trimmed().isEmpty())
                dto = Decimal{0, 0, true};
            if (!cantidad.ok || !dto.ok) {
                f << QStringLiteral("%1: cantidad «%2» o descuento «%3» impresos").arg(que, texto(r, "Columna4"),
                                                                                       texto(r, "Columna10"));
                continue;
            }
            // unit x quantity x (100 - discount) / 100, in cents.
            const __int128 cien = 100 * potencia(dto.decimales);
            por = unidad.digitos * cantidad.digitos * (cien - dto.digitos) * 100;
            entre = potencia(unidad.decimales) * potencia(cantidad.decimales) * cien;
        }
        // To the cent, halves up, as a buyer rounds.
        const bool negativo = por < 0;
        const __int128 a = negativo ? -por : por;
        // Twice the value plus one divisor, over twice the divisor, rounds to the nearest whole: 5
        // / 2 gives 12 / 4 = 3. It works on the magnitude and puts the sign back afterwards, so
        // -2.5 becomes -3.
        __int128 centavos = (2 * a + entre) / (2 * entre);
        centavos = negativo ? -centavos : centavos;
        if (centavos != linea.digitos)
            f << QStringLiteral("%1: %2 x %3 (-%4 %) = %5 <> %6 impreso")
                     .arg(que, texto(r, "Columna7"), texto(r, "Columna4"), texto(r, "Columna10"), cifra(centavos),
                          texto(r, "Columna6"));
    }
    if (lineas == 0)
        f << QStringLiteral("la factura impresa no tiene líneas");
    if (Filas h = consulta(cn, QStringLiteral("SELECT NetoGravado, NetoNoGravado FROM V_MV_CPTE") + cpte)) {
        // The printed lines are held against the net, taxed and untaxed together, so they are
        // expected without VAT.
        const Currency neto = importe(h, "NetoGravado") + importe(h, "NetoNoGravado");
        // The sum is in cents and raw() has four decimals, hence the factor: 12345 cents is
        // 1234500, or 123.45.
        if (suma * 100 != neto.roundHalfEven(2).raw())
            f << QStringLiteral("las líneas impresas suman %1, el neto impreso es %2").arg(cifra(suma), m(neto));
    } else {
        f << QStringLiteral("el comprobante impreso no está guardado");
    }
    // A second pass over the voucher's rows of every type and all their columns, since formatted
    // text can turn up in any of them. One row may be reported several times, once for each such
    // field.
    for (Filas r = consulta(cn, QStringLiteral("SELECT * FROM AUX_MV_CPTE") + cpte); r; r.rs->MoveNext())
        for (int i = 0; i < r.rs->FieldCount(); ++i)
            if (r.rs->Fields(i).Value().toText().contains(QLatin1String("{\\rtf")))
                f << QStringLiteral("texto RTF en la fila %1").arg(texto(r, "ID"));
    return f;
}

QString Describe(const ComprobanteGuardado& c)
{
    QStringList r;
    // The first arg call fills %1 to %9 and the second %10 to %18, so a figure added in the middle
    // means renumbering and moving values between the two.
    r << QStringLiteral("%1 %2 letra %3: Importe %4, neto %5 + %6, IVA %7 + %8 + %9 (rec %10), internos %11, perc %12 + "
                        "%13; artículos %14, tareas %15, otros %16; recargo %17 %, descuentos %18")
             .arg(c.tc, c.id, c.letra, m(c.importe), m(c.netoGravado), m(c.netoNoGravado), m(c.iva), m(c.iva2), m(c.iva3))
             .arg(m(c.ivaRec), m(c.impuestosInternos), m(c.percepcionIva), m(c.percepcionIBrutos), m(c.importeInsumos),
                  m(c.importeServicios), m(c.importeOtros), m(c.porcRecargo), m(c.descuentos));
    r << QStringLiteral("  tasas de la cabecera %1 %, %2 %, %3 %").arg(tasa(c.alicuota), tasa(c.alicuota2), tasa(c.alicuota3));
    // The per cent sign before %8 stays as text, since no digit follows it; %8 is then the exempt
    // mark or nothing.
    for (const LineaGuardada& l : c.lineas)
        r << QStringLiteral("  %1 x %2: importe %3, sin IVA %4, internos %5, total %6, IVA %7%%8")
                 .arg(l.articulo)
                 .arg(l.cantidad)
                 .arg(m(l.importe), m(l.importeSinIva), m(l.impuestos), m(l.total))
                 .arg(l.alicuota)
                 .arg(l.exento ? QStringLiteral(" exento") : QString());
    QStringList cuentas;
    for (auto it = c.haberPorCuenta.cbegin(); it != c.haberPorCuenta.cend(); ++it)
        cuentas << it.key() + u'=' + m(it.value());
    r << QStringLiteral("  libro de IVA %1 + %2 + %3").arg(m(c.ivaLibro), m(c.iva2Libro), m(c.iva3Libro));
    // Total and VAT are shown as the printer wrote them, unconverted, so a figure that
    // montoImpresora reads as zero can still be seen here.
    if (c.documentoFiscal)
        r << QStringLiteral("  tique: total %1, IVA %2 (%3), pagos %4")
                 .arg(c.documentoFiscal->value(QLatin1String("total")).toString(),
                      c.documentoFiscal->value(QLatin1String("iva")).toString(),
                      mapa(IvaPorTasaImpresora(*c.documentoFiscal)),
                      QString::fromUtf8(QJsonDocument(c.documentoFiscal->value(QLatin1String("pagos")).toArray()).toJson(
                          QJsonDocument::Compact)));
    // The credits appear by account in the brackets, which helps to see which one moved the sales
    // sum.
    r << QStringLiteral("  asiento D %1 H %2 (%3), ventas %4; recibo %5 %6 aplicado %7")
             .arg(m(c.debe), m(c.haber), cuentas.join(u' '), m(c.ventasAsiento), c.recibo, m(c.reciboDebe), m(c.aplicado));
    return r.join(u'\n');
}

} // namespace pdv::test
