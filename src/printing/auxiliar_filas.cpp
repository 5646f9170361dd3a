#include "printing/auxiliar_filas.h"

#include "common/cuentas_medio_pago.h"
#include "common/formato_numeros.h"
#include "common/importe_letras.h"
#include "db/db_dll.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "voucher/carga_comprobante.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace ModGlobal::auxiliar {

namespace {

namespace vb = platform::vb;
namespace ado = platform::db::ado;
using platform::Currency;
using platform::Variant;

const CorvPrint2::Utiles& util(const CpteAuxiliar& c)
{
    return c.s->gObjUtil();
}

// A forward-only, read-only query of the voucher's rows. False when the
// database refused it: the layer has shown it to the operator, and the staging
// stops.
[[nodiscard]] bool abre(CpteAuxiliar& c, QString sql, platform::db::Recordset& rs)
{
    c.d->AbrirRecordset(sql, rs, &c.d->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rs.State() == ado::adStateOpen;
}

Variant campo(platform::db::Recordset& rs, const QString& nombre)
{
    return rs[nombre].Value();
}

// SinNulo as text.
QString texto(platform::db::Recordset& rs, const QString& nombre)
{
    return campo(rs, nombre).toText();
}

// A value as the recordset hands it to a text: the regional number format for
// numbers, Null as "".
QString textoRegional(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    if (v.type() == platform::VarType::Currency)
        return platform::number::cellText(v.toCurrency());
    if (v.isNumber())
        return platform::number::cellText(v.toDouble());
    return v.toString();
}

QString textoRegional(platform::db::Recordset& rs, const QString& nombre)
{
    return textoRegional(campo(rs, nombre));
}

// An amount with the configured decimals and no grouping.
QString fmtMoneda(const ConfiguracionTienda& cfg, const QString& valor)
{
    return FormateaNumero(cfg, valor, Variant(-1), false).toText();
}

// The same for an amount already read: the decimals FormateaNumero takes for
// -1 (counted once per voucher) and its rounding, without a text to parse.
// The lines of a voucher repeat their figures (prices, quantities, zero
// discounts), so each distinct one is written once.
class FormatoMoneda {
public:
    explicit FormatoMoneda(const ConfiguracionTienda& cfg)
    {
        const QString cero = fmtMoneda(cfg, QStringLiteral("0"));
        const qsizetype sep = cero.indexOf(platform::LocaleProfile::current().decimalSeparator);
        decimales_ = sep < 0 ? 0 : static_cast<int>(cero.size() - sep - 1);
    }
    QString operator()(Currency v)
    {
        auto it = hechos_.find(v.raw());
        if (it == hechos_.end())
            it = hechos_.emplace(v.raw(), platform::LocaleProfile::current().formatAmount(
                                              v, decimales_, false, platform::LocaleProfile::Rounding::HalfEven))
                     .first;
        return it->second;
    }
    int decimales() const { return decimales_; }

private:
    int decimales_ = 2;
    std::unordered_map<std::int64_t, QString> hechos_;
};

// textoRegional of the numbers of one voucher's lines, each distinct value
// written once; any other value as textoRegional writes it.
class TextoRegional {
public:
    QString operator()(const Variant& v)
    {
        if (v.isNullOrEmpty() || !v.isNumber())
            return textoRegional(v);
        if (v.type() == platform::VarType::Currency) {
            const std::int64_t clave = v.toCurrency().raw();
            auto it = monedas_.find(clave);
            if (it == monedas_.end())
                it = monedas_.emplace(clave, textoRegional(v)).first;
            return it->second;
        }
        const double d = v.toDouble();
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        auto it = dobles_.find(bits);
        if (it == dobles_.end())
            it = dobles_.emplace(bits, textoRegional(v)).first;
        return it->second;
    }

private:
    std::unordered_map<std::int64_t, QString> monedas_;
    std::unordered_map<std::uint64_t, QString> dobles_;
};

// vb::Trim of a text of its own: the counted lots end in a blank, and cutting
// it where it lies spares a copy per line.
void recortaEnSitio(QString& t)
{
    qsizetype fin = t.size();
    while (fin > 0 && t.at(fin - 1) == u' ')
        --fin;
    qsizetype inicio = 0;
    while (inicio < fin && t.at(inicio) == u' ')
        ++inicio;
    if (inicio == 0)
        t.truncate(fin);
    else
        t = t.mid(inicio, fin - inicio);
}

Currency moneda(const CpteAuxiliar& c, const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    if (v.isNumber())
        return v.toCurrency();
    return util(c).ValorMoneda(v.toString());
}

bool esSi(const QString& valor)
{
    return vb::sameText(vb::Trim(valor), QStringLiteral("SI"));
}

bool esPROT(const QString& tc)
{
    const QString t = vb::Trim(tc);
    return vb::sameText(t, QStringLiteral("PR")) || vb::sameText(t, QStringLiteral("OT"));
}

// The columns of a voucher line the article and supply rows print (the table
// has some fifty; a 300-line voucher reads only these).
const QString kColumnasLinea = QStringLiteral(
    "ID, TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, Cantidad, Importe, Importe_S_IVA, AlicIVA, Total, "
    "Nro_Lote, Nro_Serie, PorcDto, Impuestos, ControladoPor, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANTIDAD_ORIGEN");

FilaAuxiliar fila(const QString& tipo)
{
    FilaAuxiliar f;
    f.Tipo = tipo;
    return f;
}

// The task note: the description alone, or the description with the
// additional text on the line below. Plain text: the printed invoice and the
// other readers of the staged rows print the text as it stands.
QString notaTarea(const CpteAuxiliar& c, const QString& descripcion, const QString& adicional)
{
    if (util(c).LimpiarTexto(vb::Trim(adicional)).isEmpty())
        return descripcion;
    return descripcion + QStringLiteral("\r\n") + vb::Trim(adicional);
}

// Whether the voucher's lines print their nets: a letter-A voucher shows its
// taxed net and VAT apart below the lines, so the buyer adds the lines up to
// that net. A proforma the shop has show its VAT shows it on every line.
bool lineasConNeto(const CpteAuxiliar& c)
{
    const bool proformaConIva = esSi(Cfg(*c.s, QStringLiteral("RobaIvaProforma")))
                                && (vb::sameText(vb::Trim(c.TC), QStringLiteral("FP"))
                                    || vb::sameText(vb::Trim(c.TC), QStringLiteral("NCFP")));
    return vb::sameText(c.Letra, QStringLiteral("A")) && !proformaConIva;
}

// What a printed line's quantity counts for, as an exact fraction: the unit
// times `por` / `entre` is the line. An article line counts its quantity less
// its discount (both stored to four decimals), a task its time in minutes
// over sixty. Kept in integers so that a unit is checked as a buyer checks it
// by hand, in decimal: in binary doubles 724,887 x 5 is 3624,43499..., which
// passes a line of 3624,43 that a buyer makes 3624,44.
struct CuentaLinea {
    __int128 por = 0, entre = 1;
    bool nula() const { return por == 0; }
};

CuentaLinea cuentaArticulo(double cantidad, double porcDto)
{
    const __int128 q = Currency::fromDouble(cantidad).raw();   // ten-thousandths
    const __int128 d = Currency::fromDouble(porcDto).raw();    // ten-thousandths of a percent
    return {q * (100 * Currency::Scale - d), __int128(Currency::Scale) * 100 * Currency::Scale};
}

CuentaLinea cuentaTarea(Currency minutos)
{
    return {minutos.raw(), __int128(60) * Currency::Scale};
}

__int128 diezALa(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// a / b to the nearest whole, halves away from zero, as a buyer rounds a
// product by hand; b > 0.
__int128 divideRedondeando(__int128 a, __int128 b)
{
    if (a < 0)
        return -divideRedondeando(-a, b);
    return (2 * a + b) / (2 * b);
}

// A figure of `k` decimals (its value times 10^k) as the shop writes it.
QString textoDecimal(__int128 valor, int k)
{
    const bool negativo = valor < 0;
    if (negativo)
        valor = -valor;
    QString digitos;
    do {
        digitos.prepend(QChar(char16_t(u'0' + int(valor % 10))));
        valor /= 10;
    } while (valor != 0);
    while (digitos.size() <= k)
        digitos.prepend(u'0');
    QString t = digitos.left(digitos.size() - k);
    if (k > 0)
        t += platform::LocaleProfile::current().decimalSeparator + digitos.right(k);
    return negativo ? QLatin1Char('-') + t : t;
}

// The unit net a line prints beside its net, such that unit x what its
// quantity counts for (less its discount) gives the line's net back to the
// cent, worked out exactly: the unit the sale stored, to as many of its
// decimals past the shop's as that takes (a unit of 1 066,1157 at two
// decimals times seven is three cents off its line of 7 462,81; at three it
// checks). A line whose stored unit cannot give it (the line that took the
// rounding drift of its section) prints its net over its quantity, to the
// decimals that check, at most six.
QString unidadNeta(int decimales, Currency neto, const CuentaLinea& cuenta, Currency guardada)
{
    decimales = std::clamp(decimales, 0, 4);
    // The line at the shop's decimals, as a whole count of its last digit.
    const __int128 linea = neto.roundHalfEven(decimales).raw() / diezALa(4 - decimales);
    // Whether a unit of k decimals (its value times 10^k) gives the line.
    const auto da = [&](__int128 unidad, int k) {
        return divideRedondeando(unidad * cuenta.por * diezALa(decimales), cuenta.entre * diezALa(k)) == linea;
    };
    for (int k = decimales; k <= 4; ++k) {
        const __int128 unidad = guardada.roundHalfEven(k).raw() / diezALa(4 - k);
        if (da(unidad, k))
            return textoDecimal(unidad, k);
    }
    // The line's net, to the four decimals it holds, over its count, at k decimals.
    const auto exacta = [&](int k) {
        const __int128 a = __int128(neto.raw()) * cuenta.entre * diezALa(k);
        const __int128 b = cuenta.por * Currency::Scale;
        return b < 0 ? divideRedondeando(-a, -b) : divideRedondeando(a, b);
    };
    for (int k = decimales; k < 6; ++k)
        if (da(exacta(k), k))
            return textoDecimal(exacta(k), k);
    return textoDecimal(exacta(6), 6);
}

// A line printed with its net: the row, its net and what its quantity counts for.
struct LineaNeta {
    std::size_t fila = 0;
    Currency neto;
    CuentaLinea cuenta;
    Currency unidad;   // the unit net the line stored
};

// The printed nets of a section add up to the net the voucher stores for it:
// each line's VAT worked back on its own drifts a cent or so from the VAT of
// the voucher's rates, and the last line takes the drift. The articles' stored
// net is what the voucher's net leaves once the tasks have taken theirs as they
// show them, so it holds the tasks' drift too: `otrasLineas` counts the lines
// of the other sections whose drift the section's net took. A gap wider than
// a cent a line is no rounding and is left as it stands. Then each line's unit
// net is printed from its net.
void CierraLineasNetas(CpteAuxiliar& c, std::vector<LineaNeta>& lineas, const Variant& netoGuardado,
                       FormatoMoneda& formato, std::size_t otrasLineas = 0)
{
    if (lineas.empty())
        return;
    const auto pon = [&](std::size_t fila, Col columna, const QString& valor) {
        for (ValorColumna& v : c.Filas[fila].Columnas)
            if (v.Columna == columna)
                v.Valor = platform::Variant(valor);
    };
    if (!netoGuardado.isNullOrEmpty()) {
        Currency suma;
        for (const LineaNeta& l : lineas)
            suma += l.neto;
        const Currency deriva = moneda(c, netoGuardado) - suma;
        const auto cuantas = static_cast<std::int64_t>(lineas.size() + otrasLineas);
        if (!deriva.isZero() && deriva.abs() <= Currency::fromDouble(0.01) * cuantas) {
            lineas.back().neto += deriva;
            pon(lineas.back().fila, Col::Columna6, formato(lineas.back().neto));
        }
    }
    for (const LineaNeta& l : lineas)
        if (!l.cuenta.nula())
            pon(l.fila, Col::Columna7, unidadNeta(formato.decimales(), l.neto, l.cuenta, l.unidad));
}

QString horas(const CpteAuxiliar& c, const Variant& minutos)
{
    if (vb::sameText(c.TC, QStringLiteral("OT")) && c.NoMostrarImportesEnOT)
        return vb::Space(6);
    std::int32_t h = 0, m = 0;
    return FormateaHora(*c.s, minutos.isNullOrEmpty() ? Variant(QString()) : minutos, h, m, false).toText();
}

// The supplier code of each article a voucher's lines name, keyed by the
// article id trimmed and in capitals, from the article columns read beside
// the lines (the id at field `campoId`, the code after it). When two different
// article rows give one key, which of them counts depends on the order the
// database hands them over: then the codes are read in a query of their own.
struct CodigoArticulo {
    QString IdArticulo;   // as the article row holds it
    QString Codigo;
};
// Nothing when the article read was refused.
std::optional<QHash<QString, CodigoArticulo>> leeCodigosProveedor(CpteAuxiliar& c, platform::db::Recordset& rs,
                                                                  int campoId)
{
    QHash<QString, CodigoArticulo> codigos;
    codigos.reserve(rs.RecordCount());
    bool ambiguo = false;
    for (rs.MoveFirst(); !ambiguo && !rs.Eof(); rs.MoveNext()) {
        const Variant id = rs.Fields(campoId).Value();
        if (id.isNull())
            continue;   // no article row for the line
        QString texto = id.toText();
        const QString clave = vb::UCase(vb::Trim(texto));
        const auto visto = codigos.constFind(clave);
        if (visto == codigos.constEnd())
            codigos.insert(clave, {std::move(texto), vb::Trim(rs.Fields(campoId + 1).Value().toText())});
        else
            ambiguo = visto->IdArticulo != texto;
    }
    rs.MoveFirst();
    if (!ambiguo)
        return codigos;
    codigos.clear();
    platform::db::Recordset ar;
    if (!abre(c,
              QStringLiteral("SELECT IdArticulo, CodigoArtProveedor FROM V_MA_ARTICULOS WHERE IdArticulo IN "
                             "(SELECT IdArticulo FROM V_MV_CPTEINSUMOS ")
                  + c.WhereCpte + QStringLiteral(")"),
              ar))
        return std::nullopt;
    for (; !ar.Eof(); ar.MoveNext()) {
        const QString clave = vb::UCase(vb::Trim(ar.Fields(0).Value().toText()));
        if (!codigos.contains(clave))
            codigos.insert(clave, {QString(), vb::Trim(ar.Fields(1).Value().toText())});
    }
    return codigos;
}

} // namespace

bool CalculaImporteEnLetras(CpteAuxiliar& c)
{
    const CorvPrint2::Utiles& u = util(c);
    const QString codigo = u.SinNuloTexto(c.Moneda);
    QString palabra = QStringLiteral("Pesos");
    if (u.ValorMoneda(codigo) > Currency::fromInt(1)) {
        const QString clave = vb::Trim(u.FormatoCodigo(codigo, 2));
        palabra.clear();
        platform::db::Recordset rs;
        if (!abre(c,
                  QStringLiteral("SELECT Codigo, Descripcion FROM ta_monedas WHERE LTRIM(RTRIM(Codigo)) = '")
                      + DB_Dll::SQLTexto(clave) + QStringLiteral("'"),
                  rs))
            return false;
        if (!rs.Eof())
            palabra = texto(rs, QStringLiteral("Descripcion"));
    }
    const Currency importe = c.Importe.isNullOrEmpty() ? Currency() : c.Importe.toCurrency();
    const QString cifra =
        platform::LocaleProfile::current().formatAmount(importe, 4, false, platform::LocaleProfile::Rounding::HalfEven);
    c.ImporteLetras = ImporteEnLetras(cifra, std::nullopt, palabra, QStringLiteral("Centavos"));
    return true;
}

bool LeeEncabezado(CpteAuxiliar& c)
{
    platform::db::Recordset rs;
    if (!abre(c, QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ ") + c.WhereCpte
                     + QStringLiteral(" AND Tipo_Obs = 'EN' ORDER BY ID"),
              rs))
        return false;
    c.Encabezado = rs.Eof() ? QStringLiteral(".") : texto(rs, QStringLiteral("Observacion"));
    return true;
}

void AgregaTituloSeccion(CpteAuxiliar& c, const QString& TituloSeccion)
{
    const int mitad = c.LineasSeparacion / 2;
    int i = 0;
    do {
        if (i == mitad) {
            FilaAuxiliar f = fila(QStringLiteral("M"));
            f.texto(Col::Seccion, TituloSeccion);
            c.Filas.push_back(std::move(f));
        } else {
            c.Filas.push_back(fila(QStringLiteral("3")));
        }
        ++i;
    } while (i < c.LineasSeparacion);
}

void AgregaFilaEncabezado(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return;
    FilaAuxiliar f = fila(QString());
    f.texto(Col::Encabezado, c.Encabezado);
    c.Filas.push_back(std::move(f));
}

bool AgregaFilaPieDePagina(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return true;
    platform::db::Recordset rs;
    if (!abre(c, QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ ") + c.WhereCpte
                     + QStringLiteral(" AND (Tipo_Obs = 'PP') ORDER BY ID"),
              rs))
        return false;
    if (rs.Eof())
        return true;
    FilaAuxiliar f = fila(QString());
    f.texto(Col::PieDePagina, texto(rs, QStringLiteral("Observacion")));
    c.Filas.push_back(std::move(f));
    return true;
}

bool AgregaFilasTareas(CpteAuxiliar& c)
{
    const QString titulo =
        esPROT(c.TC) ? QStringLiteral("Detalles de Tareas a Realizar") : QStringLiteral("Detalles de Tareas Realizadas");
    const QString filtroTarea = c.IdTarea.isEmpty() ? QString()
                                                    : QStringLiteral(" and idtarea = '") + DB_Dll::SQLTexto(c.IdTarea)
                                                          + QStringLiteral("'");
    platform::db::Recordset rs;
    if (!abre(c, QStringLiteral("SELECT * FROM V_MV_CPTETAREAS  ") + c.WhereCpte + filtroTarea + QStringLiteral(" ORDER BY ID "),
              rs))
        return false;
    if (!rs.Eof()) {
        AgregaTituloSeccion(c, titulo);
        // On a letter-A voucher a task prints its net, as the articles do. A
        // task that showed its net on the voucher stored it; one that showed
        // its amount with VAT (an A invoice loaded from a delivery note before
        // loads showed tasks for the invoice's letter) stored that amount,
        // whose VAT comes off as the sale took it off when it worked the
        // tasks' net back. The stored row keeps no mark of which it showed,
        // so its figures tell.
        const bool conNeto = lineasConNeto(c);
        FormatoMoneda formato(c.s->configuracion());
        std::vector<LineaNeta> netas;
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaAuxiliar f = fila(QStringLiteral("TA"));
            f.texto(Col::Columna1, vb::Trim(texto(rs, QStringLiteral("IDTAREA"))));
            f.texto(Col::Columna2, notaTarea(c, vb::Trim(texto(rs, QStringLiteral("Descripcion"))),
                                                          texto(rs, QStringLiteral("descripcionadicional"))));
            f.texto(Col::Columna3, QStringLiteral(" "));
            f.texto(Col::Columna4, horas(c, campo(rs, QStringLiteral("Horas"))));
            f.texto(Col::Columna5, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("ValorHora"))));
            if (conNeto) {
                const double horas = moneda(c, campo(rs, QStringLiteral("Horas"))).toDouble() / 60.0;
                const Currency sinIva = moneda(c, campo(rs, QStringLiteral("valorHora_S_Iva")));
                Currency neto = moneda(c, campo(rs, QStringLiteral("Total")));
                const bool exenta = vb::Val(texto(rs, QStringLiteral("Exento"))) != 0;
                if (!exenta && !carga::TotalDeTareaEsNeto(c.s->configuracion(), neto, sinIva, horas * 60.0))
                    neto -= totales::IvaIncluido(c.s->configuracion(), neto,
                                                 moneda(c, campo(rs, QStringLiteral("AlicIVA"))).toDouble());
                f.texto(Col::Columna6, formato(neto));
                netas.push_back({c.Filas.size(), neto, cuentaTarea(moneda(c, campo(rs, QStringLiteral("Horas")))), sinIva});
            } else {
                f.texto(Col::Columna6, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("Total"))));
            }
            f.texto(Col::Columna7, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("valorHora_S_Iva"))));
            // The task's VAT rate, where an article line prints its own; an
            // exempt task, or one stored without a rate, has none to print.
            if (vb::Val(texto(rs, QStringLiteral("Exento"))) == 0 && !moneda(c, campo(rs, QStringLiteral("AlicIVA"))).isZero())
                f.numero(Col::Columna17, campo(rs, QStringLiteral("AlicIVA")));
            c.Filas.push_back(std::move(f));
        }
        CierraLineasNetas(c, netas, c.ImporteServicios, formato);
        return true;
    }
    if (c.IdTarea.isEmpty())
        return true;
    // One task printed alone that the voucher holds no row for: its diary entries.
    platform::db::Recordset diario;
    if (!abre(c, QStringLiteral("SELECT * FROM V_MV_DIARIOS ") + c.WhereCpte + filtroTarea + QStringLiteral(" ORDER BY ID "),
              diario))
        return false;
    AgregaTituloSeccion(c, titulo);
    for (; !diario.Eof(); diario.MoveNext()) {
        FilaAuxiliar f = fila(QStringLiteral("TA"));
        f.texto(Col::Columna1, vb::Trim(texto(diario, QStringLiteral("IDTAREA"))));
        f.texto(Col::Columna2, notaTarea(c, vb::Trim(texto(diario, QStringLiteral("Descripcion"))),
                                                      texto(diario, QStringLiteral("Observaciones"))));
        f.texto(Col::Columna3, QStringLiteral(" "));
        f.texto(Col::Columna4, horas(c, campo(diario, QStringLiteral("Minutos"))));
        f.texto(Col::Columna5, QStringLiteral("0"));
        f.texto(Col::Columna6, QStringLiteral("0"));
        f.texto(Col::Columna7, QStringLiteral("0"));
        c.Filas.push_back(std::move(f));
    }
    return true;
}

