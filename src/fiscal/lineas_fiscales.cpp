// The lines of a fiscal document: tasks, articles and other concepts, each
// turned into the current LineaFiscal and sent by EnviaLineaFiscal.

#include "fiscal/lineas_fiscales.h"

#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::Currency;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::vb::UCase;

// ---- pieces that depend on nothing but their inputs

int AnchoDescripcion(const ModGlobal::RegistroImpresoraFiscal& reg)
{
    if (Trim(reg.Modelo).contains(QLatin1String("TM-2000"), Qt::CaseInsensitive))
        return 20;
    const QString campo = Trim(reg.AnchoDescripcion);
    const double v = platform::vb::Val(campo);
    if (v <= 1)
        return 20;
    return static_cast<int>(v);
}

Piezas PartirTexto(const QString& texto, int ancho, bool partir)
{
    Piezas p;
    if (ancho <= 0 || texto.size() <= ancho) {
        p.Descripcion = texto;
        return p;
    }
    if (!partir) {
        p.Descripcion = texto.left(ancho);
        return p;
    }
    // In order, as many pieces as the text needs, at most four.
    QString* destino[] = {&p.Descripcion, &p.TextoExtra1, &p.TextoExtra2, &p.TextoExtra3};
    const qsizetype n = std::min<qsizetype>(4, (texto.size() + ancho - 1) / ancho);
    for (qsizetype i = 0; i < n; ++i)
        *destino[i] = texto.mid(i * ancho, ancho);
    return p;
}

QString Fijo(const Currency& valor, std::int16_t N, std::int16_t M)
{
    return FormateaImporteFiscal(valor.abs().toString(), N, M);
}

QString Texto4(Session& s, const Currency& valor)
{
    QString t = valor.roundHalfEven(4).toFixed(4);
    const QChar sep = s.gObjUtil().SeparadorDecimal();
    if (sep != u'.')
        t.replace(u'.', sep);
    return t;
}

Currency ImporteRespuesta(Session& s, const QString& entrada)
{
    return s.gObjUtil().ValorMoneda(entrada.mid(0, 10) + s.gObjUtil().SeparadorDecimal() + entrada.mid(10, 2));
}

std::int32_t TasaEntera(const QString& tasa)
{
    bool ok = false;
    const int v = Trim(tasa).toInt(&ok);
    return ok ? v : 0;
}

