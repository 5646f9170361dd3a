/*
 * Loads text files into tables of the embedded SQLite database, replacing the former rows. A load
 * turns the table's columns into a list of field kinds, builds one INSERT from that list and runs
 * it once per record. The column list ties the steps together: its order is the order of the
 * fields in a record, and the statement builder and the record reader must skip the same columns
 * to agree on parameter numbers. DELETE, inserts and COMMIT share one transaction per table, so a
 * bad field or a refused row brings the old rows back. The batch entry point runs tables one after
 * another, each on its own, and then refreshes the planner statistics.
 */
#include "sync/carga_tablas.h"

#include "platform/basic/cp1252.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_provider.h"
#include "platform/db/sqlite_statement_util.h"
#include "platform/os/win_path.h"
#include "sync/archivos_recepcion.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace sincro {

namespace {

namespace dl = platform::db::dialect;

// Decides how a field's bytes are checked and bound. Texto is the one kind whose content is never
// refused by the reader; the others fail the record when the text does not parse.
enum class ClaseCampoCarga { Texto, Entero, Decimal, Flotante, Bit, Fecha };

// One entry per field expected in a record, at the same position. An identity column stays in the
// list although it is not inserted, because its field still takes a place in the file.
struct ColumnaCarga {
    QString nombre;
    ClaseCampoCarga clase = ClaseCampoCarga::Texto;
    double potenciaEscala = 1;   // Decimal: 10^scale
    bool identidad = false;
    bool generada = false;
    QString defecto;             // the column's default expression, empty when none
};


// Types not named here fall to Texto, so their fields are bound as they come and any further check
// is left to the engine.
ClaseCampoCarga claseDeColumnaCarga(const dl::ColumnType& t)
{
    switch (t.base) {
    case dl::BaseType::Int: case dl::BaseType::SmallInt: case dl::BaseType::TinyInt: case dl::BaseType::BigInt:
        return ClaseCampoCarga::Entero;
    case dl::BaseType::Bit:
        return ClaseCampoCarga::Bit;
    case dl::BaseType::Money: case dl::BaseType::SmallMoney: case dl::BaseType::Decimal:
        return ClaseCampoCarga::Decimal;
    case dl::BaseType::Float: case dl::BaseType::Real:
        return ClaseCampoCarga::Flotante;
    case dl::BaseType::DateTime: case dl::BaseType::SmallDateTime:
        return ClaseCampoCarga::Fecha;
    default:
        return ClaseCampoCarga::Texto;
    }
}

// The columns of the table as the file gives them, with what each takes.
bool columnasDeCarga(platform::db::SqliteProvider& prov, const QString& tabla, QString& nombreReal,
                     std::vector<ColumnaCarga>& columnas, QString& error)
{
    const dl::TableInfo* info = prov.catalogue().find(tabla);
    if (!info || info->isView) {
        error = QStringLiteral("La tabla %1 no existe en la base de datos.").arg(tabla);
        return false;
    }
    nombreReal = info->name;
    QHash<QString, QString> defectos;
    QHash<QString, bool> generadas;
    sqlite3_stmt* st = nullptr;
    // table_xinfo is used because table_info leaves generated columns out. In its rows, column 1
    // is the name, 4 the default expression and 6 the hidden flag.
    const QByteArray q = ("PRAGMA table_xinfo(" + platform::db::sqlite_util::quoteName(info->name) + ")").toUtf8();
    if (sqlite3_prepare_v2(prov.handle(), q.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toUpper();
            if (sqlite3_column_type(st, 4) != SQLITE_NULL)
                defectos.insert(n, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))));
            // SQLite reports 2 for a virtual generated column and 3 for a stored one.
            generadas.insert(n, sqlite3_column_int(st, 6) >= 2);
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare can pass through here too.
    sqlite3_finalize(st);
    columnas.clear();
    for (const dl::Column& c : info->columns) {
        ColumnaCarga col;
        col.nombre = c.name;
        col.clase = claseDeColumnaCarga(c.type);
        // With a scale of 2 the factor is 100: 12.346 becomes 1234.6, rounds to 1235 and is stored
        // as 12.35. A type that is not money-like gets 10^0 = 1.
        col.potenciaEscala = std::pow(10.0, c.type.isMoneyLike() ? c.type.moneyScale() : 0);
        col.identidad = c.type.identity;
        col.generada = generadas.value(c.name.toUpper(), false);
        col.defecto = defectos.value(c.name.toUpper());
        // SQLite refuses a value for a generated column, so it is left out of the list, and the
        // file is expected to have no field for it.
        if (!col.generada)
            columnas.push_back(col);
    }
    return true;
}