bool AgregaFilasInsumos(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return true;
    const CorvPrint2::Utiles& u = util(c);
    const bool maderera = c.s->configuracion().gMaderera;
    QString lotesComprobante;

    // The lines with what their rows print and nothing more: a shop sells by
    // article or by timber unit, and only the latter prints the price unit and
    // the amount per unit.
    // A shop that sells by article also prints each article's supplier code:
    // its article row comes with the line (the article the line names, as the
    // database compares ids), so the lines are read once.
    platform::db::Recordset rs;
    if (!abre(c,
              QStringLiteral("SELECT i.TC, i.IdArticulo, i.Descripcion, i.IdUnidad, i.Cantidad, i.Importe, i.Importe_S_IVA, "
                             "i.AlicIVA, i.Total, i.Nro_Lote, i.Nro_Serie, i.PorcDto, i.Impuestos, i.ControladoPor, "
                             "i.CantidadUD, i.IdUnidadBase, i.EQUIV_UDBASE, i.CANTIDAD_ORIGEN")
                  + (maderera ? QStringLiteral(", i.UD_PR, i.IMPORTE_UD FROM V_MV_CPTEINSUMOS i ")
                              : QStringLiteral(", a.IdArticulo, a.CodigoArtProveedor FROM V_MV_CPTEINSUMOS i "
                                               "LEFT JOIN V_MA_ARTICULOS a ON a.IdArticulo = i.IdArticulo "))
                  + c.WhereCpte + QStringLiteral(" ORDER BY i.ID"),
              rs))
        return false;
    if (!rs.Eof()) {
        AgregaTituloSeccion(c, esPROT(c.TC) ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                            : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
        // The fields by their place in the query above.
        enum Campo {
            kTC, kIdArticulo, kDescripcion, kIdUnidad, kCantidad, kImporte, kImporteSinIva, kAlicIva, kTotal,
            kNroLote, kNroSerie, kPorcDto, kImpuestos, kControladoPor, kCantidadUd, kIdUnidadBase, kEquivUdBase,
            kCantidadOrigen, kUdPr, kImporteUd,
            // The article's id and supplier code in their place when the shop sells by article.
            kIdArticuloMaestro = kUdPr
        };
        // The supplier's code of every article of the voucher, by the article
        // id trimmed and in capitals; the first article row of an id counts.
        QHash<QString, CodigoArticulo> codigosProveedor;
        if (!maderera) {
            auto leidos = leeCodigosProveedor(c, rs, kIdArticuloMaestro);
            if (!leidos)
                return false;
            codigosProveedor = std::move(*leidos);
        }
        const bool robaIva = esSi(Cfg(*c.s, QStringLiteral("RobaIvaProforma")));
        const bool condicionIva1 = vb::Trim(c.CondicionIva.toText()) == QLatin1String("1");
        const QString separadorLotes(QChar(0xFF));
        // A letter-A voucher shows each line's net. A line stored with its VAT
        // (a shop whose prices include it) prints its amount less that VAT,
        // worked out as the voucher's own is.
        const bool letraA = lineasConNeto(c);
        std::vector<LineaNeta> netas;

        FormatoMoneda formato(c.s->configuracion());
        TextoRegional regionalDe;
        // The lines repeat their serial lists and control codes; each distinct
        // one is cleaned or converted once.
        QHash<QString, QString> seriesLimpias;
        QHash<QString, QString> controles;
        const auto l = [&rs](Campo i) { return rs.Fields(i).Value(); };
        const auto txt = [&l](Campo i) { return l(i).toText(); };
        const auto regional = [&l, &regionalDe](Campo i) { return regionalDe(l(i)); };
        c.Filas.reserve(c.Filas.size() + static_cast<size_t>(rs.RecordCount()) + 8);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString idArticulo = vb::Trim(txt(kIdArticulo));
            const QString descripcion = vb::Trim(txt(kDescripcion));
            FilaAuxiliar f = fila(QStringLiteral("IN"));
            f.Columnas.reserve(21);
            f.texto(Col::Columna1, idArticulo);
            f.texto(Col::Columna2, descripcion);
            f.texto(Col::Columna3, txt(kIdUnidad));
            f.texto(Col::Columna4, regional(kCantidad));

            // A proforma stored without VAT shows its prices with it.
            Currency precio = moneda(c, l(kImporte));
            Currency total = moneda(c, l(kTotal));
            const Currency sinIva = moneda(c, l(kImporteSinIva));
            const Variant alicIva = l(kAlicIva);
            const Currency alicuota = moneda(c, alicIva);
            const QString tcLinea = vb::Trim(txt(kTC));
            if (robaIva
                && (vb::sameText(tcLinea, QStringLiteral("FP")) || vb::sameText(tcLinea, QStringLiteral("NCFP")))
                && condicionIva1 && precio == sinIva && alicuota > Currency()) {
                const Currency cien = Currency::fromInt(100);
                precio = precio + precio * alicuota / cien;
                total = total + total * alicuota / cien;
            } else if (letraA) {
                if (precio != sinIva)
                    total = total - totales::IvaIncluido(c.s->configuracion(), total, alicuota.toDouble());
                netas.push_back({c.Filas.size(), total, cuentaArticulo(l(kCantidad).toDouble(), l(kPorcDto).toDouble()),
                                 sinIva});
            }
            f.texto(Col::Columna5, formato(precio));
            f.texto(Col::Columna6, formato(total));
            f.texto(Col::Columna7, formato(sinIva));

            QString lotes = txt(kNroLote);
            const QString series = txt(kNroSerie);
            QString loteLinea;
            if (vb::sameText(c.TC, QStringLiteral("nc")))
                loteLinea = u.QuitarCaracteres(lotes, separadorLotes, QStringLiteral("|"));
            else if (!lotes.isEmpty())
                loteLinea = Cuenta_Series_Lotes(*c.s, lotes, series);
            recortaEnSitio(loteLinea);
            if (loteLinea.size() > 50)
                loteLinea.truncate(50);
            f.texto(Col::Columna8, loteLinea);
            lotesComprobante += QLatin1Char(' ');
            lotesComprobante += loteLinea;

            if (series.isEmpty()) {
                f.texto(Col::Columna9, QString());
            } else {
                auto limpia = seriesLimpias.constFind(series);
                if (limpia == seriesLimpias.constEnd())
                    limpia = seriesLimpias.insert(series, u.LimpiarTexto(u.QuitarCaracteres(series, QStringLiteral("|"))));
                f.texto(Col::Columna9, *limpia);
            }
            f.texto(Col::Columna10, regional(kPorcDto));
            f.texto(Col::Columna11, regional(kImpuestos));
            {
                const QString controlado = txt(kControladoPor);
                auto control = controles.constFind(controlado);
                if (control == controles.constEnd())
                    control = controles.insert(controlado, platform::number::cellText(u.ValorMoneda(controlado)));
                f.texto(Col::Columna12, *control);
            }
            f.texto(Col::Columna13, regional(kCantidadUd));
            f.texto(Col::Columna14, txt(kIdUnidadBase));
            f.texto(Col::Columna15, regional(kEquivUdBase));
            f.numero(Col::CantidadOrigen, u.SinNulo(l(kCantidadOrigen)));
            if (maderera) {
                f.texto(Col::Columna16, l(kUdPr));
                f.numero(Col::Columna17, u.SinNulo(l(kImporteUd)));
            } else {
                f.numero(Col::Columna17, u.SinNulo(alicIva));
                f.texto(Col::Columna16, u.CompletarDerecha(descripcion, 50));
                const auto codigo = codigosProveedor.constFind(vb::UCase(idArticulo));
                f.texto(Col::PieDePagina, codigo == codigosProveedor.constEnd() ? QString() : codigo->Codigo);
            }
            c.Filas.push_back(std::move(f));
        }
        // The tasks printed above with their nets, whose drift the articles' net took.
        const auto tareas = std::count_if(c.Filas.begin(), c.Filas.end(),
                                          [](const FilaAuxiliar& f) { return f.Tipo == QLatin1String("TA"); });
        CierraLineasNetas(c, netas, c.ImporteInsumos, formato, letraA ? static_cast<std::size_t>(tareas) : 0);
    }
    AgregaFilaLotes(c, vb::Trim(lotesComprobante));
    return true;
}

