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
#include "printing/auxiliar_error.h"
#include "session/configuracion.h"
#include "session/session_state.h"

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

// A forward-only, read-only query of the voucher's rows. A query the database
// refuses has been shown to the operator by the layer; the staging stops.
void abre(CpteAuxiliar& c, QString sql, platform::db::Recordset& rs)
{
    c.d->AbrirRecordset(sql, rs, &c.d->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() != ado::adStateOpen)
        throw ErrorInformado{};
}

// The fields of one query's rows by name, each name looked up once: the
// article loop reads twenty columns of every line.
class Lector {
public:
    explicit Lector(platform::db::Recordset& rs) : rs_(rs) {}
    Variant operator()(const QString& nombre)
    {
        auto it = indices_.constFind(nombre);
        if (it == indices_.constEnd()) {
            const int i = rs_.fieldIndex(nombre);
            if (i < 0)
                return rs_[nombre].Value();   // raises the layer's field-not-found error
            it = indices_.insert(nombre, i);
        }
        return rs_.Fields(*it).Value();
    }

private:
    platform::db::Recordset& rs_;
    QHash<QString, int> indices_;
};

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
QString fmtMoneda(const QString& valor)
{
    return FormateaNumero(valor, Variant(-1), false).toText();
}

// The same for an amount already read: the decimals FormateaNumero takes for
// -1 (counted once per voucher) and its rounding, without a text to parse.
class FormatoMoneda {
public:
    FormatoMoneda()
    {
        const QString cero = fmtMoneda(QStringLiteral("0"));
        const qsizetype sep = cero.indexOf(platform::LocaleProfile::current().decimalSeparator);
        decimales_ = sep < 0 ? 0 : static_cast<int>(cero.size() - sep - 1);
    }
    QString operator()(Currency v) const
    {
        return platform::LocaleProfile::current().formatAmount(v, decimales_, false,
                                                               platform::LocaleProfile::Rounding::HalfEven);
    }

private:
    int decimales_ = 2;
};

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

// The task note: the description alone, or an RTF note with the additional text.
QString notaTarea(const CpteAuxiliar& c, const QString& descripcion, const QString& adicional)
{
    if (util(c).LimpiarTexto(vb::Trim(adicional)).isEmpty())
        return descripcion;
    return QStringLiteral("{\\rtf1\\ansi\\deff0 ") + descripcion + QStringLiteral("\r\n") + QLatin1Char(' ') + adicional;
}

QString horas(const CpteAuxiliar& c, const Variant& minutos)
{
    if (vb::sameText(c.TC, QStringLiteral("OT")) && c.NoMostrarImportesEnOT)
        return vb::Space(6);
    std::int32_t h = 0, m = 0;
    return FormateaHora(minutos.isNullOrEmpty() ? Variant(QString()) : minutos, h, m, false).toText();
}

} // namespace

void CalculaImporteEnLetras(CpteAuxiliar& c)
{
    const CorvPrint2::Utiles& u = util(c);
    const QString codigo = u.SinNuloTexto(c.Moneda);
    QString palabra = QStringLiteral("Pesos");
    if (u.ValorMoneda(codigo) > Currency::fromInt(1)) {
        const QString clave = vb::Trim(u.FormatoCodigo(codigo, 2));
        palabra.clear();
        platform::db::Recordset rs;
        abre(c,
             QStringLiteral("SELECT Codigo, Descripcion FROM ta_monedas WHERE LTRIM(RTRIM(Codigo)) = '") + DB_Dll::SQLTexto(clave)
                 + QStringLiteral("'"),
             rs);
        if (!rs.Eof())
            palabra = texto(rs, QStringLiteral("Descripcion"));
    }
    const Currency importe = c.Importe.isNullOrEmpty() ? Currency() : c.Importe.toCurrency();
    const QString cifra =
        platform::LocaleProfile::current().formatAmount(importe, 4, false, platform::LocaleProfile::Rounding::HalfEven);
    c.ImporteLetras = ImporteEnLetras(cifra, std::nullopt, palabra, QStringLiteral("Centavos"));
}