// For an identity column id, then nombre, then precio with default 0, the text ends in
// (nombre,precio) VALUES (?1,COALESCE(?2, 0)). The default is pasted as SQL because it is an
// expression, not a value.
QByteArray sentenciaDeCarga(const QString& tabla, const std::vector<ColumnaCarga>& columnas)
{
    QStringList nombres, valores;
    int n = 0;
    for (const ColumnaCarga& c : columnas) {
        if (c.identidad)
            continue;
        // Counts written columns only. The reader numbers its parameters by the same rule, and a
        // change in one without the other would put values in the wrong columns.
        ++n;
        nombres << platform::db::sqlite_util::quoteName(c.nombre);
        // An empty field takes the column's default, as BULK INSERT gives it.
        valores << (c.defecto.isEmpty() ? QStringLiteral("?%1").arg(n)
                                        : QStringLiteral("COALESCE(?%1, %2)").arg(n).arg(c.defecto));
    }
    return ("INSERT INTO " + platform::db::sqlite_util::quoteName(tabla) + " (" + nombres.join(QLatin1Char(',')) + ") VALUES ("
            + valores.join(QLatin1Char(',')) + ")")
        .toUtf8();
}

// Returns a view on the caller's bytes, with no copy, so it lasts as long as they do. A field of
// blanks alone gives an empty view, which the number and date parsers refuse. Text fields do not
// pass through here and keep their blanks.
std::string_view sinBlancosCarga(const char* p, std::size_t n)
{
    std::size_t a = 0;
    while (a < n && (p[a] == ' ' || p[a] == '\t'))
        ++a;
    while (n > a && (p[n - 1] == ' ' || p[n - 1] == '\t'))
        --n;
    return {p + a, n - a};
}

bool enteroDeCampo(std::string_view s, std::int64_t& v)
{
    // std::from_chars takes a minus sign but not a plus, so a leading one is dropped first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The parse must end at the last byte, so "12a" is refused instead of read as 12. A number
    // beyond 64 bits fails through the error code.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool realDeCampo(std::string_view s, double& v)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    // from_chars ignores the locale: the separator is a point whatever the system's settings, and
    // "12,5" stops at the comma and is refused. It would also accept "inf" and "nan", which the
    // isfinite test turns away.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed | std::chars_format::scientific);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool digitosCarga(std::string_view s, std::size_t pos, std::size_t n, int& v)
{
    // This length check lets callers ask for digits past the end of the text and simply get false.
    if (pos + n > s.size())
        return false;
    v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}

// "yyyy-mm-dd[ hh:mm[:ss[.f…]]]" to the stored form "yyyy-mm-dd hh:mm:ss.fff".
bool fechaDeCampo(std::string_view s, char (&salida)[24])
{
    // The time parts start at zero, so a plain "2024-03-05" is stored as "2024-03-05
    // 00:00:00.000".
    int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
    // The order of the tests matters: the size is checked before s[4] and s[7] are read.
    if (!digitosCarga(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digitosCarga(s, 5, 2, mo) || s[7] != '-'
        || !digitosCarga(s, 8, 2, d))
        return false;
    std::size_t p = 10;
    if (p < s.size()) {
        // With p at 10, the hour is at 11, the colon at 13 and the minutes at 14, so at least 16
        // characters are needed. An hour without minutes is refused.
        if ((s[p] != ' ' && s[p] != 'T') || !digitosCarga(s, p + 1, 2, h) || s.size() < p + 6 || s[p + 3] != ':'
            || !digitosCarga(s, p + 4, 2, mi))
            return false;
        p += 6;
        if (p < s.size()) {
            if (s[p] != ':' || !digitosCarga(s, p + 1, 2, se))
                return false;
            p += 3;
            if (p < s.size()) {
                if (s[p] != '.')
                    return false;
                // Up to three decimals count as milliseconds. Further digits are checked but cut
                // off, not rounded: ".1239" gives 123.
                const std::size_t n = std::min<std::size_t>(3, s.size() - p - 1);
                if (n == 0 || !digitosCarga(s, p + 1, n, ms))
                    return false;
                for (std::size_t i = p + 1 + n; i < s.size(); ++i)
                    if (s[i] < '0' || s[i] > '9')
                        return false;
                // Short fractions are scaled up: ".5" is read as 5 and becomes 500 after two
                // turns.
                for (std::size_t i = n; i < 3; ++i)
                    ms *= 10;
            }
        }
    }
    // The digits alone do not make a date: 2023-02-29 passes the parse and is refused here.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || se > 59)
        return false;
    // The result is exactly 23 characters plus the terminator, which fills the buffer; the caller
    // binds those 23.
    std::snprintf(salida, sizeof salida, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, se, ms);
    return true;
}

// Windows-1252 bytes to UTF-8.
void utf8DeAnsi(const char* p, std::size_t n, std::string& salida)
{
    // The caller hands in the same string for record after record, so it has to be emptied first.
    salida.clear();
    salida.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            salida.push_back(char(b));
            continue;
        }
        // Two or three bytes cover every 16-bit character that comes from a single byte. ñ (0xF1,
        // U+00F1) becomes C3 B1, and € (0x80, U+20AC) becomes E2 82 AC.
        const char16_t c = platform::cp1252::toChar(b).unicode();
        if (c < 0x800) {
            salida.push_back(char(0xC0 | (c >> 6)));
            salida.push_back(char(0x80 | (c & 0x3F)));
        } else {
            salida.push_back(char(0xE0 | (c >> 12)));
            salida.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            salida.push_back(char(0x80 | (c & 0x3F)));
        }
    }
}