void AgregaFilaLotes(CpteAuxiliar& c, const QString& LotesComprobante)
{
    if (LotesComprobante.isEmpty())
        return;
    FilaAuxiliar f = fila(QStringLiteral("ZZ"));
    f.texto(Col::Seccion, LotesComprobante);
    c.Filas.push_back(std::move(f));
}

bool AgregaInsumosPendientesNP(CpteAuxiliar& c)
{
    if (c.ComprobanteOrigen.isNullOrEmpty())
        return true;
    if (!vb::sameText(vb::Trim(c.TcOrigen.toText()), QStringLiteral("NP")))
        return true;
    const CorvPrint2::Utiles& u = util(c);
    platform::db::Recordset rs;
    if (!abre(c,
              QStringLiteral("SELECT ") + kColumnasLinea
                  + QStringLiteral(" FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE ='")
                  + DB_Dll::SQLTexto(c.ComprobanteOrigen.toText()) + QStringLiteral("'  ORDER BY ID"),
              rs))
        return false;
    if (rs.Eof())
        return true;
    AgregaTituloSeccion(c, QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    QHash<QString, bool> pendientes;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString idComprobante = texto(rs, QStringLiteral("IdComprobante"));
        const QString idArticulo = texto(rs, QStringLiteral("idArticulo"));
        const QString clave = idComprobante + QChar(u'\x1f') + idArticulo;
        auto it = pendientes.find(clave);
        if (it == pendientes.end()) {
            platform::db::Recordset p;
            if (!abre(c,
                      QStringLiteral("SELECT TOP 1 IDARTICULO FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND "
                                     "IDCOMPROBANTE = '")
                          + DB_Dll::SQLTexto(idComprobante) + QStringLiteral("' AND IDARTICULO = '")
                          + DB_Dll::SQLTexto(idArticulo) + QStringLiteral("'"),
                      p))
                return false;
            it = pendientes.insert(clave, !p.Eof());
        }
        if (!*it)
            continue;
        FilaAuxiliar f = fila(QStringLiteral("IN"));
        f.texto(Col::Columna1, vb::Trim(idArticulo));
        f.texto(Col::Columna2, vb::Trim(texto(rs, QStringLiteral("Descripcion"))));
        f.texto(Col::Columna3, texto(rs, QStringLiteral("IdUnidad")));
        f.texto(Col::Columna4, QStringLiteral("0"));
        f.texto(Col::Columna5, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("Importe"))));
        f.texto(Col::Columna6, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("Total"))));
        f.texto(Col::Columna7, fmtMoneda(c.s->configuracion(), textoRegional(rs, QStringLiteral("Importe_S_IVA"))));
        f.texto(Col::Columna8,
                vb::Trim(u.LimpiarTexto(u.QuitarCaracteres(texto(rs, QStringLiteral("Nro_Lote")), QStringLiteral("|")))));
        f.texto(Col::Columna9,
                u.LimpiarTexto(u.QuitarCaracteres(texto(rs, QStringLiteral("Nro_Serie")), QStringLiteral("|"))));
        f.texto(Col::Columna10, textoRegional(rs, QStringLiteral("PorcDto")));
        f.texto(Col::Columna11, textoRegional(rs, QStringLiteral("Impuestos")));
        f.texto(Col::Columna12,
                platform::number::cellText(u.ValorMoneda(texto(rs, QStringLiteral("ControladoPor")))));
        f.texto(Col::Columna13, textoRegional(rs, QStringLiteral("CantidadUd")));
        f.texto(Col::Columna14, texto(rs, QStringLiteral("IdUnidadBase")));
        f.texto(Col::Columna15, textoRegional(rs, QStringLiteral("Equiv_UDBase")));
        f.numero(Col::CantidadOrigen, u.SinNulo(campo(rs, QStringLiteral("Cantidad"))));
        c.Filas.push_back(std::move(f));
    }
    return true;
}