namespace {

// a / b to the whole number, halves to even; up to the next whole number when `arriba`.
std::int64_t divide(__int128 a, __int128 b, bool arriba)
{
    const bool negativo = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (arriba ? r != 0 : (r * 2 > b || (r * 2 == b && q % 2 == 1)))
        ++q;
    return static_cast<std::int64_t>(negativo ? -q : q);
}

constexpr std::int64_t potencia10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

Currency ImporteItemImpresora(const Currency& cantidad, const Currency& precio)
{
    // Ten-thousandths times ten-thousandths: the product in hundred-millionths, to cents.
    const std::int64_t centavos = divide(static_cast<__int128>(cantidad.raw()) * precio.raw(), 1000000, false);
    return Currency::fromRaw(centavos * 100);
}

ItemConDescuento ItemDeLaLinea(const Currency& cantidad, const Currency& precio, const Currency& importeLinea,
                               int decimalesCantidad, int decimalesPrecio, bool exacto)
{
    ItemConDescuento r;
    r.cantidad = cantidad.roundHalfEven(decimalesCantidad);
    r.precio = precio.roundHalfEven(decimalesPrecio);
    Currency item = ImporteItemImpresora(r.cantidad, r.precio);
    if (exacto && item != importeLinea && r.cantidad > Currency()) {
        // From the line's own price towards the price the line's amount
        // divided by the quantity gives, step by step of the slot: the first
        // whose item is the line.
        const std::int64_t paso = potencia10(4 - decimalesPrecio);
        const std::int64_t centro =
            divide(divide(static_cast<__int128>(importeLinea.raw()) * Currency::Scale, r.cantidad.raw(), false), paso,
                   false)
            * paso;
        const std::int64_t sentido = centro >= r.precio.raw() ? 1 : -1;
        const std::int64_t hasta = centro + 2 * sentido * paso;
        for (std::int64_t p = r.precio.raw() + sentido * paso; sentido * (hasta - p) >= 0 && p > 0; p += sentido * paso)
            if (ImporteItemImpresora(r.cantidad, Currency::fromRaw(p)) == importeLinea) {
                r.precio = Currency::fromRaw(p);
                return r;
            }
    }
    if (item < importeLinea && r.cantidad > Currency()) {
        // The least price of the slot whose item reaches the line.
        const std::int64_t paso = potencia10(4 - decimalesPrecio);
        const std::int64_t minimo =
            divide(divide(static_cast<__int128>(importeLinea.raw()) * Currency::Scale, r.cantidad.raw(), true), paso,
                   true)
            * paso;
        r.precio = std::max(r.precio, Currency::fromRaw(minimo));
        item = ImporteItemImpresora(r.cantidad, r.precio);
    }
    if (item < importeLinea) {
        r.ajustable = false;
        return r;
    }
    r.descuento = item - importeLinea;
    return r;
}

Currency IvaDentro(const Currency& importe, int tasa)
{
    if (tasa <= 0 || importe.isZero())
        return Currency();
    // Ten-thousandths times the rate over (100 % + rate), to cents, halves away from zero.
    __int128 n = static_cast<__int128>(importe.raw()) * tasa;
    const bool negativo = n < 0;
    if (negativo)
        n = -n;
    const __int128 d = static_cast<__int128>(10000 + tasa) * 100;
    std::int64_t centavos = static_cast<std::int64_t>(n / d);
    if ((n % d) * 2 >= d)
        ++centavos;
    return Currency::fromRaw((negativo ? -centavos : centavos) * 100);
}

void DocumentoEnImpresora::item(const Currency& cantidad, const Currency& precio, int tasa, bool devolucion,
                                const Currency& internosPorUnidad)
{
    const Currency importe = ImporteItemImpresora(cantidad, precio);
    const Currency impuestos =
        internosPorUnidad > Currency() ? ImporteItemImpresora(cantidad, internosPorUnidad) : Currency();
    const Currency signo = Currency::fromInt(devolucion ? -1 : 1);
    base[tasa] += importe * signo;
    internos += impuestos * signo;
    ultimaTasa = tasa;
}

void DocumentoEnImpresora::descuento(const Currency& importe)
{
    base[ultimaTasa] -= importe.roundHalfEven(2);
}

Currency DocumentoEnImpresora::ivaDeTasa(int tasa) const
{
    const auto it = base.find(tasa);
    if (it == base.end() || tasa <= 0)
        return Currency();
    // Cents times the rate over 100 % (+ the rate, on prices with VAT), halves to even.
    const std::int64_t centavos = it->second.raw() / 100;
    const std::int64_t iva = divide(static_cast<__int128>(centavos) * tasa, conIva ? 10000 + tasa : 10000, false);
    return Currency::fromRaw(iva * 100);
}

Currency DocumentoEnImpresora::iva() const
{
    Currency r;
    for (const auto& [tasa, monto] : base)
        r += ivaDeTasa(tasa);
    return r;
}

Currency DocumentoEnImpresora::total() const
{
    Currency r = internos + otros;
    for (const auto& [tasa, monto] : base)
        r += conIva ? monto : monto + ivaDeTasa(tasa);
    return r;
}

Currency DocumentoEnImpresora::neto() const
{
    return total() - otros - iva();
}

namespace {

// An amount of the device's fixed-digit form (`decimales` implied), as the
// device reads it: to four decimals, the rest cut.
Currency valorFijo(const QString& texto, int decimales)
{
    bool ok = false;
    std::int64_t v = Trim(texto).toLongLong(&ok);
    if (!ok)
        return Currency();
    for (int i = decimales; i < 4; ++i)
        v *= 10;
    for (int i = 4; i < decimales; ++i)
        v /= 10;
    return Currency::fromRaw(v);
}

// A decimal text of at most four decimals, with either separator.
Currency valorTexto(const QString& texto)
{
    QString t = Trim(texto);
    t.replace(u',', u'.');
    const qsizetype punto = t.indexOf(u'.');
    const auto v = Currency::fromParts(false, punto < 0 ? t : t.left(punto), punto < 0 ? QString() : t.mid(punto + 1));
    return v ? *v : Currency();
}

bool esS(const QString& campo)
{
    return sameText(Trim(campo), QStringLiteral("S"));
}

void ponePiezas(LineaFiscal& l, const Piezas& p)
{
    l.Descripcion = p.Descripcion;
    l.TextoExtra1 = p.TextoExtra1;
    l.TextoExtra2 = p.TextoExtra2;
    l.TextoExtra3 = p.TextoExtra3;
}

// A sign is never sent as a digit: a negative amount is a return of its
// absolute value (a negative quantity times a negative price is a sale).
QString operacion(const Currency& cantidad, const Currency& precio)
{
    const bool negativo = cantidad.isNegative() != precio.isNegative();
    return negativo && !cantidad.isZero() && !precio.isZero() ? QStringLiteral("R") : QStringLiteral("M");
}

} // namespace

// ---- the line steps

bool ImpresionFiscal::AbreFilas(platform::db::Recordset& rs, QString sql)
{
    bool hay = false;
    return paso([&] {
        s.gDB().AbrirRecordset(sql, rs);
        hay = rs.State() == platform::db::ado::adStateOpen && !rs.Eof();
    }) && hay;
}

bool ImpresionFiscal::ImprimeLineasTareas()
{
    const ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    CorvPrint2::Utiles& util = s.gObjUtil();
    platform::db::Recordset rs;
    if (!AbreFilas(rs, QString(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS ") + WhereCpte
                                   + QStringLiteral(" ORDER BY ID "))))
        return !Abandonada;
    for (;;) {
        bool fin = false;
        bool enviar = true;
        if (!paso([&] {
            fin = rs.Eof();
            if (fin)
                return;
            auto campo = [&](const char* n) { return rs.Fields(QString::fromLatin1(n)).Value().toText(); };
            const int W = AnchoDescripcion(reg);
            const QString idTarea = campo("IDTAREA");
            const QString descripcion = Trim(campo("Descripcion"));
            const QString T = esS(reg.CodigoEnDescripcion) ? Trim(idTarea) + u' ' + descripcion : descripcion;
            if (T.size() > W)
                ponePiezas(Linea, esS(reg.DescripcionMultilinea) ? PartirTexto(descripcion, W, true)
                                                                 : PartirTexto(T, W, false));
            else
                ponePiezas(Linea, Piezas{T, {}, {}, {}});
            const Currency uno = Currency::fromInt(1);
            const Currency alic = util.ValorMoneda(campo("AlicIVA"));
            Linea.TasaIva = alic.isZero() ? AlicIvaCfg : Fijo(alic, 2, 2);
            // One task of what it charged, its hours at its hourly value, not
            // an hour of it. Any task but a letter-A one stores that amount
            // with VAT (its net is what the VAT it holds leaves); a letter-A
            // task stores the net it shows and is charged that net and its
            // VAT, worked as the sale worked them. A row without its amount
            // (written by another program) goes at its hourly value, as it came.
            const Currency total = util.ValorMoneda(campo("Total")).roundHalfEven(2);
            const bool totalNeto = sameText(LetraCpte, QStringLiteral("A"));
            Currency V = total;
            if (Trim(campo("Total")).isEmpty()) {
                V = util.ValorMoneda(campo(Impreso.conIva ? "ValorHora" : "valorHora_S_Iva"));
            } else if (totalNeto && Impreso.conIva) {
                V = totales::ImporteDeTarea(s.configuracion(), util.ValorMoneda(campo("valorHora_S_Iva")),
                                            util.ValorMoneda(campo("Horas")).toDouble(), alic.toDouble())
                        .cobrado;
            } else if (!totalNeto && !Impreso.conIva) {
                V = total - IvaDentro(total, TasaEntera(Linea.TasaIva));
            }
            Linea.CantidadOcx = Fijo(uno, 5, 3);
            Linea.CantidadTexto = Texto4(s, uno);
            Linea.PrecioOcx = Fijo(V, 7, 2);
            Linea.PrecioTexto = Texto4(s, V.abs());
            Linea.PrecioNetoTexto = Texto4(s, V.abs());
            Linea.TasaIvaRecargo = CodIvaComprador == QLatin1String("R") ? AlicIvaRecCfg : QStringLiteral("0000");
            Linea.Operacion = operacion(uno, V);
            Linea.ImpInternosOcx = Fijo(Currency(), 9, 8);
            Linea.ImpInternosTexto.clear();
            Linea.Unidad.clear();
            Linea.CodigoArticulo = idTarea;
            Linea.PrecioUnitario = V.abs();
            Linea.ImpInternos = Currency();
            if (EsCaldorin && util.ValorMoneda(campo("Horas")).isZero())
                enviar = false;
        }))
            return false;
        if (fin)
            return true;
        if (!EnviaYAvanza(rs, enviar))
            return !Abandonada;
    }
}

bool ImpresionFiscal::ImprimeLineasArticulos()
{
    const ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    CorvPrint2::Utiles& util = s.gObjUtil();
    platform::db::Recordset rs;
    bool incluyeUnidad = false;
    if (!AbreFilas(rs, QString(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + WhereCpte
                                   + QStringLiteral(" ORDER BY ID"))))
        return !Abandonada;
    if (!paso([&] {
        const QString u = Trim(ModGlobal::Cfg(s, QStringLiteral("PFIncluyeUnidad")));
        incluyeUnidad = sameText(u, QStringLiteral("S")) || sameText(u, QStringLiteral("SI"));
    }))
        return false;
    const bool remito = sameText(TipoDocFiscal, QStringLiteral("E"));
    const QString k = UCase(TipoDocFiscal);
    const bool documentoFiscal = k == QLatin1String("G") || k == QLatin1String("F") || k == QLatin1String("D")
                                 || k == QLatin1String("T") || k == QLatin1String("N") || k == QLatin1String("M");
    const bool conIva = Impreso.conIva;
    // The IVA rate a line goes with, as the device is sent it.
    auto tasaDe = [&](platform::db::Recordset& r) {
        const QString e = r.Fields(QStringLiteral("exento")).Value().toText();
        if (!e.isEmpty() && r.Fields(QStringLiteral("exento")).Value().toBool())
            return QStringLiteral("0000");
        const Currency alic = util.ValorMoneda(r.Fields(QStringLiteral("AlicIVA")).Value().toText());
        return alic.isZero() ? AlicIvaCfg : Fijo(alic, 2, 2);
    };
    // On a document of net prices, the net each sold line must come to: its
    // amount less the VAT it holds, the last line of each rate taking what the
    // rate's VAT, worked once on the rate's whole amount as the VAT book works
    // it, leaves; the device's VAT on the rate's net is then the book's.
    // (A letter-A line of a shop of net prices stores its net as its amount:
    // that is its share already.)
    std::map<QString, Currency> netoDeLinea;
    const bool totalConIva = !sameText(LetraCpte, QStringLiteral("A")) || pTotales.PreciosFinales();
    if (documentoFiscal && !conIva && !remito) {
        platform::db::Recordset pre;
        if (AbreFilas(pre, QString(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + WhereCpte
                                   + QStringLiteral(" ORDER BY ID")))) {
            std::map<int, std::vector<std::pair<QString, Currency>>> porTasa;
            if (!paso([&] {
                for (; !pre.Eof(); pre.MoveNext()) {
                    const Currency cantidad = util.ValorMoneda(pre.Fields(QStringLiteral("Cantidad")).Value().toText());
                    const QString total = Trim(pre.Fields(QStringLiteral("Total")).Value().toText());
                    if (total.isEmpty() || cantidad.isNegative())
                        continue;
                    porTasa[TasaEntera(tasaDe(pre))].emplace_back(pre.Fields(QStringLiteral("ID")).Value().toText(),
                                                                  util.ValorMoneda(total).abs().roundHalfEven(2));
                }
            }))
                return false;
            for (const auto& [tasa, lineas] : porTasa) {
                Currency suma;
                for (const auto& l : lineas)
                    suma += l.second;
                const int t = totalConIva ? tasa : 0;
                Currency resto = suma - IvaDentro(suma, t);
                for (std::size_t i = 0; i < lineas.size(); ++i) {
                    const Currency neto =
                        i + 1 == lineas.size() ? resto : lineas[i].second - IvaDentro(lineas[i].second, t);
                    netoDeLinea[lineas[i].first] = neto;
                    resto -= neto;
                }
            }
        } else if (Abandonada) {
            return false;
        }
    }
    for (;;) {
        bool fin = false;
        bool enviar = true;
        Currency descuentoLinea;
        if (!paso([&] {
            fin = rs.Eof();
            if (fin)
                return;
            auto campo = [&](const char* n) { return rs.Fields(QString::fromLatin1(n)).Value().toText(); };
            const int W = AnchoDescripcion(reg);
            const QString idArticulo = campo("idArticulo");
            QString D = esS(reg.CodigoEnDescripcion) ? Trim(idArticulo) + u' ' + Trim(campo("Descripcion"))
                                                     : Trim(campo("Descripcion"));
            if (incluyeUnidad)
                D += QStringLiteral(" - ") + campo("IdUnidad") + u' ' + campo("IdLista");
            ponePiezas(Linea, PartirTexto(D, W, esS(reg.DescripcionMultilinea)));

            const Currency cantidad = util.ValorMoneda(campo("Cantidad"));
            const Currency porcDto = util.ValorMoneda(campo("PorcDto"));
            const Currency importe = util.ValorMoneda(campo("Importe"));
            const Currency sinIva = util.ValorMoneda(campo("Importe_S_IVA"));
            const Currency impuestos = util.ValorMoneda(campo("Impuestos"));
            const Currency cien = Currency::fromInt(100);
            // With three decimals quantity and price change places, but the
            // device multiplies the taxes a unit by what its quantity slot
            // holds: a line with internal taxes keeps each in its own slot.
            const bool intercambia = TresDecimales && impuestos.isZero();
            // The discounted unit price, with VAT or net as the document takes
            // its prices, without the internal taxes: they go beside it in
            // their own field, undiscounted, as the line's total has them
            // (the stored price with VAT holds them and gives them up here;
            // the net one does not hold them).
            const Currency sinImpuestos = conIva ? importe - impuestos : sinIva;
            Currency P = porcDto > Currency() ? sinImpuestos - sinImpuestos * porcDto / cien : sinImpuestos;
            Currency N = P;
            Linea.Operacion = operacion(cantidad, P);
            Currency Q = cantidad.abs();
            P = P.abs();
            N = N.abs();
            // A row without its line's amount (written by another program) goes as it came.
            const QString totalLinea = Trim(campo("Total"));
            if (documentoFiscal && !remito && Linea.Operacion == QLatin1String("M") && !totalLinea.isEmpty()) {
                // The item at the line's own price, and the device's discount
                // for what the line takes off it: the device prints the amount
                // the sale worked and the cashier collected, where the
                // discounted unit price rounded to its slot printed another.
                // The line as the sale stored it: its amount (with VAT, or its
                // net share on a document of net prices) and its internal
                // taxes, each to the cent.
                const Currency impuestosLinea = (impuestos.abs() * Q).roundHalfEven(2);
                const Currency importeLinea =
                    (conIva ? util.ValorMoneda(totalLinea).abs().roundHalfEven(2) : netoDeLinea[campo("ID")])
                    + impuestosLinea;
                // The slots the device multiplies: the control's fixed digits
                // (quantity and price change places with three decimals), the
                // library's texts of four decimals.
                const bool control = !EsT900();
                const int dq = !control ? 4 : intercambia ? 2 : 3;
                const int dp = !control ? 4 : intercambia ? 3 : 2;
                // The device adds the taxes beside the price, the quantity as
                // its slot took it times the taxes a unit, rounded once: the
                // price carries the rest of the line, as the sale rounded its
                // amount and its taxes apart.
                const Currency impuestosImpresora =
                    impuestos.isZero() ? Currency() : ImporteItemImpresora(Q.roundHalfEven(dq), impuestos.abs());
                const ItemConDescuento item = ItemDeLaLinea(Q, sinImpuestos.abs(), importeLinea - impuestosImpresora,
                                                            dq, dp, !(porcDto > Currency()));
                if (item.ajustable) {
                    Q = item.cantidad;
                    P = item.precio;
                    N = item.precio;
                    descuentoLinea = item.descuento;
                }
            }
            if (!intercambia) {
                Linea.CantidadOcx = Fijo(Q, 5, 3);
                Linea.CantidadTexto = Texto4(s, Q);
                Linea.PrecioOcx = Fijo(P, 7, 2);
                Linea.PrecioTexto = Texto4(s, P);
            } else {
                // Quantity and price change places so that the device prints
                // the price with three decimals; the product is the same.
                Linea.PrecioOcx = Fijo(Q, 7, 2);
                Linea.PrecioTexto = Texto4(s, Q);
                Linea.CantidadOcx = Fijo(P, 5, 3);
                Linea.CantidadTexto = Texto4(s, P);
            }
            // The price the library's documents of net prices take, in the
            // slot the price takes (the quantity's, with three decimals).
            Linea.PrecioNetoTexto = Texto4(s, N);
            if (intercambia && EsT900() && k != QLatin1String("G") && !remito) {
                Linea.CantidadTexto = Texto4(s, N);
                Linea.PrecioNetoTexto = Texto4(s, Q);
            }
            Linea.PrecioUnitario = P;

            const bool exento = rs.Fields(QStringLiteral("exento")).Value().toText().isEmpty()
                                    ? false
                                    : rs.Fields(QStringLiteral("exento")).Value().toBool();
            if (!exento) {
                const Currency alic = util.ValorMoneda(campo("AlicIVA"));
                Linea.TasaIva = alic.isZero() ? AlicIvaCfg : Fijo(alic, 2, 2);
                Linea.TasaIvaRecargo =
                    CodIvaComprador == QLatin1String("R") ? AlicIvaRecCfg : QStringLiteral("0000");
            } else {
                Linea.TasaIva = QStringLiteral("0000");
                Linea.TasaIvaRecargo = QStringLiteral("0000");
            }
            Linea.Unidad = Trim(campo("IdUnidad"));
            Linea.ImpInternosOcx = Fijo(impuestos, 9, 8);
            Linea.ImpInternosTexto = Texto4(s, impuestos.abs());
            Linea.ImpInternos = impuestos.abs();
            if (remito) {
                // A delivery note carries no prices on either back end (the
                // library prints the net price text), whichever slot holds
                // the price; the quantity stays.
                if (!intercambia) {
                    Linea.PrecioOcx = Fijo(Currency(), 7, 2);
                    Linea.PrecioTexto = Texto4(s, Currency());
                } else {
                    Linea.CantidadOcx = Fijo(Currency(), 5, 3);
                    Linea.CantidadTexto = Texto4(s, Currency());
                }
                Linea.PrecioNetoTexto = Texto4(s, Currency());
                Linea.PrecioUnitario = Currency();
                Linea.TasaIva = QStringLiteral("0000");
                Linea.TasaIvaRecargo = QStringLiteral("0000");
                Linea.ImpInternosOcx = Fijo(Currency(), 9, 8);
                Linea.ImpInternosTexto.clear();
                Linea.ImpInternos = Currency();
            }
            Linea.CodigoArticulo = idArticulo;
            if (EsCaldorin && importe.isZero())
                enviar = false;
        }))
            return false;
        if (fin)
            return true;
        if (!EnviaYAvanza(rs, enviar, descuentoLinea))
            return !Abandonada;
    }
}

bool ImpresionFiscal::ImprimeLineasObservaciones()
{
    const ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    CorvPrint2::Utiles& util = s.gObjUtil();
    Linea.PrecioTexto.clear();
    platform::db::Recordset rs;
    if (!AbreFilas(rs, QString(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + WhereCpte
                                   + QStringLiteral(" AND Tipo_Obs = 'OC' ") + QStringLiteral(" ORDER BY ID"))))
        return !Abandonada;
    for (;;) {
        bool fin = false;
        if (!paso([&] {
            fin = rs.Eof();
            if (fin)
                return;
            auto campo = [&](const char* n) { return rs.Fields(QString::fromLatin1(n)).Value().toText(); };
            const int W = AnchoDescripcion(reg);
            ponePiezas(Linea, PartirTexto(Trim(campo("Observacion")), W, esS(reg.DescripcionMultilinea)));
            const Currency importe = util.ValorMoneda(campo("Importe"));
            const Currency sinIva = util.ValorMoneda(campo("Importe_S_IVA"));
            // With VAT or net, as the document takes its prices.
            const Currency A = Impreso.conIva ? importe : sinIva;
            const Currency uno = Currency::fromInt(1);
            if (!TresDecimales) {
                Linea.CantidadOcx = Fijo(uno, 5, 3);
                Linea.PrecioOcx = Fijo(A, 7, 2);
            } else {
                Linea.CantidadOcx = Fijo(A, 5, 3);
                Linea.PrecioOcx = Fijo(uno, 7, 2);
            }
            Linea.CantidadTexto = Texto4(s, uno);
            Linea.PrecioTexto = Texto4(s, A.abs());
            Linea.PrecioNetoTexto = Texto4(s, A.abs());
            Linea.PrecioUnitario = A.abs();
            Linea.TasaIva = AlicIvaCfg;
            Linea.TasaIvaRecargo = CodIvaComprador == QLatin1String("R") ? AlicIvaRecCfg : QStringLiteral("0000");
            if (importe == sinIva) {
                Linea.TasaIva = QStringLiteral("0000");
                Linea.TasaIvaRecargo = QStringLiteral("0000");
            }
            Linea.Operacion = operacion(uno, A);
            Linea.ImpInternosOcx = Fijo(Currency(), 9, 8);
            Linea.ImpInternosTexto.clear();
            Linea.ImpInternos = Currency();
            Linea.Unidad.clear();
            Linea.CodigoArticulo = QStringLiteral("*");
        }))
            return false;
        if (fin)
            return true;
        if (!EnviaYAvanza(rs, true))
            return !Abandonada;
    }
}

bool ImpresionFiscal::EnviaYAvanza(platform::db::Recordset& rs, bool enviar, const Currency& descuento)
{
    if (enviar && !EnviaLineaFiscal())
        return false;
    if (!ImpresionOk)
        return false;
    if (enviar && descuento > Currency() && (!EnviaDescuentoLinea(descuento) || !ImpresionOk))
        return false;
    return paso([&] { rs.MoveNext(); });
}

bool ImpresionFiscal::PreciosConIvaDelDispositivo()
{
    // A ticket takes prices with VAT on either interface; the control opens
    // the other kinds with prices with VAT but for letter A; the library opens
    // them all with net prices.
    if (sameText(TipoDocFiscal, QStringLiteral("G")))
        return true;
    return !EsT900() && !sameText(LetraCpte, QStringLiteral("A"));
}

bool ImpresionFiscal::PreciosConIvaEnImpresora()
{
    // A voucher priced with VAT works its VAT back from what its lines charge,
    // rate by rate; a printer that added VAT to net prices would work it
    // forward from the net, and a cent of a rate would then part the printed
    // document from the books whatever the items sent. Such a voucher's
    // document takes its prices with VAT too.
    if (PreciosConIvaDelDispositivo())
        return true;
    const QString k = UCase(TipoDocFiscal);
    const bool fiscal = k == QLatin1String("F") || k == QLatin1String("D") || k == QLatin1String("T")
                        || k == QLatin1String("N") || k == QLatin1String("M");
    return fiscal && totales::PreciosConIva(pTotales, LetraCpte, Campo(QStringLiteral("CondicionIva")));
}

QString ImpresionFiscal::TasaQueLaImpresoraNoImprime()
{
    // Only the library sends its rates as codes; a delivery note and a
    // non-fiscal text carry none.
    const QString k = UCase(TipoDocFiscal);
    const bool conTasas = k == QLatin1String("G") || k == QLatin1String("F") || k == QLatin1String("D")
                          || k == QLatin1String("T") || k == QLatin1String("N") || k == QLatin1String("M");
    if (!EsT900() || !conTasas)
        return {};
    CorvPrint2::Utiles& util = s.gObjUtil();
    const QString consultas[] = {
        QStringLiteral("SELECT AlicIVA, exento FROM V_MV_CPTEINSUMOS ") + WhereCpte,
        QStringLiteral("SELECT AlicIVA, 0 AS exento FROM V_MV_CPTETAREAS ") + WhereCpte,
    };
    for (const QString& sql : consultas) {
        platform::db::Recordset rs;
        QString q = sql;
        s.gDB().AbrirRecordset(q, rs);
        for (; rs.State() == platform::db::ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
            const platform::Variant e = rs.Fields(1).Value();
            if (!e.isNullOrEmpty() && e.toBool())
                continue;
            const Currency alic = util.ValorMoneda(rs.Fields(0).Value().toText());
            const QString tasa = alic.isZero() ? AlicIvaCfg : Fijo(alic, 2, 2);
            if (!TasaEnBiblioteca(tasa))
                return (alic.isZero() ? Currency::fromRaw(TasaEntera(tasa) * 100) : alic)
                    .roundHalfEven(2)
                    .toFixed(2)
                    .replace(u'.', u',');
        }
    }
    return {};
}

void ImpresionFiscal::RegistraItemEnviado()
{
    const LineaFiscal& l = Linea;
    const QString k = UCase(TipoDocFiscal);
    const bool devolucion = Trim(l.Operacion) == QLatin1String("R");
    if (EsT900()) {
        // The library's texts: the ticket's price text, or the net one; the
        // internal taxes when their text still holds an amount.
        const Currency internos = l.ImpInternosTexto.isEmpty() ? Currency() : valorTexto(l.ImpInternosTexto);
        Impreso.item(valorTexto(l.CantidadTexto), valorTexto(k == QLatin1String("G") ? l.PrecioTexto : l.PrecioNetoTexto),
                     TasaDeCodigoIva(CodigoIva(l.TasaIva)), devolucion, internos);
        return;
    }
    // The control's fixed digits: quantity 5+3, price 7+2, internal taxes 9+8.
    Impreso.item(valorFijo(l.CantidadOcx, 3), valorFijo(l.PrecioOcx, 2), TasaEntera(l.TasaIva), devolucion,
                 valorFijo(l.ImpInternosOcx, 8));
}

bool ImpresionFiscal::EnviaDescuentoLinea(const Currency& descuento)
{
    const bool tique = sameText(TipoDocFiscal, QStringLiteral("G"));
    const bool t900 = EsT900();
    const QString k = UCase(TipoDocFiscal);
    if (!paso([&] {
        QString importe = Fijo(descuento, t900 ? 10 : 7, 2);
        QString clase = QStringLiteral("D");
        if (tique) {
            QString d = QStringLiteral("Descuento");
            QString tc = QStringLiteral("TK");
            ImpresionOk = PagoTique(s, d, importe, clase, TasaEntera(Linea.TasaIva), tc);
        } else {
            QString d = QStringLiteral(" Descuento ");
            QString tc = k == QLatin1String("N") || k == QLatin1String("M") ? QStringLiteral("NC") : QStringLiteral("TKFC");
            ImpresionOk = !PRNFiscal_ocx_SendInvoicePayment(s, d, importe, clase, TasaEntera(Linea.TasaIva), tc).isEmpty();
        }
        if (ImpresionOk)
            Impreso.descuento(descuento);
    }))
        return false;
    if (!ImpresionOk) {
        // A line the printer did not answer is no fault of its format.
        if (!SilencioVisto(s))
            s.msgBox(QStringLiteral("Error en Formato registro ") + Linea.Descripcion, mb::OkOnly);
        AbortaImpresoraApagada();
    }
    return true;
}

bool ImpresionFiscal::EnviaLineaFiscal()
{
    LineaFiscal& l = Linea;
    l.Descripcion = LimpiaTextoFiscal(l.Descripcion);
    l.TextoExtra1 = LimpiaTextoFiscal(l.TextoExtra1);
    l.TextoExtra2 = LimpiaTextoFiscal(l.TextoExtra2);
    l.TextoExtra3 = LimpiaTextoFiscal(l.TextoExtra3);

    const QString k = UCase(TipoDocFiscal);
    const bool fiscal = k == QLatin1String("F") || k == QLatin1String("D") || k == QLatin1String("T")
                        || k == QLatin1String("E") || k == QLatin1String("N") || k == QLatin1String("M");
    auto itemTique = [&](const QString& precio) {
        QStringList t{l.Descripcion,  l.CantidadOcx,    l.PrecioOcx,     l.TasaIva,
                      l.Operacion,    QString(),        QStringLiteral("0"), l.ImpInternosOcx,
                      l.Unidad,       Trim(l.CodigoArticulo), l.CantidadTexto, precio,
                      l.TextoExtra1,  l.TextoExtra2,    l.TextoExtra3,   l.ImpInternosTexto};
        return !PRNFiscal_ocx_SendTicketItem(s, t).isEmpty();
    };
    if (k == QLatin1String("G")) {
        // A ticket line's internal taxes go beside its price in their own
        // field, as an invoice's do, on either interface.
        if (!paso([&] { ImpresionOk = itemTique(l.PrecioTexto); }))
            return false;
    } else if (fiscal && EsT900()) {
        if (!paso([&] { ImpresionOk = itemTique(l.PrecioNetoTexto); }))
            return false;
    } else if (fiscal) {
        if (!paso([&] {
            QStringList t{l.Descripcion, l.CantidadOcx,   l.PrecioOcx,   l.TasaIva,        l.Operacion,
                          QString(),     QStringLiteral("0"), l.TextoExtra1, l.TextoExtra2, l.TextoExtra3,
                          l.TasaIvaRecargo, l.ImpInternosOcx};
            ImpresionOk = ItemFactura(s, t);
        }))
            return false;
    } else {
        if (!paso([&] { ImpresionOk = TextoNoFiscal(s, l.Descripcion + u' ' + l.CantidadOcx + u' ' + l.PrecioOcx); }))
            return false;
    }
    if (!ImpresionOk) {
        if (!SilencioVisto(s))
            s.msgBox(QStringLiteral("Error en Formato registro ") + l.Descripcion, mb::OkOnly);
        AbortaImpresoraApagada();
    } else if (k == QLatin1String("G") || (fiscal && k != QLatin1String("E"))) {
        RegistraItemEnviado();
    }
    return true;
}

} // namespace Rt_PrnFiscal