void LeeEncabezado(CpteAuxiliar& c)
{
    platform::db::Recordset rs;
    abre(c, QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ ") + c.WhereCpte
                + QStringLiteral(" AND Tipo_Obs = 'EN' ORDER BY ID"),
         rs);
    c.Encabezado = rs.Eof() ? QStringLiteral(".") : texto(rs, QStringLiteral("Observacion"));
}

void AgregaTituloSeccion(CpteAuxiliar& c, const QString& TituloSeccion)
{
    const int mitad = c.LineasSeparacion / 2;
    int i = 0;
    do {
        if (i == mitad) {
            FilaAuxiliar f = fila(QStringLiteral("M"));
            f.texto(QStringLiteral("Seccion"), TituloSeccion);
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
    f.texto(QStringLiteral("Encabezado"), c.Encabezado);
    c.Filas.push_back(std::move(f));
}

void AgregaFilaPieDePagina(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return;
    platform::db::Recordset rs;
    abre(c, QStringLiteral("SELECT Observacion FROM V_MV_CPTE_Observ ") + c.WhereCpte
                + QStringLiteral(" AND (Tipo_Obs = 'PP') ORDER BY ID"),
         rs);
    if (rs.Eof())
        return;
    FilaAuxiliar f = fila(QString());
    f.texto(QStringLiteral("PieDePagina"), texto(rs, QStringLiteral("Observacion")));
    c.Filas.push_back(std::move(f));
}

void AgregaFilasTareas(CpteAuxiliar& c)
{
    const QString titulo =
        esPROT(c.TC) ? QStringLiteral("Detalles de Tareas a Realizar") : QStringLiteral("Detalles de Tareas Realizadas");
    const QString filtroTarea = c.IdTarea.isEmpty() ? QString()
                                                    : QStringLiteral(" and idtarea = '") + DB_Dll::SQLTexto(c.IdTarea)
                                                          + QStringLiteral("'");
    platform::db::Recordset rs;
    abre(c, QStringLiteral("SELECT * FROM V_MV_CPTETAREAS  ") + c.WhereCpte + filtroTarea + QStringLiteral(" ORDER BY ID "),
         rs);
    if (!rs.Eof()) {
        AgregaTituloSeccion(c, titulo);
        for (; !rs.Eof(); rs.MoveNext()) {
            FilaAuxiliar f = fila(QStringLiteral("TA"));
            f.texto(QStringLiteral("Columna1"), vb::Trim(texto(rs, QStringLiteral("IDTAREA"))));
            f.texto(QStringLiteral("Columna2"), notaTarea(c, vb::Trim(texto(rs, QStringLiteral("Descripcion"))),
                                                          texto(rs, QStringLiteral("descripcionadicional"))));
            f.texto(QStringLiteral("Columna3"), QStringLiteral(" "));
            f.texto(QStringLiteral("Columna4"), horas(c, campo(rs, QStringLiteral("Horas"))));
            f.texto(QStringLiteral("Columna5"), fmtMoneda(textoRegional(rs, QStringLiteral("ValorHora"))));
            f.texto(QStringLiteral("Columna6"), fmtMoneda(textoRegional(rs, QStringLiteral("Total"))));
            f.texto(QStringLiteral("Columna7"), fmtMoneda(textoRegional(rs, QStringLiteral("valorHora_S_Iva"))));
            c.Filas.push_back(std::move(f));
        }
        return;
    }
    if (c.IdTarea.isEmpty())
        return;
    // One task printed alone that the voucher holds no row for: its diary entries.
    platform::db::Recordset diario;
    abre(c, QStringLiteral("SELECT * FROM V_MV_DIARIOS ") + c.WhereCpte + filtroTarea + QStringLiteral(" ORDER BY ID "),
         diario);
    AgregaTituloSeccion(c, titulo);
    for (; !diario.Eof(); diario.MoveNext()) {
        FilaAuxiliar f = fila(QStringLiteral("TA"));
        f.texto(QStringLiteral("Columna1"), vb::Trim(texto(diario, QStringLiteral("IDTAREA"))));
        f.texto(QStringLiteral("Columna2"), notaTarea(c, vb::Trim(texto(diario, QStringLiteral("Descripcion"))),
                                                      texto(diario, QStringLiteral("Observaciones"))));
        f.texto(QStringLiteral("Columna3"), QStringLiteral(" "));
        f.texto(QStringLiteral("Columna4"), horas(c, campo(diario, QStringLiteral("Minutos"))));
        f.texto(QStringLiteral("Columna5"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna6"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna7"), QStringLiteral("0"));
        c.Filas.push_back(std::move(f));
    }
}

void AgregaFilasInsumos(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return;
    const CorvPrint2::Utiles& u = util(c);
    const bool maderera = c.s->configuracion().gMaderera;
    QString lotesComprobante;

    platform::db::Recordset rs;
    abre(c, QStringLiteral("SELECT ") + kColumnasLinea + QStringLiteral(", UD_PR, IMPORTE_UD FROM V_MV_CPTEINSUMOS ")
                + c.WhereCpte + QStringLiteral(" ORDER BY ID"),
         rs);
    if (!rs.Eof()) {
        AgregaTituloSeccion(c, esPROT(c.TC) ? QStringLiteral("Insumos - Materiales a Utilizar - Productos")
                                            : QStringLiteral("Insumos - Materiales Utilizados - Productos"));
        // The supplier's code of every article of the voucher, read at once;
        // the first article row of an id counts.
        QHash<QString, QString> codigosProveedor;
        if (!maderera) {
            platform::db::Recordset ar;
            abre(c,
                 QStringLiteral("SELECT IdArticulo, CodigoArtProveedor FROM V_MA_ARTICULOS WHERE IdArticulo IN "
                                "(SELECT IdArticulo FROM V_MV_CPTEINSUMOS ")
                     + c.WhereCpte + QStringLiteral(")"),
                 ar);
            for (; !ar.Eof(); ar.MoveNext()) {
                const QString clave = vb::UCase(vb::Trim(texto(ar, QStringLiteral("IdArticulo"))));
                if (!codigosProveedor.contains(clave))
                    codigosProveedor.insert(clave, vb::Trim(texto(ar, QStringLiteral("CodigoArtProveedor"))));
            }
        }
        const bool robaIva = esSi(Cfg(QStringLiteral("RobaIvaProforma")));
        const bool condicionIva1 = vb::Trim(c.CondicionIva.toText()) == QLatin1String("1");
        const QString separadorLotes(QChar(0xFF));

        const FormatoMoneda formato;
        Lector l(rs);
        const auto txt = [&l](const QString& nombre) { return l(nombre).toText(); };
        const auto regional = [&l](const QString& nombre) { return textoRegional(l(nombre)); };
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString idArticulo = txt(QStringLiteral("idArticulo"));
            const QString descripcion = vb::Trim(txt(QStringLiteral("Descripcion")));
            FilaAuxiliar f = fila(QStringLiteral("IN"));
            f.Columnas.reserve(21);
            f.texto(QStringLiteral("Columna1"), vb::Trim(idArticulo));
            f.texto(QStringLiteral("Columna2"), descripcion);
            f.texto(QStringLiteral("Columna3"), txt(QStringLiteral("IdUnidad")));
            f.texto(QStringLiteral("Columna4"), regional(QStringLiteral("Cantidad")));

            // A proforma stored without VAT shows its prices with it.
            Currency precio = moneda(c, l(QStringLiteral("Importe")));
            Currency total = moneda(c, l(QStringLiteral("Total")));
            const Currency sinIva = moneda(c, l(QStringLiteral("Importe_S_IVA")));
            const Variant alicIva = l(QStringLiteral("AlicIVA"));
            const Currency alicuota = moneda(c, alicIva);
            const QString tcLinea = vb::Trim(txt(QStringLiteral("TC")));
            if (robaIva
                && (vb::sameText(tcLinea, QStringLiteral("FP")) || vb::sameText(tcLinea, QStringLiteral("NCFP")))
                && condicionIva1 && precio == sinIva && alicuota > Currency()) {
                const Currency cien = Currency::fromInt(100);
                precio = precio + precio * alicuota / cien;
                total = total + total * alicuota / cien;
            }
            f.texto(QStringLiteral("Columna5"), formato(precio));
            f.texto(QStringLiteral("Columna6"), formato(total));
            f.texto(QStringLiteral("Columna7"), formato(sinIva));

            QString lotes = txt(QStringLiteral("Nro_Lote"));
            const QString series = txt(QStringLiteral("Nro_Serie"));
            QString loteLinea;
            if (vb::sameText(c.TC, QStringLiteral("nc")))
                loteLinea = u.QuitarCaracteres(lotes, separadorLotes, QStringLiteral("|"));
            else if (!lotes.isEmpty())
                loteLinea = Cuenta_Series_Lotes(lotes, series);
            loteLinea = vb::Trim(loteLinea);
            if (loteLinea.size() > 50)
                loteLinea = loteLinea.left(50);
            f.texto(QStringLiteral("Columna8"), loteLinea);
            lotesComprobante += QLatin1Char(' ') + loteLinea;

            f.texto(QStringLiteral("Columna9"),
                    series.isEmpty() ? QString() : u.LimpiarTexto(u.QuitarCaracteres(series, QStringLiteral("|"))));
            f.texto(QStringLiteral("Columna10"), regional(QStringLiteral("PorcDto")));
            f.texto(QStringLiteral("Columna11"), regional(QStringLiteral("Impuestos")));
            f.texto(QStringLiteral("Columna12"),
                    platform::number::cellText(u.ValorMoneda(txt(QStringLiteral("ControladoPor")))));
            f.texto(QStringLiteral("Columna13"), regional(QStringLiteral("CantidadUd")));
            f.texto(QStringLiteral("Columna14"), txt(QStringLiteral("IdUnidadBase")));
            f.texto(QStringLiteral("Columna15"), regional(QStringLiteral("Equiv_UDBase")));
            f.numero(QStringLiteral("CANTIDAD_ORIGEN"), u.SinNulo(l(QStringLiteral("CANTIDAD_ORIGEN"))));
            if (maderera) {
                f.texto(QStringLiteral("COLUMNA16"), l(QStringLiteral("Ud_Pr")));
                f.numero(QStringLiteral("COLUMNA17"), u.SinNulo(l(QStringLiteral("Importe_Ud"))));
            } else {
                f.numero(QStringLiteral("COLUMNA17"), u.SinNulo(alicIva));
                f.texto(QStringLiteral("Columna16"), u.CompletarDerecha(descripcion, 50));
                f.texto(QStringLiteral("PiedePagina"), codigosProveedor.value(vb::UCase(vb::Trim(idArticulo))));
            }
            c.Filas.push_back(std::move(f));
        }
    }
    AgregaFilaLotes(c, vb::Trim(lotesComprobante));
}

void AgregaFilaLotes(CpteAuxiliar& c, const QString& LotesComprobante)
{
    if (LotesComprobante.isEmpty())
        return;
    FilaAuxiliar f = fila(QStringLiteral("ZZ"));
    f.texto(QStringLiteral("SECCION"), LotesComprobante);
    c.Filas.push_back(std::move(f));
}

void AgregaInsumosPendientesNP(CpteAuxiliar& c)
{
    if (c.ComprobanteOrigen.isNullOrEmpty())
        return;
    if (!vb::sameText(vb::Trim(c.TcOrigen.toText()), QStringLiteral("NP")))
        return;
    const CorvPrint2::Utiles& u = util(c);
    platform::db::Recordset rs;
    abre(c,
         QStringLiteral("SELECT ") + kColumnasLinea
             + QStringLiteral(" FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE ='")
             + DB_Dll::SQLTexto(c.ComprobanteOrigen.toText()) + QStringLiteral("'  ORDER BY ID"),
         rs);
    if (rs.Eof())
        return;
    AgregaTituloSeccion(c, QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    QHash<QString, bool> pendientes;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString idComprobante = texto(rs, QStringLiteral("IdComprobante"));
        const QString idArticulo = texto(rs, QStringLiteral("idArticulo"));
        const QString clave = idComprobante + QChar(u'\x1f') + idArticulo;
        auto it = pendientes.find(clave);
        if (it == pendientes.end()) {
            platform::db::Recordset p;
            abre(c,
                 QStringLiteral("SELECT TOP 1 IDARTICULO FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND "
                                "IDCOMPROBANTE = '")
                     + DB_Dll::SQLTexto(idComprobante) + QStringLiteral("' AND IDARTICULO = '")
                     + DB_Dll::SQLTexto(idArticulo) + QStringLiteral("'"),
                 p);
            it = pendientes.insert(clave, !p.Eof());
        }
        if (!*it)
            continue;
        FilaAuxiliar f = fila(QStringLiteral("IN"));
        f.texto(QStringLiteral("Columna1"), vb::Trim(idArticulo));
        f.texto(QStringLiteral("Columna2"), vb::Trim(texto(rs, QStringLiteral("Descripcion"))));
        f.texto(QStringLiteral("Columna3"), texto(rs, QStringLiteral("IdUnidad")));
        f.texto(QStringLiteral("Columna4"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna5"), fmtMoneda(textoRegional(rs, QStringLiteral("Importe"))));
        f.texto(QStringLiteral("Columna6"), fmtMoneda(textoRegional(rs, QStringLiteral("Total"))));
        f.texto(QStringLiteral("Columna7"), fmtMoneda(textoRegional(rs, QStringLiteral("Importe_S_IVA"))));
        f.texto(QStringLiteral("Columna8"),
                vb::Trim(u.LimpiarTexto(u.QuitarCaracteres(texto(rs, QStringLiteral("Nro_Lote")), QStringLiteral("|")))));
        f.texto(QStringLiteral("Columna9"),
                u.LimpiarTexto(u.QuitarCaracteres(texto(rs, QStringLiteral("Nro_Serie")), QStringLiteral("|"))));
        f.texto(QStringLiteral("Columna10"), textoRegional(rs, QStringLiteral("PorcDto")));
        f.texto(QStringLiteral("Columna11"), textoRegional(rs, QStringLiteral("Impuestos")));
        f.texto(QStringLiteral("Columna12"),
                platform::number::cellText(u.ValorMoneda(texto(rs, QStringLiteral("ControladoPor")))));
        f.texto(QStringLiteral("Columna13"), textoRegional(rs, QStringLiteral("CantidadUd")));
        f.texto(QStringLiteral("Columna14"), texto(rs, QStringLiteral("IdUnidadBase")));
        f.texto(QStringLiteral("Columna15"), textoRegional(rs, QStringLiteral("Equiv_UDBase")));
        f.numero(QStringLiteral("CANTIDAD_ORIGEN"), u.SinNulo(campo(rs, QStringLiteral("Cantidad"))));
        c.Filas.push_back(std::move(f));
    }
}

void AgregaOtrosConceptos(CpteAuxiliar& c)
{
    if (!c.IdTarea.isEmpty())
        return;
    const CorvPrint2::Utiles& u = util(c);
    const bool blancoSiCero = esSi(Cfg(QStringLiteral("IgnoraImportesCeroEnOC")));
    platform::db::Recordset rs;
    abre(c, QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + c.WhereCpte + QStringLiteral(" AND Tipo_Obs = 'OC' ")
                + QStringLiteral(" ORDER BY ID"),
         rs);
    if (rs.Eof())
        return;
    AgregaTituloSeccion(c, QStringLiteral("Otros Conceptos - Observaciones - Comentarios"));
    const auto importe = [&](const Variant& v) {
        const QString t = textoRegional(v);
        if (blancoSiCero && u.ValorMoneda(t).isZero())
            return QString();
        return fmtMoneda(t);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString idComprobante = texto(rs, QStringLiteral("IdComprobante"));
        const bool letraA = vb::sameText(vb::Right(idComprobante, 1), QStringLiteral("A"));
        const Variant conIva = campo(rs, QStringLiteral("Importe"));
        const Variant sinIva = campo(rs, QStringLiteral("Importe_S_IVA"));
        FilaAuxiliar f = fila(QStringLiteral("OC"));
        f.texto(QStringLiteral("Columna1"), QString());
        f.texto(QStringLiteral("Columna2"), vb::Trim(texto(rs, QStringLiteral("Observacion"))));
        f.texto(QStringLiteral("Columna3"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna4"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna5"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna6"), importe(letraA ? sinIva : conIva));
        f.texto(QStringLiteral("Columna7"), importe(sinIva));
        f.texto(QStringLiteral("Columna8"), QStringLiteral("0"));
        f.texto(QStringLiteral("Columna12"), campo(rs, QStringLiteral("fechavj")));
        f.texto(QStringLiteral("Columna13"), campo(rs, QStringLiteral("NroViaje")));
        c.Filas.push_back(std::move(f));
    }
}

void ArmaFilasComprobante(CpteAuxiliar& c)
{
    c.Filas.clear();
    CalculaImporteEnLetras(c);
    c.ConEncabezado = c.IdTarea.isEmpty();
    if (c.ConEncabezado)
        LeeEncabezado(c);
    AgregaFilaEncabezado(c);
    AgregaFilasTareas(c);
    AgregaFilasInsumos(c);
    if (vb::sameText(c.TC, QStringLiteral("RM")) && esSi(Cfg(QStringLiteral("RETAIL"))))
        AgregaInsumosPendientesNP(c);
    AgregaOtrosConceptos(c);
    AgregaFilaPieDePagina(c);
}

namespace {

// A text literal as SQLValue writes it (apostrophes doubled), appended in place.
void agregaTexto(QString& lote, const QString& t)
{
    lote += QLatin1Char('\'');
    if (t.contains(QLatin1Char('\'')))
        lote += DB_Dll::SQLTexto(t);
    else
        lote += t;
    lote += QLatin1Char('\'');
}

void agregaValor(QString& lote, const ValorColumna& v)
{
    if (v.Tipo == Clase::Texto && v.Valor.isString())
        agregaTexto(lote, v.Valor.stringRef());
    else
        lote += DB_Dll::SQLValue(v.Valor, v.Tipo == Clase::Numero ? QStringLiteral("@") : QStringLiteral("'"));
}

} // namespace

void AgregaSentenciaFila(QString& lote, const CpteAuxiliar& c, const FilaAuxiliar& f)
{
    lote += QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo");
    bool encabezadoPropio = false;
    for (const ValorColumna& v : f.Columnas) {
        lote += QLatin1Char(',');
        lote += v.Columna;
        encabezadoPropio = encabezadoPropio || v.Columna.compare(QLatin1String("Encabezado"), Qt::CaseInsensitive) == 0;
    }
    const bool conEncabezado = c.ConEncabezado && !encabezadoPropio;
    if (conEncabezado)
        lote += QStringLiteral(",Encabezado");
    lote += QStringLiteral(",IMPORTEENLETRAS) VALUES (");
    agregaTexto(lote, c.UsuarioAux);
    lote += QLatin1Char(',');
    agregaTexto(lote, c.TC);
    lote += QLatin1Char(',');
    agregaTexto(lote, c.IdComprobante());
    lote += QLatin1Char(',');
    lote += QString::number(c.IdComplemento);
    lote += QLatin1Char(',');
    agregaTexto(lote, f.Tipo);
    for (const ValorColumna& v : f.Columnas) {
        lote += QLatin1Char(',');
        agregaValor(lote, v);
    }
    if (conEncabezado) {
        lote += QLatin1Char(',');
        agregaTexto(lote, c.Encabezado);
    }
    lote += QLatin1Char(',');
    agregaTexto(lote, QLatin1Char(' ') + c.ImporteLetras);
    lote += QLatin1Char(')');
}

QString SentenciaFila(const CpteAuxiliar& c, const FilaAuxiliar& f)
{
    QString t;
    AgregaSentenciaFila(t, c, f);
    return t;
}

} // namespace ModGlobal::auxiliar