bool AgregaOtrosConceptos(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return true;
    const CorvPrint2::Utiles& u = util(c);
    const bool blancoSiCero = esSi(Cfg(*c.s, QStringLiteral("IgnoraImportesCeroEnOC")));
    platform::db::Recordset rs;
    if (!abre(c, QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + c.WhereCpte + QStringLiteral(" AND Tipo_Obs = 'OC' ")
                     + QStringLiteral(" ORDER BY ID"),
              rs))
        return false;
    if (rs.Eof())
        return true;
    AgregaTituloSeccion(c, QStringLiteral("Otros Conceptos - Observaciones - Comentarios"));
    const auto importe = [&](const Variant& v) {
        const QString t = textoRegional(v);
        if (blancoSiCero && u.ValorMoneda(t).isZero())
            return QString();
        return fmtMoneda(c.s->configuracion(), t);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString idComprobante = texto(rs, QStringLiteral("IdComprobante"));
        const bool letraA = vb::sameText(vb::Right(idComprobante, 1), QStringLiteral("A"));
        const Variant conIva = campo(rs, QStringLiteral("Importe"));
        const Variant sinIva = campo(rs, QStringLiteral("Importe_S_IVA"));
        FilaAuxiliar f = fila(QStringLiteral("OC"));
        f.texto(Col::Columna1, QString());
        f.texto(Col::Columna2, vb::Trim(texto(rs, QStringLiteral("Observacion"))));
        f.texto(Col::Columna3, QStringLiteral("0"));
        f.texto(Col::Columna4, QStringLiteral("0"));
        f.texto(Col::Columna5, QStringLiteral("0"));
        f.texto(Col::Columna6, importe(letraA ? sinIva : conIva));
        f.texto(Col::Columna7, importe(sinIva));
        f.texto(Col::Columna8, QStringLiteral("0"));
        f.texto(Col::Columna12, campo(rs, QStringLiteral("fechavj")));
        f.texto(Col::Columna13, campo(rs, QStringLiteral("NroViaje")));
        c.Filas.push_back(std::move(f));
    }
    return true;
}

