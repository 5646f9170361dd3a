#include "support/comprobante_guardado.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QSet>

#include <cmath>

namespace pdv::test {

using platform::Currency;

namespace {

struct Filas {
    std::shared_ptr<platform::db::Recordset> rs;
    explicit operator bool() const { return rs && !rs->Eof(); }
};

Filas consulta(platform::db::Connection& cn, const QString& sql)
{
    const auto res = cn.Execute(sql);
    return {res.ok ? res.recordset : nullptr};
}

QString texto(const Filas& f, const char* campo) { return f.rs->Fields(QString::fromLatin1(campo)).Value().toText(); }

Currency importe(const Filas& f, const char* campo)
{
    const platform::Variant v = f.rs->Fields(QString::fromLatin1(campo)).Value();
    if (v.isNull())
        return {};
    return Currency::fromDouble(v.toDouble()).roundHalfEven(4);
}

double numero(const Filas& f, const char* campo) { return f.rs->Fields(QString::fromLatin1(campo)).Value().toDouble(); }

QString q(const QString& s)
{
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// The accounts the entry of a sale credits with VAT, taxes and perceptions.
QSet<QString> cuentasDeImpuestos(platform::db::Connection& cn)
{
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
    ComprobanteGuardado c;
    c.tc = tc.trimmed();
    c.id = id;
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = %1 AND IdComprobante = %2").arg(q(c.tc), q(id));
    if (Filas f = consulta(cn, QStringLiteral("SELECT * FROM V_MV_CPTE") + cpte)) {
        c.existe = true;
        c.letra = texto(f, "LETRA");
        c.importe = importe(f, "Importe");
        c.netoGravado = importe(f, "NetoGravado");
        c.netoNoGravado = importe(f, "NetoNoGravado");
        c.iva = importe(f, "ImporteIVA");
        c.iva2 = importe(f, "ImporteIVA2");
        c.ivaRec = importe(f, "ImporteIVARec");
        c.impuestosInternos = importe(f, "importeImpuestosInternos");
        c.importeInsumos = importe(f, "ImporteInsumos");
        c.importeServicios = importe(f, "ImporteServicios");
        c.importeOtros = importe(f, "ImporteOtrosConceptos");
        c.percepcionIva = importe(f, "RETIVA_Importe");
        c.percepcionIBrutos = importe(f, "RETIBR_Importe");
    }
    for (Filas f = consulta(cn, QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS") + cpte + QStringLiteral(" ORDER BY Secuencia"));
         f; f.rs->MoveNext()) {
        LineaGuardada l;
        l.articulo = texto(f, "IdArticulo").trimmed();
        l.cantidad = numero(f, "Cantidad");
        l.importe = importe(f, "Importe");
        l.importeSinIva = importe(f, "Importe_S_IVA");
        l.impuestos = importe(f, "Impuestos");
        l.total = importe(f, "Total");
        l.alicuota = numero(f, "AlicIVA");
        c.lineas.push_back(l);
    }
    for (Filas f = consulta(cn, QStringLiteral("SELECT Total FROM V_MV_CPTETAREAS") + cpte); f; f.rs->MoveNext())
        c.sumaTareas += importe(f, "Total");

    const QSet<QString> impuestos = cuentasDeImpuestos(cn);
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE LTRIM(TC) = %1 AND SUCURSAL + NUMERO + LETRA = %2")
                                .arg(q(c.tc), q(id));
    for (Filas f = consulta(cn, QStringLiteral("SELECT Cuenta, Importe, [DEBE-HABER] AS DH") + asiento); f; f.rs->MoveNext()) {
        const Currency i = importe(f, "Importe");
        const QString cuenta = texto(f, "Cuenta").trimmed();
        if (texto(f, "DH") == QLatin1String("D")) {
            c.debe += i;
        } else {
            c.haber += i;
            c.haberPorCuenta[cuenta] += i;
            if (!impuestos.contains(cuenta))
                c.ventasAsiento += i;
        }
    }

    if (Filas f = consulta(cn, QStringLiteral("SELECT LIVA_IMPIVA, LIVA_IMPIVA2, LIVA_IMPIVA3") + asiento
                                   + QStringLiteral(" AND LIVA_TOTAL IS NOT NULL AND LIVA_TOTAL <> 0 ORDER BY Secuencia"))) {
        c.conLibroIva = true;
        c.ivaLibro = importe(f, "LIVA_IMPIVA").abs();
        c.iva2Libro = importe(f, "LIVA_IMPIVA2").abs();
        c.iva3Libro = importe(f, "LIVA_IMPIVA3").abs();
    }

    if (Filas f = consulta(cn, QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA AS K FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                              "LTRIM(TCO_ORIGEN) = %1 AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = %2")
                                   .arg(q(c.tc), q(id))))
        c.recibo = texto(f, "K");
    if (!c.recibo.isEmpty()) {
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
    }
    for (Filas f = consulta(cn, QStringLiteral("SELECT IdArticulo, Cantidad FROM V_MV_STOCK") + cpte); f; f.rs->MoveNext())
        c.stock[texto(f, "IdArticulo").trimmed()] += numero(f, "Cantidad");
    return c;
}

namespace {
Currency lineasMostradas(const ComprobanteGuardado& c)
{
    Currency r;
    for (const LineaGuardada& l : c.lineas)
        r += l.total + Currency::fromDouble(l.impuestos.toDouble() * l.cantidad).roundHalfEven(4).roundHalfEven(2);
    return r;
}
} // namespace

QStringList FaltasDelComprobante(const ComprobanteGuardado& c, const LoMostrado& visto)
{
    QStringList f;
    if (!c.existe) {
        f << QStringLiteral("el comprobante no está guardado");
        return f;
    }
    const auto igual = [&](const char* que, const Currency& a, const Currency& b) {
        if (a != b)
            f << QStringLiteral("%1: %2 <> %3").arg(QString::fromLatin1(que), m(a), m(b));
    };
    igual("TOTAL mostrado = Importe", visto.total, c.importe);
    if (visto.sumaLineas)
        igual("suma de las líneas mostradas = suma de las guardadas", *visto.sumaLineas, lineasMostradas(c));
    // The lines' totals as shown: their amount and their internal taxes, to the cents.
    Currency lineas;
    for (const LineaGuardada& l : c.lineas) {
        lineas += l.total + Currency::fromDouble(l.impuestos.toDouble() * l.cantidad).roundHalfEven(4).roundHalfEven(2);
        if (l.cantidad != 0 && l.total.isZero() && !l.importe.isZero())
            f << QStringLiteral("línea %1 sin total").arg(l.articulo);
        if (l.cantidad != 0 && l.importe.isZero() && l.importeSinIva.isZero() && !c.importeInsumos.isZero())
            f << QStringLiteral("línea %1 guardada en 0").arg(l.articulo);
    }
    // Where the voucher is only articles, their shown totals are the voucher's.
    if (c.importeOtros.isZero() && c.sumaTareas.isZero() && c.importeServicios.isZero())
        igual("suma de las líneas = Importe", lineas, c.importe - c.percepcionIva - c.percepcionIBrutos);
    igual("neto + IVA (las tres tasas) + internos + percepciones = Importe",
          c.netoGravado + c.netoNoGravado + c.iva + c.iva2 + c.iva3Libro + c.ivaRec + c.impuestosInternos
              + c.percepcionIva + c.percepcionIBrutos,
          c.importe);
    if (c.conLibroIva) {
        igual("IVA de la primera tasa: cabecera = libro", c.iva, c.ivaLibro);
        igual("IVA de la segunda tasa: cabecera = libro", c.iva2, c.iva2Libro);
    }
    igual("debe = haber del asiento", c.debe, c.haber);
    igual("asiento = Importe", c.debe, c.importe);
    igual("ventas del asiento = neto", c.ventasAsiento, c.netoGravado + c.netoNoGravado);
    if (visto.conRecibo) {
        // After a printer's adjustment the cash handed over stays what it was;
        // its cents against the printed total go to the rounding account.
        if (!c.documentoFiscal || (c.reciboDebe - c.importe).abs() > Currency::fromInt(1))
            igual("recibo = Importe", c.reciboDebe, c.importe);
        igual("aplicado = Importe", c.aplicado, c.importe);
        igual("debe = haber del recibo", c.reciboDebe, c.reciboHaber);
    }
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
        const auto monto = [&](const char* campo) {
            return Currency::fromDouble(c.documentoFiscal->value(QLatin1String(campo)).toString().replace(u',', u'.').toDouble())
                .roundHalfEven(2);
        };
        igual("total del tique = Importe", monto("total"), c.importe);
        igual("IVA del tique = IVA", monto("iva"), c.iva + c.iva2 + c.ivaRec);
    }
    return f;
}

QString Describe(const ComprobanteGuardado& c)
{
    QStringList r;
    r << QStringLiteral("%1 %2 letra %3: Importe %4, neto %5 + %6, IVA %7 + %8 (rec %9), internos %10, perc %11 + %12; "
                        "artículos %13, tareas %14, otros %15")
             .arg(c.tc, c.id, c.letra, m(c.importe), m(c.netoGravado), m(c.netoNoGravado), m(c.iva), m(c.iva2), m(c.ivaRec))
             .arg(m(c.impuestosInternos), m(c.percepcionIva), m(c.percepcionIBrutos), m(c.importeInsumos),
                  m(c.importeServicios), m(c.importeOtros));
    for (const LineaGuardada& l : c.lineas)
        r << QStringLiteral("  %1 x %2: importe %3, sin IVA %4, internos %5, total %6, IVA %7%")
                 .arg(l.articulo)
                 .arg(l.cantidad)
                 .arg(m(l.importe), m(l.importeSinIva), m(l.impuestos), m(l.total))
                 .arg(l.alicuota);
    QStringList cuentas;
    for (auto it = c.haberPorCuenta.cbegin(); it != c.haberPorCuenta.cend(); ++it)
        cuentas << it.key() + u'=' + m(it.value());
    r << QStringLiteral("  libro de IVA %1 + %2 + %3").arg(m(c.ivaLibro), m(c.iva2Libro), m(c.iva3Libro));
    r << QStringLiteral("  asiento D %1 H %2 (%3), ventas %4; recibo %5 %6 aplicado %7")
             .arg(m(c.debe), m(c.haber), cuentas.join(u' '), m(c.ventasAsiento), c.recibo, m(c.reciboDebe), m(c.aplicado));
    return r.join(u'\n');
}

} // namespace pdv::test
