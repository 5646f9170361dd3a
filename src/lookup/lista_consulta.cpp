/*
 * Holds the rules of the lookup windows that need no window: readable column titles, the
 * statements of the F5 search, the stock level of a row, the quantity steps and the path of an
 * article's thumbnail. The functions take texts and values and return new ones, keep no state
 * between calls and never touch the database, so they can be called in any order. Both F5 searches
 * pass the typed text through TextoLiteralLike before it enters the SQL, and the quantity
 * functions read and write cell texts by the shared amount rules.
 */
#include "lookup/lista_consulta.h"

#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/win_path.h"

#include <QDir>

using platform::Currency;
using platform::Variant;

#include <QHash>
#include <QStringList>

namespace lista_consulta {

namespace {

bool contiene(const QString& s, QLatin1StringView parte)
{
    return s.contains(parte, Qt::CaseInsensitive);
}

// An empty value and one that cannot be converted both give nothing, so NivelStock can tell a
// missing amount from a real zero.
std::optional<Currency> importe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    try {
        return v.toCurrency();
    } catch (const platform::VbError&) {
        return std::nullopt;
    }
}

// The amount of a cell text, whichever decimal separator it was written with.
Currency importeCelda(const QString& celda)
{
    // A text that is not an amount counts as zero.
    return platform::number::parseCurrency(celda.trimmed()).value_or(Currency());
}

} // namespace

// Builds the title in two passes: the name is cut into words, then each word gets its accents or a
// capital. "RAZON_SOCIAL" gives "Razón Social" and "FechaDeAlta" gives "Fecha de Alta". "IDIOMA"
// is kept out of the key rule by its exclusions, and "ID_RUBRO" by its underscore, which gives "Id
// Rubro".
QString RotuloColumna(const QString& campo)
{
    const QString nombre = campo.trimmed();
    if (nombre.isEmpty())
        return nombre;
    // A key column ("IDARTICULO", "IdVendedor", "ID") is the record's code.
    if (nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
        || (nombre.size() > 2 && nombre.startsWith(QLatin1String("id"), Qt::CaseInsensitive) && !nombre.contains(u'_')
            && !nombre.startsWith(QLatin1String("idio"), Qt::CaseInsensitive)
            && !nombre.startsWith(QLatin1String("iden"), Qt::CaseInsensitive)))
        return QStringLiteral("Código");
    // Words: split at "_" and where a small letter meets a capital ("PuntoPedido").
    QStringList palabras;
    QString actual;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        const QChar c = nombre.at(i);
        if (c == u'_' || c == u' ') {
            if (!actual.isEmpty())
                palabras << actual;
            actual.clear();
            continue;
        }
        // Only a capital after a small letter starts a word, so a run of capitals stays whole:
        // "CodigoIVA" gives Codigo and IVA.
        if (c.isUpper() && !actual.isEmpty() && actual.back().isLower()) {
            palabras << actual;
            actual.clear();
        }
        actual += c;
    }
    if (!actual.isEmpty())
        palabras << actual;
    // The words the shop's columns spell without their accents, and the initials.
    static const QHash<QString, QString> propias{
        {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
        {QStringLiteral("razon"), QStringLiteral("Razón")},
        {QStringLiteral("codigo"), QStringLiteral("Código")},
        {QStringLiteral("telefono"), QStringLiteral("Teléfono")},
        {QStringLiteral("direccion"), QStringLiteral("Dirección")},
        {QStringLiteral("numero"), QStringLiteral("Número")},
        {QStringLiteral("categoria"), QStringLiteral("Categoría")},
        {QStringLiteral("deposito"), QStringLiteral("Depósito")},
        {QStringLiteral("cotizacion"), QStringLiteral("Cotización")},
        {QStringLiteral("condicion"), QStringLiteral("Condición")},
        {QStringLiteral("observaciones"), QStringLiteral("Observaciones")},
        {QStringLiteral("fantasia"), QStringLiteral("Fantasía")},
        {QStringLiteral("cuit"), QStringLiteral("CUIT")},
        {QStringLiteral("iva"), QStringLiteral("IVA")},
        {QStringLiteral("cp"), QStringLiteral("CP")},
    };
    QStringList rotulo;
    for (qsizetype i = 0; i < palabras.size(); ++i) {
        // The small-letter form makes the table match however the column is written. "y" and "de"
        // stay small only after the first word.
        const QString minusculas = palabras.at(i).toLower();
        if (const auto it = propias.constFind(minusculas); it != propias.constEnd())
            rotulo << it.value();
        else if (i > 0 && (minusculas == QLatin1String("y") || minusculas == QLatin1String("de")))
            rotulo << minusculas;
        else
            rotulo << minusculas.left(1).toUpper() + minusculas.mid(1);
    }
    return rotulo.join(u' ');
}

