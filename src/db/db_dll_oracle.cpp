// The Oracle dialect: the system writes its SQL for SQL Server, and on an
// Oracle connection these members rewrite each text by fixed textual rules and
// run batches statement by statement. The rules assume the system's own way of
// writing SQL (upper-case keywords, blanks around table names, style 103 for
// dates); they are replacements, not a parser.

#include "db/db_dll.h"

#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/connection_string.h"

#include <limits>

using platform::VbError;
namespace vb = platform::vb;
namespace hr = platform::db::hr;
using vb::Compare;

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The workstation's date recognition for a quoted literal: the day-first form
// with or without time, and the ISO forms. Digits alone (account codes such as
// 11020301) and a time alone are no date here.
bool esFecha(const QString& texto, QDateTime& fecha)
{
    using Form = platform::dates::DateText::Form;
    const platform::dates::DateText d = platform::dates::parseDateText(texto);
    if (!d.ok() || !(d.form == Form::DayMonthYear || d.form == Form::IsoT || d.form == Form::IsoBlank))
        return false;
    fecha = QDateTime(d.date, d.time);
    return true;
}

// Row limit: "TOP n" becomes a ROWNUM condition after the body, with the
// grouping or ordering tail moved behind it. Positions are taken on the text
// as it came in.
QString limiteDeFilas(const QString& t)
{
    const int p = vb::InStr(t, QStringLiteral("top"), Compare::Text);
    const QString prefijo = vb::Left(t, p - 1);
    const QString resto = vb::Trim(vb::Mid(t, p + 3));
    const int blanco = vb::InStr(resto, QStringLiteral(" "));
    const QString cantidad = vb::Left(resto, blanco - 1);
    QString cuerpo = vb::Mid(resto, blanco + 1);

    QString grupo, orden;
    if (const int g = vb::InStr(t, QStringLiteral(" GROUP BY "), Compare::Text); g > 0)
        grupo = vb::Mid(t, g);
    else if (const int o = vb::InStr(t, QStringLiteral("ORDER BY "), Compare::Text); o > 0)
        orden = vb::Mid(t, o);
    const QString condicion = (t.contains(QLatin1String(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ")
                                                                        : QStringLiteral(" WHERE ROWNUM <= "))
                              + cantidad;
    for (const QString& cola : {grupo, orden}) {
        const QString c = vb::Trim(cola);
        if (!c.isEmpty())
            cuerpo.replace(c, QStringLiteral(" "), CI);
    }
    return prefijo + QStringLiteral(" ") + cuerpo + QStringLiteral(" ") + condicion + QStringLiteral(" ") + grupo
           + QStringLiteral(" ") + orden;
}

// Quoted literals that are dates become TO_DATE calls. An apostrophe without
// its pair raises error 5 and reaches the caller.
void fechasLiterales(QString& t)
{
    const QString copia = t;
    int desde = 1;
    for (;;) {
        const int abre = vb::InStr(desde, copia, QStringLiteral("'"));
        if (abre == 0)
            break;
        const int cierra = vb::InStr(abre + 1, copia, QStringLiteral("'"));
        const QString dentro = vb::Mid(copia, abre + 1, cierra - abre - 1);
        QDateTime fecha;
        if (esFecha(dentro, fecha))
            t.replace(QStringLiteral("'") + dentro + QStringLiteral("'"),
                      QStringLiteral("TO_DATE('") + platform::dates::format(fecha, QStringLiteral("DD/MM/YYYY"))
                          + QStringLiteral("','DD/MM/YYYY')"),
                      CI);
        desde = cierra + 1;
    }
    while (t.contains(QLatin1String("TO_DATE(TO_DATE("), CI)) {
        t.replace(QLatin1String("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("), CI);
        t.replace(QLatin1String("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"), CI);
    }
}

// Style 103 of a conversion to text becomes the pattern of TO_CHAR.
void estilo103(QString& t)
{
    int desde = 1;
    for (;;) {
        const int p = vb::InStr(desde, t, QStringLiteral("103"));
        if (p == 0)
            break;
        const int parentesis = vb::InStrRev(t, QStringLiteral("("), p);
        if (parentesis >= 8 && vb::sameText(vb::Mid(t, parentesis - 7, 8), QStringLiteral("TO_CHAR(")))
            t = vb::Left(t, p - 1) + QStringLiteral("'DD/MM/YYYY'") + vb::Mid(t, p + 3);
        desde = p + 3;
    }
}

// The first position at or after `desde` where a batch keyword occurs, 0 when none does.
int proximaPalabraClave(const QString& t, int desde)
{
    static const char* const claves[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                         "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST",
                                         "GRANT "};
    int menor = 0;
    for (const char* c : claves) {
        const int p = vb::InStr(desde, t, QString::fromLatin1(c), Compare::Text);
        if (p > 0 && (menor == 0 || p < menor))
            menor = p;
    }
    return menor;
}

// Transactions travel as the connection's transaction statements, which every
// provider of the layer takes.
void transaccion(platform::db::Connection& cn, const QString& sentencia)
{
    const platform::db::ExecResult r = cn.Execute(sentencia);
    if (!r.ok && cn.errors().Count() > 0)
        platform::db::raiseFirstError(cn.errors(), QStringLiteral("DB_Dll"));
}

} // namespace

bool DB_Dll::nombraOracle(const QString& cadena, int desde)
{
    return cadena.indexOf(QLatin1String("ORACLE"), desde, CI) >= 0;
}

QString DB_Dll::ORACLE_Dicc(const QString& Valor) const
{
    if (!nombraOracle(gConnString))
        return Valor;
    static const CorvPrint2::Utiles utiles;
    if (utiles.CantidadPalabras(Valor) < 2)
        return vb::sameText(Valor, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : Valor;

    QString t = Valor;
    if (t.contains(QLatin1String("top "), CI))
        t = limiteDeFilas(t);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        t.replace(QLatin1String(len), QStringLiteral(" LENGTH("), CI);
    t.replace(u'[', u'"');
    t.replace(u']', u'"');
    fechasLiterales(t);
    t.replace(QLatin1String("Charindex"), QStringLiteral("InStr"), CI);
    t.replace(QLatin1String("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("), CI);
    t.replace(QLatin1String("CONVERT(INT,"), QStringLiteral("TO_NUMBER("), CI);
    if (const int w = vb::InStr(t, QStringLiteral("WHERE "), Compare::Text); w > 0) {
        QString cola = vb::Mid(t, w);
        cola.replace(QLatin1String("= ''"), QStringLiteral(" IS NULL "), CI);
        cola.replace(QLatin1String("=''"), QStringLiteral(" IS NULL "), CI);
        t = vb::Left(t, w - 1) + cola;
    }
    estilo103(t);
    t.replace(QLatin1String("SUBSTRING("), QStringLiteral("SUBSTR("), CI);
    t.replace(QLatin1String("ISNULL("), QStringLiteral("NVL("), CI);
    return t;
}

QString DB_Dll::DescartaSentenciaOracle(QString& s)
{
    if (s.contains(QLatin1String("SET NOCOUNT"), CI))
        return QString();
    if (s.contains(QLatin1String("IF NOT EXIST"), CI)) {
        s.clear();
        return QString();
    }
    return s;
}

QString DB_Dll::EjecutaLoteOracle(QString& SentenciaSQL, long& RecordsAffected)
{
    // No error trap: the first failing statement stops the batch and reaches the caller; a
    // transaction begun before it stays open until the caller rolls it back.
    SentenciaSQL = normalizaLoteOracle(SentenciaSQL);
    for (;;) {
        const int inicio = proximaPalabraClave(SentenciaSQL, 1);
        if (inicio == 0)
            break;
        const int siguiente = proximaPalabraClave(SentenciaSQL, inicio + 1);
        const int fin = siguiente > 0 ? siguiente - 1 : vb::Len(SentenciaSQL);
        // Line feeds stay in a batch after its normalisation; they do not belong to the statement.
        QString sentencia = vb::Mid(SentenciaSQL, inicio, fin - inicio + 1).trimmed();
        SentenciaSQL = vb::Mid(SentenciaSQL, fin + 1);

        if (vb::sameText(sentencia, QStringLiteral("SET TRANSACTION"))) {
            transaccion(gCnn, QStringLiteral("BEGIN TRANSACTION"));
        } else if (vb::sameText(sentencia, QStringLiteral("COMMIT"))) {
            transaccion(gCnn, QStringLiteral("COMMIT TRANSACTION"));
        } else if (vb::sameText(sentencia, QStringLiteral("ROLLBACK"))) {
            transaccion(gCnn, QStringLiteral("ROLLBACK TRANSACTION"));
        } else {
            sentencia = ORACLE_Dicc(sentencia);
            if (vb::Trim(DescartaSentenciaOracle(sentencia)).isEmpty())
                continue;
            const platform::db::ExecResult r = gCnn.Execute(sentencia);
            if (!r.ok)
                platform::db::raiseFirstError(gCnn.errors(), QStringLiteral("DB_Dll"));
            RecordsAffected += r.recordsAffected;
        }
    }
    if (gCnn.errors().Count() == 1 && gCnn.errors().Item(0).Number == 0x40EC9)
        gCnn.errors().Clear();
    return QString();
}

QString DB_Dll::normalizaLoteOracle(const QString& lote)
{
    static const struct { const char* de; const char* a; } pasos[] = {
        {"SET NOCOUNT ON", ""},
        {"SET NOCOUNT OFF", ""},
        {" GO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},
        {"\r", " "},
        {"\r\n", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"},
        {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},
        {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"},
    };
    QString t = lote;
    for (const auto& p : pasos)
        t.replace(QLatin1String(p.de), QLatin1String(p.a), CI);
    return t;
}

// ---- Oracle connections

QString DB_Dll::cadenaODBCOracle(const QString& cadena)
{
    const auto cs = platform::db::ConnectionString::parse(cadena);
    if (!cs.provider().trimmed().startsWith(QLatin1String("OraOLEDB"), CI))
        return cadena;
    // The data source is an ODBC data source of that name, defined with an Oracle driver. The
    // platform key keeps the connection's string naming Oracle, which selects the dialect; the
    // ODBC provider passes it over.
    const auto q = &platform::db::ConnectionString::quoteValue;
    return QStringLiteral("Provider=MSDASQL;DSN=") + q(cs.server()) + QStringLiteral(";UId=") + q(cs.user())
           + QStringLiteral(";Pwd=") + q(cs.password()) + QStringLiteral(";Plataforma=ORACLE;");
}

void DB_Dll::abreConexion(const QString& cadena, const QString& usuario, const QString& clave)
{
    const QString odbc = cadenaODBCOracle(cadena);
    if (!nombraOracle(odbc)) {
        preparaAvisoMantenimiento();
        gCnn.Open(odbc, usuario, clave);
        return;
    }
    const auto cs = platform::db::ConnectionString::parse(odbc);
    const QString texto =
        QStringLiteral("No se puede abrir la conexión con Oracle: en este equipo no hay un controlador ODBC de "
                       "Oracle con el origen de datos '%1'. Instale el controlador ODBC de Oracle y defina ese "
                       "origen de datos.")
            .arg(cs.value(QStringLiteral("DSN")).isEmpty() ? cs.server() : cs.value(QStringLiteral("DSN")));
    const auto sinControlador = [&] {
        gCnn.errors().replace({platform::db::layerError(hr::Fail, texto)});
        return VbError(hr::Fail, texto, QStringLiteral("DB_Dll"));
    };
    if (!platform::db::makeRegisteredProvider(cs)) {
        gCnn.setConnectionString(odbc);
        throw sinControlador();
    }
    try {
        gCnn.Open(odbc, usuario, clave);
    } catch (const VbError&) {
        // The driver manager's own errors (IM…) mean no driver or no data source; the errors
        // of a driver that answered (a wrong password, a server down) stay as they came.
        if (gCnn.errors().Count() > 0 && gCnn.errors().Item(0).SQLState.startsWith(QLatin1String("IM")))
            throw sinControlador();
        throw;
    }
}