bool ArmaFilasComprobante(CpteAuxiliar& c)
{
    c.Filas.clear();
    if (!CalculaImporteEnLetras(c))
        return false;
    c.ConEncabezado = c.IdTarea.isEmpty();
    if (c.ConEncabezado && !LeeEncabezado(c))
        return false;
    AgregaFilaEncabezado(c);
    if (!AgregaFilasTareas(c) || !AgregaFilasInsumos(c))
        return false;
    if (vb::sameText(c.TC, QStringLiteral("RM")) && esSi(Cfg(*c.s, QStringLiteral("RETAIL")))
        && !AgregaInsumosPendientesNP(c))
        return false;
    return AgregaOtrosConceptos(c) && AgregaFilaPieDePagina(c);
}

QLatin1String NombreColumna(Col c)
{
    static const char* const nombres[kColumnasAuxiliar] = {
        "TC",        "Usuario",   "Tipo",      "Seccion",   "IdComprobante", "IdComplemento", "Columna1",
        "Columna2",  "Columna3",  "Columna4",  "Columna5",  "Columna6",      "Columna7",      "Columna8",
        "Encabezado", "PieDePagina", "Columna9", "Columna10", "Columna11",   "Columna12",     "Columna13",
        "Columna14", "Columna15", "Columna16", "COLUMNA17", "CANTIDAD_ORIGEN", "IMPORTEENLETRAS",
    };
    return QLatin1String(nombres[static_cast<int>(c)]);
}