QString TablaDeSentencia(const QString& sql)
{
    const qsizetype desde = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (desde < 0)
        return {};
    // The search starts behind the blank that follows "from", otherwise that blank would end the
    // name at once. In "select * from T where" the word is at 9, the next blank from 14 on is at
    // 15, and the two characters from 13 trim to "T". When no blank follows, the rest of the text
    // is the name.
    const qsizetype hasta = sql.indexOf(u' ', desde + 5);
    return (hasta < 0 ? sql.mid(desde + 4) : sql.mid(desde + 4, hasta - desde - 4)).trimmed();
}

// Makes typed text match itself inside a quoted LIKE pattern: wildcards go into brackets and
// quotes are doubled. "50%_a'b" becomes "50[%][_]a''b". It works in one pass, so the brackets it
// adds are not escaped again; the caller adds the outer quotes and its own wildcards.
QString TextoLiteralLike(const QString& texto)
{
    QString t;
    t.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        if (c == u'[')
            t += QLatin1String("[[]");
        else if (c == u'%')
            t += QLatin1String("[%]");
        else if (c == u'_')
            t += QLatin1String("[_]");
        else if (c == u'\'')
            t += QLatin1String("''");
        else
            t += c;
    }
    return t;
}

// Cuts the statement into body and tail, puts the search condition between them and returns the
// pieces with the new statement. "SELECT * FROM T ORDER BY Nombre" searched for "ana lopez" in
// Nombre with usaLike gives the condition "Nombre like '%ana%lopez%'" before the ORDER BY. A sql
// with a tail supplies the body itself; without one, a body passed in from before is used.
BusquedaF5 NarrowF5(const QString& sql, const QString& cuerpoAnterior, const QString& campo, const QString& texto,
                    bool usaLike)
{
    BusquedaF5 r;
    r.cuerpo = cuerpoAnterior.isEmpty() ? sql : cuerpoAnterior;
    if (contiene(sql, QLatin1String("order"))) {
        const qsizetype p = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            r.cola = sql.mid(p);
            r.cuerpo = sql.left(p);
        }
    }
    // A GROUP BY before an ORDER BY takes both into the tail.
    const qsizetype g = sql.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (g >= 0) {
        const QString t = sql.mid(g);
        if (!t.trimmed().isEmpty())
            r.cola = t;
        r.cuerpo = sql.left(g);
    }

    // The column is qualified with its table, since a bare name would be ambiguous if joined
    // tables share it. When both tables appear, v_ma_articulos wins.
    QString prefijo;
    if (contiene(r.cuerpo, QLatin1String("stk_ma_articulos.")))
        prefijo = QStringLiteral("stk_ma_articulos.");
    if (contiene(r.cuerpo, QLatin1String("v_ma_articulos.")))
        prefijo = QStringLiteral("v_ma_articulos.");
    const QString conector = contiene(sql, QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");

    QString condicion;
    // In both modes the text is escaped before its wildcard turns into "%"; the other way round,
    // the new "%" would be escaped too and match only a percent sign.
    if (usaLike) {
        r.textoCaja = texto;
        // The blanks the operator types are the one wildcard of this search.
        const QString patron = TextoLiteralLike(texto).replace(u' ', u'%');
        condicion = prefijo + campo + QStringLiteral(" like '%") + patron + QStringLiteral("%' ");
    } else {
        r.textoCaja = QString(texto).replace(u'*', u'%');
        // "*" is the wildcard the operator types on purpose; a typed "%" is matched as a percent sign.
        const QString patron = TextoLiteralLike(texto).replace(u'*', u'%');
        // No "%" stands in front, so the column must begin with the text: "ca*ro" gives 'ca%ro%'.
        condicion = prefijo + campo + QStringLiteral(" like '") + patron + QStringLiteral("%' ");
    }
    r.sql = r.cuerpo + conector + condicion + r.cola;
    return r;
}