// ASCII bytes are the same in Windows-1252 and UTF-8, so text that passes this test can be bound
// straight from the file's memory.
bool soloAscii(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// Decodes a refused field for the error message, where the operator should see it as the file has
// it.
QString textoCampoCarga(const char* p, std::size_t n)
{
    return platform::cp1252::decode(QByteArray(p, qsizetype(n)));
}

// Inserts every record of the file; false with the reason at the first one refused.
bool insertaRegistrosCarga(sqlite3* db, sqlite3_stmt* st, const std::vector<ColumnaCarga>& columnas, const char* datos,
                           std::size_t largo, const QString& nombreArchivo, qint64& filas, QString& error)
{
    const std::size_t ncol = columnas.size();
    std::vector<std::pair<const char*, std::size_t>> campos;
    campos.reserve(ncol + 1);
    // One buffer per column, because SQLite keeps the pointer until the row is stepped: a shared
    // one would be overwritten by the next converted field. The vector is not resized afterwards,
    // so the strings stay in place.
    std::vector<std::string> buffers(ncol);
    const char* p = datos;
    const char* fin = datos + largo;
    qint64 linea = 0;
    while (p < fin) {
        // The data has a length and no terminator, so the searches are bounded by the end. A last
        // record without a line feed is still read.
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(fin - p)));
        const char* finLinea = nl ? nl : fin;
        const char* siguiente = nl ? nl + 1 : fin;
        if (finLinea > p && finLinea[-1] == '\r')
            --finLinea;
        ++linea;
        // An empty line that closes the file is ignored. One in the middle counts as a single
        // empty field and fails the count below when the table has more columns.
        if (finLinea == p && siguiente == fin)
            break;   // the end of the last record
        campos.clear();
        const char* c = p;
        // Splits the record without copying. "12+¦A+B+¦" gives three fields: "12", "A+B" and an
        // empty one.
        for (;;) {
            const char* mas = c;
            const char* sep = nullptr;
            while (mas < finLinea) {
                mas = static_cast<const char*>(std::memchr(mas, '+', std::size_t(finLinea - mas)));
                if (!mas || mas + 1 >= finLinea)
                    break;
                // 0xA6 is ¦ in Windows-1252. A plus sign followed by anything else belongs to the
                // field, and the search goes on after it.
                if (static_cast<unsigned char>(mas[1]) == 0xA6) {
                    sep = mas;
                    break;
                }
                ++mas;
            }
            if (!sep) {
                campos.emplace_back(c, std::size_t(finLinea - c));
                break;
            }
            campos.emplace_back(c, std::size_t(sep - c));
            c = sep + 2;
        }
        // The comparison includes the identity column, whose field must be present even though it
        // is dropped.
        if (campos.size() != ncol) {
            error = QStringLiteral("%1, línea %2: tiene %3 campos y la tabla %4 columnas.")
                        .arg(nombreArchivo).arg(linea).arg(campos.size()).arg(ncol);
            return false;
        }
        // The parameter number runs apart from the field index: with the identity in first place,
        // field 1 goes to ?1 and field 2 to ?2.
        int param = 0;
        for (std::size_t i = 0; i < ncol; ++i) {
            const ColumnaCarga& col = columnas[i];
            if (col.identidad)
                continue;
            ++param;
            const char* v = campos[i].first;
            const std::size_t n = campos[i].second;
            if (n == 0) {
                // The null makes COALESCE choose the default. It has to be bound explicitly, since
                // sqlite3_reset keeps old bindings and the previous record's value would be
                // inserted again.
                sqlite3_bind_null(st, param);
                continue;
            }
            bool valido = true;
            switch (col.clase) {
            case ClaseCampoCarga::Texto:
                if (soloAscii(v, n)) {
                    // SQLITE_STATIC means no copy: the file's bytes must stay in memory until the
                    // step, which the caller sees to.
                    sqlite3_bind_text(st, param, v, int(n), SQLITE_STATIC);
                } else {
                    utf8DeAnsi(v, n, buffers[i]);
                    sqlite3_bind_text(st, param, buffers[i].data(), int(buffers[i].size()), SQLITE_STATIC);
                }
                break;
            case ClaseCampoCarga::Entero: {
                std::int64_t x = 0;
                valido = enteroDeCampo(sinBlancosCarga(v, n), x);
                if (valido)
                    sqlite3_bind_int64(st, param, x);
                break;
            }
            case ClaseCampoCarga::Decimal: {
                double x = 0;
                valido = realDeCampo(sinBlancosCarga(v, n), x);
                if (valido)
                    sqlite3_bind_double(st, param, std::round(x * col.potenciaEscala) / col.potenciaEscala);
                break;
            }
            case ClaseCampoCarga::Flotante: {
                double x = 0;
                valido = realDeCampo(sinBlancosCarga(v, n), x);
                if (valido)
                    sqlite3_bind_double(st, param, x);
                break;
            }
            case ClaseCampoCarga::Bit: {
                const std::string_view s = sinBlancosCarga(v, n);
                std::int64_t x = 0;
                // Any non-zero integer counts as 1, so "-1" and "2" both store 1. The words true
                // and false are accepted in any case.
                if (enteroDeCampo(s, x))
                    sqlite3_bind_int(st, param, x != 0 ? 1 : 0);
                else if (s.size() == 4 && QLatin1StringView(s.data(), 4).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    sqlite3_bind_int(st, param, 1);
                else if (s.size() == 5 && QLatin1StringView(s.data(), 5).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    sqlite3_bind_int(st, param, 0);
                else
                    valido = false;
                break;
            }
            case ClaseCampoCarga::Fecha: {
                char f[24];
                valido = fechaDeCampo(sinBlancosCarga(v, n), f);
                // The buffer ends with this block, before the row is stepped, so SQLite is told to
                // take its own copy.
                if (valido)
                    sqlite3_bind_text(st, param, f, 23, SQLITE_TRANSIENT);
                break;
            }
            }
            if (!valido) {
                error = QStringLiteral("%1, línea %2: el valor \"%3\" no sirve para la columna %4.")
                            .arg(nombreArchivo).arg(linea).arg(textoCampoCarga(v, n), col.nombre);
                return false;
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            error = QStringLiteral("%1, línea %2: %3").arg(nombreArchivo).arg(linea).arg(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(st);
            return false;
        }
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(st);
        ++filas;
        p = siguiente;
    }
    return true;
}

// Gives only success or failure; the reason stays on the connection and must be read before
// another call replaces it.
bool ejecutaCarga(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool EsMotorEmbebido(const platform::db::Connection& cn)
{
    return cn.State() == platform::db::ado::adStateOpen && platform::db::embeddedProviderOf(cn) != nullptr;
}

ResultadoTabla CargaTablaEmbebida(platform::db::Connection& cn, const QString& tabla, const QString& archivo)
{
    ResultadoTabla r;
    const auto rechaza = [&r](const QString& motivo, int numero = 0) {
        r.resultado = comun::Resultado::Rechazado(motivo, numero);
        return r;
    };
    platform::db::SqliteProvider* prov = platform::db::embeddedProviderOf(cn);
    if (!prov || !prov->handle())
        return rechaza(QStringLiteral("La carga de tablas necesita la base de datos local abierta."));
    // The load opens its own transaction, and SQLite does not nest BEGIN inside another one.
    if (cn.transactionCount() != 0)
        return rechaza(QStringLiteral("Hay una transacción abierta en la base de datos; la carga no puede empezar."));
    sqlite3* db = prov->handle();
    QString nombreReal;
    std::vector<ColumnaCarga> columnas;
    QString error;
    if (!columnasDeCarga(*prov, tabla, nombreReal, columnas, error))
        return rechaza(error);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return rechaza(QStringLiteral("No se pudo leer %1.").arg(archivo));
    const qint64 largo = f.size();
    // An empty file is not mapped and leaves a null pointer with length 0. The reader then inserts
    // nothing, and the load succeeds with the table emptied.
    const uchar* mapa = largo > 0 ? f.map(0, largo) : nullptr;
    QByteArray leido;
    const char* datos = reinterpret_cast<const char*>(mapa);
    // When the file cannot be mapped it is read whole into memory. The mapping or this array must
    // outlive the statement's last step.
    if (!mapa && largo > 0) {
        leido = f.readAll();
        datos = leido.constData();
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = sentenciaDeCarga(nombreReal, columnas);
    // Prepared before the transaction starts, so a statement the engine refuses is reported with
    // no row deleted. The persistent flag tells SQLite that the statement will be reused many
    // times.
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        const int numero = sqlite3_errcode(db);
        const QString motivo = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return rechaza(motivo, numero);
    }
    // The engine's code of the step that failed goes beside its words.
    int numero = 0;
    // IMMEDIATE takes the write lock at once, so a database busy with another writer fails here
    // and not halfway through the load.
    bool ok = ejecutaCarga(db, "BEGIN IMMEDIATE");
    if (!ok) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        numero = sqlite3_errcode(db);
    }
    if (ok) {
        const QByteArray borra = ("DELETE FROM " + platform::db::sqlite_util::quoteName(nombreReal)).toUtf8();
        ok = ejecutaCarga(db, borra.constData());
        if (!ok) {
            error = QStringLiteral("%1: %2").arg(nombreReal, QString::fromUtf8(sqlite3_errmsg(db)));
            numero = sqlite3_errcode(db);
        }
        if (ok)
            ok = insertaRegistrosCarga(db, st, columnas, datos, std::size_t(largo), QFileInfo(archivo).fileName(), r.filas, error);
        // A COMMIT that fails may leave the transaction open, so it also goes through the ROLLBACK
        // below. Its message is read first, because the ROLLBACK would replace it.
        if (ok && !ejecutaCarga(db, "COMMIT")) {
            ok = false;
            error = QString::fromUtf8(sqlite3_errmsg(db));
            numero = sqlite3_errcode(db);
        }
        if (!ok) {
            ejecutaCarga(db, "ROLLBACK");
            // The count had grown with rows that are now undone.
            r.filas = 0;
        }
    }
    sqlite3_finalize(st);
    r.resultado = ok ? comun::Resultado::Hecho() : comun::Resultado::Rechazado(error, numero);
    // Rows changed past the layer: what it remembered of them goes.
    prov->refreshCatalogue();
    return r;
}

ResultadoScript CargaTablasRecibidas(platform::db::Connection& cn, const std::vector<BloqueCarga>& bloques)
{
    ResultadoScript r;
    QStringList cargadas;
    for (const BloqueCarga& t : bloques) {
        const QString archivo = platform::os::WinPath(t.archivo);
        // A block without its file counts neither as loaded nor as failed, and the run goes on.
        if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) {
            r.log << QStringLiteral("NO");
            continue;
        }
        // Each table commits by itself: a failure neither stops the later blocks nor undoes the
        // earlier ones.
        const ResultadoTabla rt = CargaTablaEmbebida(cn, t.tabla, archivo);
        if (rt.resultado.hecho()) {
            ++r.cargadas;
            cargadas << t.tabla;
            r.log << t.etiqueta + QStringLiteral(" CORRECTO.");
        } else {
            ++r.fallidas;
            if (r.primerError.isEmpty())
                r.primerError = rt.resultado.mensaje();
            r.log << t.etiqueta + QStringLiteral(" INCORRECTO.");
        }
    }
    // A table that went from a few rows to thousands would be read with the plans of
    // the few: the engine's statistics of the tables loaded are taken again.
    if (platform::db::SqliteProvider* prov = platform::db::embeddedProviderOf(cn); prov && prov->handle() && !cargadas.isEmpty()) {
        sqlite3* db = prov->handle();
        // Limits how many rows ANALYZE looks at in each index, so the time stays short on large
        // tables. It has to be set before the ANALYZE statements.
        ejecutaCarga(db, "PRAGMA analysis_limit=1000");
        for (const QString& t : cargadas) {
            const QByteArray q = ("ANALYZE " + platform::db::sqlite_util::quoteName(t)).toUtf8();
            // The result is not checked: the rows are already committed, and missing statistics
            // affect only the choice of plans.
            ejecutaCarga(db, q.constData());
        }
        prov->refreshCatalogue();
    }
    return r;
}

} // namespace sincro