namespace {

// A text literal as SQLValue writes it: in apostrophes, the inner ones doubled.
// A row's literals are measured first and written in one pass into the room
// made for the whole statement: a batch holds some ten thousand of them.
struct Literal {
    QStringView texto;
    qsizetype comillas = 0;   // apostrophes inside, each written twice
    bool citado = true;       // false: written as it is (a number, NULL)

    Literal() = default;
    explicit Literal(const QString& t) : texto(t), comillas(t.contains(u'\'') ? t.count(u'\'') : 0) {}
    qsizetype largo() const { return citado ? texto.size() + comillas + 2 : texto.size(); }
    QChar* escribe(QChar* p) const
    {
        if (!citado) {
            std::memcpy(static_cast<void*>(p), texto.data(), static_cast<size_t>(texto.size()) * sizeof(QChar));
            return p + texto.size();
        }
        *p++ = u'\'';
        if (comillas == 0) {
            std::memcpy(static_cast<void*>(p), texto.data(), static_cast<size_t>(texto.size()) * sizeof(QChar));
            p += texto.size();
        } else {
            for (const QChar ch : texto) {
                *p++ = ch;
                if (ch == u'\'')
                    *p++ = ch;
            }
        }
        *p++ = u'\'';
        return p;
    }
};

// A number as SQLValue writes it with "@", made once for each type and value
// the voucher's rows hold.
const QString& literalNumero(LiteralesComunes& comunes, const Variant& v, QString& otro)
{
    quint64 bits = 0;
    switch (v.type()) {
    case platform::VarType::Integer:
    case platform::VarType::Long:
    case platform::VarType::Byte:
    case platform::VarType::LongLong: {
        const std::int64_t n = v.toInt64();
        std::memcpy(&bits, &n, sizeof bits);
        break;
    }
    case platform::VarType::Single:
    case platform::VarType::Double: {
        const double x = v.toDouble();
        std::memcpy(&bits, &x, sizeof bits);
        break;
    }
    case platform::VarType::Currency: {
        const std::int64_t n = v.toCurrency().raw();
        std::memcpy(&bits, &n, sizeof bits);
        break;
    }
    default:
        otro = DB_Dll::SQLValue(v, QStringLiteral("@"));
        return otro;
    }
    const std::pair<int, quint64> clave(static_cast<int>(v.type()), bits);
    auto it = comunes.Numeros.constFind(clave);
    if (it == comunes.Numeros.constEnd())
        it = comunes.Numeros.insert(clave, DB_Dll::SQLValue(v, QStringLiteral("@")));
    return *it;
}

void agregaTexto(QString& lote, const QString& t)
{
    const Literal l(t);
    const qsizetype inicio = lote.size();
    lote.resize(inicio + l.largo());
    l.escribe(lote.data() + inicio);
}

} // namespace