// A simpler search than NarrowF5: the column is fixed, the text may stand anywhere in it, typed
// blanks stay blanks, and only an ORDER BY is moved behind the condition.
QString NarrowF5Arbol(const QString& sql, const QString& texto)
{
    QString cuerpo = sql;
    QString cola;
    if (contiene(sql, QLatin1String("order"))) {
        const qsizetype p = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            cola = sql.mid(p);
            cuerpo = sql.left(p);
        }
    }
    const QString conector = contiene(sql, QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    return cuerpo + conector + QStringLiteral("Descripcion") + QStringLiteral(" like '%") + TextoLiteralLike(texto)
           + QStringLiteral("%' ") + cola;
}

// With order point 0 and stock 5 the level is 1; with 10 and 15 it is 2; with 10 and 4 it is 3.
// The remaining cases, such as stock equal to the order point or both zero, give 4. If either
// amount is missing or unreadable there is no level.
std::optional<int> NivelStock(const Variant& puntoPedido, const Variant& stock)
{
    const auto p = importe(puntoPedido);
    const auto s = importe(stock);
    if (!p || !s)
        return std::nullopt;
    const Currency cero;
    if (*p == cero && *s > cero)
        return 1;
    if (*p > cero && *s > *p)
        return 2;
    if (*p > cero && *s < *p)
        return 3;
    return 4;
}

QString CantidadIngresada(const QString& respuesta)
{
    // A zero or a text without a leading number gives this fixed text, with a point whatever the
    // locale profile says.
    if (platform::vb::Val(respuesta) == 0)
        return QStringLiteral("0.00");
    const auto& perfil = platform::LocaleProfile::current();
    return perfil.formatAmount(importeCelda(respuesta), 2, false, platform::LocaleProfile::Rounding::HalfAwayFromZero);
}

QString CantidadMas(const QString& celda)
{
    // An unreadable cell counts as zero, so adding one makes it 1, written with one decimal.
    const auto& perfil = platform::LocaleProfile::current();
    return perfil.formatAmount(importeCelda(celda) + Currency::fromInt(1), 1, false,
                               platform::LocaleProfile::Rounding::HalfAwayFromZero);
}

std::optional<QString> CantidadMenos(const QString& celda)
{
    const Currency resto = importeCelda(celda) - Currency::fromInt(1);
    // A quantity never drops to zero or below: 3 becomes 2, but 1 gives no value, and the caller
    // has to handle that case.
    if (resto <= Currency())
        return std::nullopt;
    return platform::LocaleProfile::current().formatAmount(resto, 1, false,
                                                           platform::LocaleProfile::Rounding::HalfAwayFromZero);
}

QString TituloCantidad()
{
    return QStringLiteral("**Cantidad**");
}

QString RutaMiniatura(const QString& carpetaPrograma, const QString& carpetaImagenes, const QString& sufijo,
                      const QString& idArticulo)
{
    // The code becomes a file name, so an empty one, or one with a separator, a colon, a null
    // character or "..", gives an empty path.
    const QString id = idArticulo.trimmed();
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id.contains(u':') || id.contains(QChar())
        || id.contains(QLatin1String("..")))
        return {};
    // The picture folder is joined as configured (the suite writes it with backslashes);
    // an absolute one (a drive, a network share, a folder of this machine) stands
    // alone, as the registration form that writes the thumbnails takes it.
    const bool absoluta = carpetaImagenes.startsWith(u'/') || carpetaImagenes.startsWith(QLatin1String("\\\\"))
                          || (carpetaImagenes.size() >= 2 && carpetaImagenes[1] == u':');
    QString carpeta = absoluta ? QString() : carpetaPrograma;
    if (!carpeta.isEmpty() && !carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\'))
        carpeta += u'/';
    // "thumbs" is joined without a separator, so the configured folder must bring its own at the
    // end. With program folder "C:/app", picture folder "\fotos\", no suffix and article A1, the
    // text is "C:/app/\fotos\thumbs"; turning the backslashes and cleaning the doubled slash gives
    // "C:/app/fotos/thumbs/A1.bmp".
    carpeta += carpetaImagenes + QStringLiteral("thumbs") + sufijo;
    if (absoluta)
        return QDir(platform::os::WinPath(carpeta)).filePath(id + QStringLiteral(".bmp"));
    carpeta.replace(u'\\', u'/');
    return QDir(QDir::cleanPath(carpeta)).filePath(id + QStringLiteral(".bmp"));
}

} // namespace lista_consulta