LiteralesComunes LiteralesDelComprobante(const CpteAuxiliar& c)
{
    LiteralesComunes l;
    if (c.ConEncabezado)
        l.Columnas += QStringLiteral(",Encabezado");
    l.Columnas += QStringLiteral(",IMPORTEENLETRAS) VALUES (");
    agregaTexto(l.Inicio, c.UsuarioAux);
    l.Inicio += QLatin1Char(',');
    agregaTexto(l.Inicio, c.TC);
    l.Inicio += QLatin1Char(',');
    agregaTexto(l.Inicio, c.IdComprobante());
    l.Inicio += QLatin1Char(',');
    l.Inicio += QString::number(c.IdComplemento);
    l.Inicio += QLatin1Char(',');
    l.FinalSinEncabezado += QLatin1Char(',');
    agregaTexto(l.FinalSinEncabezado, QLatin1Char(' ') + c.ImporteLetras);
    l.FinalSinEncabezado += QLatin1Char(')');
    if (c.ConEncabezado) {
        l.Final += QLatin1Char(',');
        agregaTexto(l.Final, c.Encabezado);
        l.Final += l.FinalSinEncabezado;
    } else {
        l.Final = l.FinalSinEncabezado;
    }
    return l;
}

void AgregaSentenciaFila(QString& lote, LiteralesComunes& comunes, const CpteAuxiliar& c, const FilaAuxiliar& f)
{
    // The header row carries the text as its own column; the others get the
    // voucher's when it is carried.
    bool encabezadoPropio = false;
    for (const ValorColumna& v : f.Columnas)
        encabezadoPropio = encabezadoPropio || v.Columna == Col::Encabezado;
    const bool conEncabezado = c.ConEncabezado && !encabezadoPropio;

    bool misma = comunes.UltimasColumnas.size() == f.Columnas.size() && !comunes.UltimaApertura.isEmpty();
    for (size_t i = 0; misma && i < f.Columnas.size(); ++i)
        misma = comunes.UltimasColumnas[i] == f.Columnas[i].Columna;
    if (!misma) {
        QString apertura = QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo");
        comunes.UltimasColumnas.clear();
        for (const ValorColumna& v : f.Columnas) {
            apertura += QLatin1Char(',');
            apertura += NombreColumna(v.Columna);
            comunes.UltimasColumnas.push_back(v.Columna);
        }
        // The header text's presence follows from the columns (its own or not).
        apertura += conEncabezado ? comunes.Columnas : QStringLiteral(",IMPORTEENLETRAS) VALUES (");
        apertura += comunes.Inicio;
        comunes.UltimaApertura = apertura;
    }
    const QString& final = conEncabezado ? comunes.Final : comunes.FinalSinEncabezado;

    // A row's values as their literals: texts in place, anything else as
    // SQLValue writes it for its class. A row has at most one value a column.
    constexpr size_t kEnPila = kColumnasAuxiliar + 1;
    const size_t n = f.Columnas.size() + 1;
    std::array<Literal, kEnPila> literalesEnPila;
    std::array<QString, kEnPila> otrosEnPila;
    std::vector<Literal> literalesEnMonton;
    std::vector<QString> otrosEnMonton;
    if (n > kEnPila) {
        literalesEnMonton.resize(n);
        otrosEnMonton.resize(n);
    }
    Literal* const literales = n > kEnPila ? literalesEnMonton.data() : literalesEnPila.data();
    QString* const otros = n > kEnPila ? otrosEnMonton.data() : otrosEnPila.data();

    qsizetype largo = comunes.UltimaApertura.size() + final.size();
    literales[0] = Literal(f.Tipo);
    largo += literales[0].largo();
    for (size_t i = 1; i < n; ++i) {
        const ValorColumna& v = f.Columnas[i - 1];
        if (v.Tipo == Clase::Texto && v.Valor.isString()) {
            literales[i] = Literal(v.Valor.stringRef());
        } else {
            if (v.Tipo == Clase::Numero)
                literales[i].texto = literalNumero(comunes, v.Valor, otros[i]);
            else
                literales[i].texto = otros[i] = DB_Dll::SQLValue(v.Valor, QStringLiteral("'"));
            literales[i].citado = false;
        }
        largo += 1 + literales[i].largo();
    }

    const qsizetype inicio = lote.size();
    lote.resize(inicio + largo);
    QChar* p = lote.data() + inicio;
    std::memcpy(static_cast<void*>(p), comunes.UltimaApertura.constData(),
                static_cast<size_t>(comunes.UltimaApertura.size()) * sizeof(QChar));
    p += comunes.UltimaApertura.size();
    p = literales[0].escribe(p);
    for (size_t i = 1; i < n; ++i) {
        *p++ = u',';
        p = literales[i].escribe(p);
    }
    std::memcpy(static_cast<void*>(p), final.constData(), static_cast<size_t>(final.size()) * sizeof(QChar));
}

void AgregaSentenciaFila(QString& lote, const CpteAuxiliar& c, const FilaAuxiliar& f)
{
    LiteralesComunes comunes = LiteralesDelComprobante(c);
    AgregaSentenciaFila(lote, comunes, c, f);
}

QString SentenciaFila(const CpteAuxiliar& c, const FilaAuxiliar& f)
{
    QString t;
    AgregaSentenciaFila(t, c, f);
    return t;
}

} // namespace ModGlobal::auxiliar
