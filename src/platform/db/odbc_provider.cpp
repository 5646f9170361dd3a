/*
 * Runs the program's database calls through ODBC and gives the results back in ADO terms: column
 * types, error numbers and row ids. open() builds the connection text, notes which server answered
 * and prepares the session; after that execute() drains whole batches and runWithParameters()
 * carries the row writes. Rows read for updating are remembered by primary key under a number,
 * which the update, delete and re-read calls turn back into a WHERE clause. close() forgets those
 * numbers, so they hold only for the connection that gave them.
 */
#include "platform/db/odbc_provider.h"

#include "platform/db/ado.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace platform::db {

namespace {

// wide() and fromWide() reinterpret buffers without converting them, which holds only while both
// character types have the same size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters must be UTF-16");

SQLHENV henv(void* p) { return static_cast<SQLHENV>(p); }
SQLHDBC hdbc(void* p) { return static_cast<SQLHDBC>(p); }

// The pointer goes into s itself, so it lasts only while that string is alive and unchanged; a
// temporary lives until the end of the full call expression. The const is cast off because the
// ODBC signatures take their input text as non-const.
SQLWCHAR* wide(const QString& s)
{
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(s.utf16()));
}

QString fromWide(const SQLWCHAR* s, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), chars);
}

// SQL_NO_DATA does not count as success, so callers that treat it as a normal end test for it
// separately.
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A value in an ODBC connection string; braced when it holds a separator.
QString odbcValue(const QString& v)
{
    // Already braced by whoever wrote it; quoting "{FreeTDS}" again would give "{{FreeTDS}}}".
    if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')))
        return v;
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.contains(QLatin1Char('=')) || v != v.trimmed()) {
        QString escaped = v;
        // Inside braces a closing brace is written twice: a;b}c becomes {a;b}}c}.
        escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
        return QLatin1Char('{') + escaped + QLatin1Char('}');
    }
    return v;
}

void addPair(QString& out, const char* key, const QString& value)
{
    // An empty value leaves its key out altogether, so that it does not override what the driver
    // or the data source has set.
    if (value.isEmpty())
        return;
    out += QLatin1String(key);
    out += QLatin1Char('=');
    out += odbcValue(value);
    out += QLatin1Char(';');
}

ColumnInfo schemaColumn(const char* name, int type, int size)
{
    ColumnInfo c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.definedSize = size;
    return c;
}

// Sizes in bytes, as ADO reports them. Unlisted types give 0; text and long binary columns do not
// come here, as readRows() sizes those itself.
int fixedSize(int adoType)
{
    switch (adoType) {
    case ado::adInteger: return 4;
    case ado::adSmallInt: return 2;
    case ado::adUnsignedTinyInt: return 1;
    case ado::adBigInt: return 8;
    case ado::adBoolean: return 2;
    case ado::adCurrency: return 8;
    case ado::adNumeric: return 19;
    case ado::adDouble: return 8;
    case ado::adSingle: return 4;
    case ado::adDBTimeStamp: return 16;
    case ado::adGUID: return 16;
    default: return 0;
    }
}

// Rests on the ADO numbers of the four text types being consecutive, 200 to 203, so that one range
// test covers them.
bool isTextType(int adoType) { return adoType >= ado::adVarChar && adoType <= ado::adLongVarWChar; }

// Splits the driver's decimal text into sign and digits, so that the amount does not pass through
// a double. "-12.5" gives negative, "12" and "5"; ".75", the way some drivers write amounts below
// one, gives "0" and "75". An empty result means that the digits did not make a Currency.
std::optional<Currency> currencyFromText(const QString& raw)
{
    QString t = raw.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString intDigits = dot < 0 ? t : t.left(dot);
    const QString fracDigits = dot < 0 ? QString() : t.mid(dot + 1);
    return Currency::fromParts(negative, intDigits.isEmpty() ? QStringLiteral("0") : intDigits, fracDigits);
}

// Reads a text column in pieces, as each SQLGetData call on the same column goes on where the last
// one stopped. A NULL shows itself on the first call through the indicator and is told apart from
// an empty text by isNull.
QString readText(SQLHSTMT st, SQLUSMALLINT col, bool& isNull)
{
    isNull = false;
    QString out;
    SQLWCHAR buf[2048];
    constexpr SQLLEN bufBytes = sizeof(buf);
    constexpr qsizetype bufChars = sizeof(buf) / sizeof(SQLWCHAR);
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, col, SQL_C_WCHAR, buf, bufBytes, &ind);
        if (rc == SQL_NO_DATA || !ok(rc))
            break;
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return {};
        }
        // The indicator holds the bytes still to come before this call, or SQL_NO_TOTAL. A cut
        // piece loses one place to the terminator, so 2047 of the 2048 characters count. A text of
        // 5000 characters reports 10000, 5906 and 1812 bytes and arrives as 2047, 2047 and 906
        // characters. At exactly 4096 bytes the terminator no longer fits, hence >=.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= bufBytes);
        const qsizetype chars = more ? bufChars - 1 : static_cast<qsizetype>(ind / static_cast<SQLLEN>(sizeof(SQLWCHAR)));
        out += fromWide(buf, chars);
        if (!more)
            break;
    }
    return out;
}

QByteArray readBinary(SQLHSTMT st, SQLUSMALLINT col, bool& isNull)
{
    isNull = false;
    QByteArray out;
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, col, SQL_C_BINARY, buf, sizeof(buf), &ind);
        if (rc == SQL_NO_DATA || !ok(rc))
            break;
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return {};
        }
        // Binary data has no terminator: a cut piece fills the whole buffer and a value of exactly
        // 4096 bytes is complete, hence > where readText() has >=.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(sizeof(buf)));
        out.append(buf, more ? static_cast<qsizetype>(sizeof(buf)) : static_cast<qsizetype>(ind));
        if (!more)
            break;
    }
    return out;
}

// Chooses the C type to ask the driver for by the ADO type that readRows() gave the column. A
// failed read and a NULL both come back as a null variant in the fixed-size cases.
Variant readValue(SQLHSTMT st, SQLUSMALLINT col, int adoType)
{
    SQLLEN ind = 0;
    switch (adoType) {
    case ado::adInteger:
    case ado::adSmallInt:
    case ado::adUnsignedTinyInt:
    case ado::adBigInt: {
        // One 64-bit read serves the four integer widths; the variant is then tagged by the
        // column's type, so a smallint becomes an Integer, a tinyint a Byte and an int a Long.
        SQLBIGINT n = 0;
        if (!ok(SQLGetData(st, col, SQL_C_SBIGINT, &n, sizeof(n), &ind)) || ind == SQL_NULL_DATA)
            return Variant::null();
        if (adoType == ado::adBigInt)
            return Variant(static_cast<std::int64_t>(n));
        const VarType vt = adoType == ado::adSmallInt ? VarType::Integer
                         : adoType == ado::adUnsignedTinyInt ? VarType::Byte : VarType::Long;
        return Variant(static_cast<std::int32_t>(n), vt);
    }
    case ado::adBoolean: {
        unsigned char b = 0;
        if (!ok(SQLGetData(st, col, SQL_C_BIT, &b, sizeof(b), &ind)) || ind == SQL_NULL_DATA)
            return Variant::null();
        return Variant(b != 0);
    }
    case ado::adCurrency:
    case ado::adNumeric: {
        // Fetched as text because the digits then arrive exact, which a double could not promise
        // for amounts.
        char buf[128] = {};
        if (!ok(SQLGetData(st, col, SQL_C_CHAR, buf, sizeof(buf), &ind)) || ind == SQL_NULL_DATA)
            return Variant::null();
        const QString text = QString::fromLatin1(buf);
        if (auto c = currencyFromText(text))
            return Variant(*c);
        // Reached when the digits do not make a Currency; the value goes on as a double, which may
        // round it.
        return Variant(text.toDouble());
    }
    case ado::adDouble:
    case ado::adSingle: {
        double d = 0;
        if (!ok(SQLGetData(st, col, SQL_C_DOUBLE, &d, sizeof(d), &ind)) || ind == SQL_NULL_DATA)
            return Variant::null();
        return Variant(d);
    }
    case ado::adDBTimeStamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!ok(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &ind)) || ind == SQL_NULL_DATA)
            return Variant::null();
        // ODBC counts the fraction in nanoseconds and QTime in milliseconds: 123000000 becomes
        // 123.
        return Variant(QDateTime(QDate(ts.year, ts.month, ts.day),
                                 QTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000))));
    }
    case ado::adLongVarBinary: {
        bool isNull = false;
        const QByteArray bytes = readBinary(st, col, isNull);
        // Each byte becomes the character with the same number, 0 to 255, which lets a text
        // variant carry the bytes.
        return isNull ? Variant::null() : Variant(QString::fromLatin1(bytes));
    }
    default: {
        bool isNull = false;
        const QString text = readText(st, col, isNull);
        return isNull ? Variant::null() : Variant(text);
    }
    }
}

QString typeNameOf(SQLHSTMT st, SQLUSMALLINT col)
{
    SQLWCHAR buf[128] = {};
    SQLSMALLINT len = 0;
    // SQLColAttributeW measures its buffer and the returned length in bytes, unlike
    // SQLDescribeColW, which counts characters; that is why the length is divided here and not in
    // readRows().
    if (!ok(SQLColAttributeW(st, col, SQL_DESC_TYPE_NAME, buf, sizeof(buf), &len, nullptr)))
        return {};
    return fromWide(buf, qMin<qsizetype>(len / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 127));
}

// An integer column's value read as its text: a driver that types a column by its first
// row (the SQLite driver, for an expression or a column without a declared type) says
// "integer" for a column whose later rows hold fractions, which the integer read would cut.
Variant readIntegerAsText(SQLHSTMT st, SQLUSMALLINT col, int adoType)
{
    char buf[64] = {};
    SQLLEN ind = 0;
    if (!ok(SQLGetData(st, col, SQL_C_CHAR, buf, sizeof(buf), &ind)) || ind == SQL_NULL_DATA)
        return Variant::null();
    const QString text = QString::fromLatin1(buf).trimmed();
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    // "2.5" is no whole number and becomes a double; a text that is no number at all is kept as it
    // is, so nothing in a loosely typed column is lost.
    if (!whole) {
        bool number = false;
        const double d = text.toDouble(&number);
        return number ? Variant(d) : Variant(text);
    }
    // The value decides over the declared type: 3000000000 in an INTEGER column becomes a 64-bit
    // variant, as a 32-bit one would cut it.
    if (adoType == ado::adBigInt || n < INT32_MIN || n > INT32_MAX)
        return Variant(static_cast<std::int64_t>(n));
    const VarType vt = adoType == ado::adSmallInt ? VarType::Integer
                     : adoType == ado::adUnsignedTinyInt ? VarType::Byte : VarType::Long;
    return Variant(static_cast<std::int32_t>(n), vt);
}

// Reads every row of the current result into rs; false when fetching failed. `exactTypes`:
// the server types every column of a result (SQL Server); otherwise an integer column is
// read through its text.
bool readRows(SQLHSTMT st, SQLSMALLINT ncols, ResultSet& rs, bool exactTypes = true)
{
    rs.columns.clear();
    rs.rows.clear();
    // ODBC numbers columns from 1, while rs.columns counts from 0; hence the i - 1 further down.
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(ncols); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, i, name, 256, &nameLen, &sqlType, &size, &digits, &nullable);
        ColumnInfo c;
        c.name = fromWide(name, qMin<qsizetype>(nameLen, 255));
        c.type = odbc::adoTypeForSqlType(sqlType, typeNameOf(st, i));
        // Drivers report a text without a fixed limit as size 0 or as a number past the int range;
        // both become 2147483647, the largest int.
        if (isTextType(c.type))
            c.definedSize = (size == 0 || size > 2147483647u) ? 2147483647 : static_cast<int>(size);
        else if (c.type == ado::adLongVarBinary)
            c.definedSize = 2147483647;
        else
            c.definedSize = fixedSize(c.type);
        // The digits figure is a scale only for the decimal types; for a timestamp, for instance,
        // it counts the decimals of the seconds.
        if (c.type == ado::adCurrency || c.type == ado::adNumeric)
            c.scale = digits;
        c.baseColumn = c.name;
        rs.columns.push_back(c);
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            return true;
        // The rows read so far stay in rs. The driver's reason is still held by the statement, so
        // a caller that wants it must collect before using or freeing the handle.
        if (!ok(rc))
            return false;
        std::vector<Variant> row;
        row.reserve(rs.columns.size());
        // Columns are read once and in rising order, which many drivers require of SQLGetData.
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(ncols); ++i) {
            const int type = rs.columns[i - 1].type;
            const bool integer = type == ado::adInteger || type == ado::adSmallInt || type == ado::adUnsignedTinyInt
                                 || type == ado::adBigInt;
            row.push_back(!exactTypes && integer ? readIntegerAsText(st, i, type) : readValue(st, i, type));
        }
        rs.rows.push_back(std::move(row));
    }
}

// Folds blanks and case and drops closing semicolons, so that " commit  tran ; " compares as
// "COMMIT TRAN".
QString normalized(const QString& text)
{
    QString t = text.simplified().toUpper();
    while (t.endsWith(QLatin1Char(';')))
        t.chop(1);
    return t.trimmed();
}

DbError unavailable()
{
    return layerError(hr::NotAllowed, QStringLiteral("Operación no disponible en este proveedor."));
}

} // namespace

// ------------------------------------------------------------------ pure parts

namespace odbc {

// There are two ways through. A text that names a DSN or a driver is passed on with its keys in
// ODBC spelling, even without a server. Any other text is turned into one for FreeTDS and needs a
// server; without it the result is empty, which open() and the provider factory take as "no
// connection can be made from this".
QString connectionText(const ConnectionString& cs)
{
    QString out;
    if (cs.has(QStringLiteral("DSN")) || cs.has(QStringLiteral("Driver"))) {
        addPair(out, "DSN", cs.value(QStringLiteral("DSN")));
        addPair(out, "DRIVER", cs.value(QStringLiteral("Driver")));
        addPair(out, "SERVER", cs.server());
        addPair(out, "PORT", cs.value(QStringLiteral("Port")));
        addPair(out, "DATABASE", cs.database());
        addPair(out, "UID", cs.user());
        addPair(out, "PWD", cs.password());
        addPair(out, "TDS_Version", cs.value(QStringLiteral("TDS_Version")));
        addPair(out, "ClientCharset", cs.value(QStringLiteral("ClientCharset")));
        return out;
    }
    const QString server = cs.server().trimmed();
    if (server.isEmpty())
        return {};
    // The driver must be registered with the driver manager under exactly this name.
    out = QStringLiteral("DRIVER={FreeTDS};");
    // FreeTDS takes a named instance in SERVER ("host\instance") and the port apart.
    const qsizetype comma = server.indexOf(QLatin1Char(','));
    // "host,1433" becomes SERVER=host and PORT=1433. A server with a backslash names an instance
    // and is passed on whole.
    if (!server.contains(QLatin1Char('\\')) && comma > 0) {
        addPair(out, "SERVER", server.left(comma).trimmed());
        addPair(out, "PORT", server.mid(comma + 1).trimmed());
    } else {
        addPair(out, "SERVER", server);
    }
    addPair(out, "DATABASE", cs.database());
    addPair(out, "UID", cs.user());
    addPair(out, "PWD", cs.password());
    out += QStringLiteral("ClientCharset=UTF-8");
    return out;
}

// This is the form for messages: connectionText() carries the password and must not be shown.
QString describe(const ConnectionString& cs)
{
    return cs.redacted();
}

// Reduces the driver's SQLSTATE to the few numbers callers tell apart, mostly by its class, the
// first two characters. States not tested for end up as an error in the command.
std::int32_t adoNumberForSqlState(const QString& sqlState, std::int32_t previous)
{
    const QString s = sqlState.toUpper();
    // Class 01 is a warning: it takes over the number of the entry before it, which collect()
    // gives as 0 when there is none.
    if (s.startsWith(QStringLiteral("01")))
        return previous;
    if (s.startsWith(QStringLiteral("23")))
        return hr::Integrity;
    if (s == QStringLiteral("22001"))
        return hr::Truncation;
    if (s == QStringLiteral("22018") || s == QStringLiteral("22007") || s == QStringLiteral("22008")
        || s == QStringLiteral("22003") || s == QStringLiteral("22005") || s == QStringLiteral("07006"))
        return hr::Conversion;
    if (s == QStringLiteral("42S02"))
        return hr::NoTable;
    if (s == QStringLiteral("HYT00") || s == QStringLiteral("HYT01"))
        return hr::Timeout;
    // A deadlock victim (40001) gets the same number as a broken connection (08xxx), so callers
    // handle both in the same way.
    if (s == QStringLiteral("40001") || s.startsWith(QStringLiteral("08")))
        return hr::Fail;
    // 42xxx, 25xxx, 22019 and the drivers' general errors: an error in the command,
    // which the callers pass over; never E_FAIL, which starts the reconnection loop.
    return hr::CommandText;
}

// Drivers put their names in front: "[FreeTDS][SQL Server]Invalid object name 'X'." keeps only the
// server's sentence. The pattern is tied to the start, so a bracketed name later in the message
// stays.
QString stripDriverPrefixes(const QString& message)
{
    static const QRegularExpression prefixes(QStringLiteral("^\\s*(\\[[^\\]]*\\]\\s*)+"));
    QString out = message;
    out.remove(prefixes);
    return out.trimmed();
}

int adoTypeForSqlType(int sqlType, const QString& typeName)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR: return ado::adVarChar;
    case SQL_LONGVARCHAR: return ado::adLongVarChar;
    case SQL_WCHAR:
    case SQL_WVARCHAR: return ado::adVarWChar;
    case SQL_WLONGVARCHAR: return ado::adLongVarWChar;
    case SQL_INTEGER: return ado::adInteger;
    case SQL_SMALLINT: return ado::adSmallInt;
    case SQL_TINYINT: return ado::adUnsignedTinyInt;
    case SQL_BIGINT: return ado::adBigInt;
    case SQL_BIT: return ado::adBoolean;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Money columns arrive as plain decimals, and only the server's type name tells them
        // apart; searching for the word also finds "smallmoney".
        return typeName.contains(QStringLiteral("money"), Qt::CaseInsensitive) ? ado::adCurrency : ado::adNumeric;
    case SQL_FLOAT:
    case SQL_DOUBLE: return ado::adDouble;
    case SQL_REAL: return ado::adSingle;
    // The ODBC 2 codes stand beside the ODBC 3 ones, as a driver may report either. A date without
    // a time is read as a timestamp too, at midnight.
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_DATE: return ado::adDBTimeStamp;
    case SQL_GUID: return ado::adGUID;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return ado::adLongVarBinary;
    // An unknown type is treated as text, which readValue() then fetches as wide characters.
    default: return ado::adVarChar;
    }
}

} // namespace odbc

// ------------------------------------------------------------------ provider

void registerOdbcProvider()
{
    // The lambda runs at the first call only, as a static is initialised once; calling again does
    // not register a second factory.
    static const bool registered = [] {
        registerProviderFactory([](const ConnectionString& cs) -> std::unique_ptr<Provider> {
            const QString provider = cs.provider().trimmed();
            const bool ours = provider.isEmpty() || provider.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive)
                || provider.startsWith(QStringLiteral("MSDASQL"), Qt::CaseInsensitive);
            // Returning nullptr declines the text: it names another provider, belongs to the
            // embedded engine or gives no ODBC text. A text without a provider is accepted, and
            // the names are compared by their beginning, so "SQLOLEDB.1" counts as well.
            if (!ours || cs.isEmbedded() || odbc::connectionText(cs).isEmpty())
                return nullptr;
            return std::make_unique<OdbcProvider>();
        });
        return true;
    }();
    Q_UNUSED(registered);
}

OdbcProvider::OdbcProvider() = default;

OdbcProvider::~OdbcProvider() { close(); }

namespace {
// SQL Server's "Lock request time out period exceeded".
constexpr SQLINTEGER kLockTimeoutExceeded = 1222;
} // namespace

// Appends the diagnostic records of a handle to the outcome, from record 1 until the driver has no
// more. It does not touch out.failed, because warnings come through here as well; the caller
// decides whether the call failed. It must run right after the failing call, since the next ODBC
// call on the same handle discards the records.
void OdbcProvider::collect(short handleType, void* handle, Outcome& out) const
{
    std::vector<DbError>& errors = out.errors;
    const QString source = dbmsName_.isEmpty() ? QStringLiteral("ODBC") : dbmsName_;
    for (SQLSMALLINT i = 1;; ++i) {
        // Five characters of SQLSTATE and the terminator.
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> msg(1024);
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, msg.data(),
                                      static_cast<SQLSMALLINT>(msg.size()), &len);
        // The message was cut: len is its full length without the terminator, so 1500 characters
        // need 1501 places. Asking for the same record again works, as reading a record does not
        // use it up.
        if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
            msg.resize(static_cast<size_t>(len) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, msg.data(),
                                static_cast<SQLSMALLINT>(msg.size()), &len);
        }
        if (!ok(rc))
            break;
        DbError e;
        e.SQLState = fromWide(state, 5);
        e.NativeError = native;
        e.Description = odbc::stripDriverPrefixes(fromWide(msg.data(), qMin<qsizetype>(len, msg.size() - 1)));
        // The previous entry may come from an earlier result of the same batch, since out keeps
        // growing while execute() drains.
        e.Number = odbc::adoNumberForSqlState(e.SQLState, errors.empty() ? 0 : errors.back().Number);
        e.Source = source;
        // The lock wait the shop set ran out: the cashier reads that the database is busy.
        if (sqlServer_ && native == kLockTimeoutExceeded) {
            // Whole seconds for the message, and at least 1: a limit of 500 ms would otherwise
            // read as 0.
            const DbError ocupada = busyError(std::max(1, busyLimitMs(settings_) / 1000));
            e.Number = ocupada.Number;
            e.Description = ocupada.Description;
        }
        errors.push_back(e);
    }
}

// The caller owns the returned handle and has to free it. On null the outcome already holds at
// least one error and is marked as failed, so the caller can return it as it stands.
void* OdbcProvider::newStatement(Outcome& out)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(dbc_), &st))) {
        collect(SQL_HANDLE_DBC, dbc_, out);
        if (out.errors.empty())
            out.errors.push_back(lostConnectionError({}));
        out.failed = true;
        return nullptr;
    }
    // Drivers that cannot time out a query keep running it; nothing to report.
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(0, settings_.commandTimeout))), 0);
    return st;
}

void OdbcProvider::setIsolation()
{
    // A level other than the two tested below also runs as read committed.
    SQLULEN level = SQL_TXN_READ_COMMITTED;
    if (settings_.isolationLevel == ado::adXactReadUncommitted)
        level = SQL_TXN_READ_UNCOMMITTED;
    else if (settings_.isolationLevel == ado::adXactSerializable)
        level = SQL_TXN_SERIALIZABLE;
    // A driver without that level keeps its own (SQLite's is serializable).
    SQLSetConnectAttr(hdbc(dbc_), SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0);
}

// Closes an earlier connection first, so one provider can be opened again and again. Until the
// driver has connected, the handles are local and each failing exit frees them itself, because
// close() sees only the members.
Outcome OdbcProvider::open(const ConnectionString& cs, const ConnectionSettings& settings)
{
    close();
    settings_ = settings;
    Outcome out;
    QString text = odbc::connectionText(cs);
    if (text.isEmpty()) {
        out.fail(lostConnectionError(QStringLiteral("no se indicó el servidor ni el origen de datos")));
        return out;
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        out.fail(lostConnectionError(QStringLiteral("no se pudo iniciar el administrador ODBC")));
        return out;
    }
    // Has to be set before a connection handle is allocated. It makes drivers report the ODBC 3
    // states and type codes that adoNumberForSqlState() and adoTypeForSqlType() look for, such as
    // 42S02 for a missing table.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        collect(SQL_HANDLE_ENV, env, out);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        out.fail(lostConnectionError(QStringLiteral("no se pudo iniciar el administrador ODBC")));
        return out;
    }
    // The login limit counts only when set before connecting. A negative value is sent as 0, which
    // ODBC takes as no limit.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(0, settings.connectionTimeout))), 0);
    SQLWCHAR outText[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, wide(text), SQL_NTS, outText, 1024, &outLen,
                                           SQL_DRIVER_NOPROMPT);
    // Both texts can hold the password, so they are overwritten once the driver is done with them;
    // the messages below are made from cs instead.
    text.fill(QLatin1Char(' '));
    std::fill(std::begin(outText), std::end(outText), SQLWCHAR(0));
    if (!ok(rc)) {
        // Collected apart from out, because each entry is changed before it is handed over.
        Outcome diag;
        collect(SQL_HANDLE_DBC, dbc, diag);
        const QString password = cs.password();
        for (auto& e : diag.errors) {
            // An empty password would match at every position and scatter asterisks through the
            // message, hence the test.
            if (!password.isEmpty())
                e.Description.replace(password, QStringLiteral("***"));
            e.Number = hr::Fail;   // a connection that did not open is a lost connection to the callers
            out.fail(e);
        }
        if (diag.errors.empty())
            out.fail(lostConnectionError(odbc::describe(cs)));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return out;
    }
    // From here on the members own the handles and close() frees them; setIsolation() and
    // execute() work through dbc_, so both have to come after this.
    env_ = env;
    dbc_ = dbc;
    setIsolation();

    SQLWCHAR name[128] = {};
    SQLSMALLINT nameLen = 0;
    // The length comes back in bytes, so it is divided by the character size and kept inside the
    // buffer.
    if (ok(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &nameLen)))
        dbmsName_ = fromWide(name, qMin<qsizetype>(nameLen / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 127));
    // This flag steers much of what follows: whether column types are trusted, whether SET
    // statements are sent, how transactions are counted and how a new identity is read.
    sqlServer_ = dbmsName_.contains(QStringLiteral("Microsoft SQL Server"), Qt::CaseInsensitive);
    tranCount_ = 0;
    if (sqlServer_) {
        // The system's date texts are day-first on both engines.
        const ExecOutcome o = execute(QStringLiteral("SET DATEFORMAT dmy"), false);
        // Without the setting, 01/02/2024 could be read as 2 January instead of 1 February, so a
        // connection that refuses it is not kept.
        if (o.failed) {
            out.add(o);
            close();
            return out;
        }
        setLockTimeout();
    }
    return out;
}

// Disconnects, frees the connection and then the environment, in that order, because ODBC does not
// free a handle that still has others under it. A second call finds null handles and only resets
// the state. settings_ is kept.
void OdbcProvider::close()
{
    if (dbc_) {
        SQLDisconnect(hdbc(dbc_));
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc(dbc_));
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, henv(env_));
        env_ = nullptr;
    }
    sqlServer_ = false;
    dbmsName_.clear();
    tranCount_ = 0;
    lost_ = false;
    // Row ids given out earlier mean nothing after this, as numbering starts again at 1; cached
    // keys go too, since the next connection may reach another database.
    rowKeys_.clear();
    rowIdOfKey_.clear();
    keys_.clear();
}

void OdbcProvider::applySettings(const ConnectionSettings& settings)
{
    // Compared before settings_ is overwritten, so the server hears only of real changes. The
    // command time-out needs no call here, as newStatement() reads it for each new statement.
    const bool isolationChanged = settings.isolationLevel != settings_.isolationLevel;
    const bool busyChanged = settings.busyTimeout != settings_.busyTimeout;
    settings_ = settings;
    if (dbc_ && isolationChanged)
        setIsolation();
    if (dbc_ && busyChanged)
        setLockTimeout();
}

void OdbcProvider::setLockTimeout()
{
    // SQL Server bounds a wait for another session's lock by its own setting;
    // the query time-out still bounds the whole statement.
    if (!sqlServer_)
        return;
    // Seconds become milliseconds: 5 gives 5000. Zero or less gives -1, which SQL Server takes as
    // waiting without limit.
    const int ms = settings_.busyTimeout > 0 ? settings_.busyTimeout * 1000 : -1;
    execute(QStringLiteral("SET LOCK_TIMEOUT ") + QString::number(ms), false);
}

Outcome OdbcProvider::useDatabase(const QString& name)
{
    if (!dbc_)
        return Outcome::failure(lostConnectionError({}));
    if (sqlServer_) {
        QString quoted = name.trimmed();
        // A closing bracket inside a bracketed name is doubled: a]b is sent as [a]]b].
        quoted.replace(QStringLiteral("]"), QStringLiteral("]]"));
        const ExecOutcome o = execute(QStringLiteral("USE [") + quoted + QLatin1Char(']'), false);
        // Only a failure reports: the server's notice of the change of database is not an error.
        Outcome out;
        if (o.failed)
            out.add(o);
        return out;
    }
    Outcome out;
    // Other drivers get the database as a connection attribute, since USE is not a statement they
    // all know. The length given with it counts bytes, two for each character.
    const QString catalog = name.trimmed();
    if (!ok(SQLSetConnectAttrW(hdbc(dbc_), SQL_ATTR_CURRENT_CATALOG, wide(catalog),
                               static_cast<SQLINTEGER>(catalog.size() * sizeof(SQLWCHAR))))) {
        collect(SQL_HANDLE_DBC, dbc_, out);
        if (out.errors.empty())
            out.errors.push_back(unavailable());
        out.failed = true;
    }
    return out;
}

// Sends the text as one batch and gathers what it produces: the first result with columns goes
// into out.rows, the affected rows of the other results are added up, and errors and server
// notices join out.errors. An error does not stop the draining, so one outcome can hold both rows
// and errors. With updatable the rows also get ids, but only when nothing in the batch failed.
ExecOutcome OdbcProvider::execute(const QString& text, bool updatable)
{
    ExecOutcome out;
    if (!dbc_) {
        out.fail(lostConnectionError({}));
        return out;
    }
    SQLHSTMT st = static_cast<SQLHSTMT>(newStatement(out));
    if (!st)
        return out;
    SQLRETURN rc = SQLExecDirectW(st, wide(text), SQL_NTS);
    bool first = true;
    int errorsInARow = 0;
    // Every result of the batch is drained: an error of a later statement arrives
    // only when its result is reached.
    for (;;) {
        // An invalid handle has no diagnostics to read, and asking for more results would give the
        // same answer each time.
        if (rc == SQL_INVALID_HANDLE) {
            out.failed = true;
            break;
        }
        // On the first round SQL_NO_DATA comes from the execution itself and means that an UPDATE
        // or DELETE touched no row; later results may still follow. Only from SQLMoreResults does
        // it mean the end.
        if (rc == SQL_NO_DATA && !first)
            break;
        if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR) {
            // Position of the first entry this round adds, so that the tests below look at it and
            // not at an earlier error.
            const size_t before = out.errors.size();
            collect(SQL_HANDLE_STMT, st, out);
            if (rc == SQL_ERROR) {
                out.failed = true;
                // A driver that cannot go on past the error says so with a sequence error.
                const bool stuck = out.errors.size() == before
                    || (!first && out.errors[before].SQLState == QStringLiteral("HY010"));
                // The sequence error says nothing about the batch, so it is dropped again; the
                // error that led to it was collected in an earlier round.
                if (stuck && !first)
                    out.errors.resize(before);
                // The 101st error in a row ends the loop, in case a driver keeps repeating one; a
                // good result in between sets the count back to 0. Past this test at least one
                // entry was added, so errors[before] exists on the next line.
                if (stuck || ++errorsInARow > 100)
                    break;
                if (out.errors[before].SQLState.startsWith(QStringLiteral("08")))
                    break;   // connection lost: nothing more will come
            }
        }
        if (ok(rc)) {
            errorsInARow = 0;
            SQLSMALLINT ncols = 0;
            SQLNumResultCols(st, &ncols);
            if (ncols > 0) {
                // Only the first result with columns is kept; the rows of later ones are left
                // unread and SQLMoreResults passes over them.
                if (!out.rows) {
                    ResultSet rs;
                    // Only SQL Server's column types are taken as exact; for other drivers the
                    // integer columns are read through their text.
                    if (!readRows(st, ncols, rs, sqlServer_)) {
                        collect(SQL_HANDLE_STMT, st, out);
                        out.failed = true;
                    }
                    out.rows = std::move(rs);
                }
            } else {
                SQLLEN n = -1;
                // A negative count means that the driver does not know it, so it must not be
                // added.
                if (ok(SQLRowCount(st, &n)) && n > 0)
                    out.rowsAffected += static_cast<long>(n);
            }
        }
        first = false;
        rc = SQLMoreResults(st);
    }
    // Freed before makeUpdatable(), which needs a statement of its own to ask for the primary key:
    // SQL Server normally allows one active result on a connection.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    // Any connection error in the batch marks the link as lost; close(), and with it the next
    // open(), clears the mark.
    for (const auto& e : out.errors)
        if (e.SQLState.startsWith(QStringLiteral("08")))
            lost_ = true;
    if (!out.failed && !sqlServer_)
        countTransactionText(text);
    if (updatable && !out.failed && out.rows)
        makeUpdatable(text, *out.rows);
    return out;
}

// Follows SQL Server's nesting rules for servers without @@TRANCOUNT: BEGIN adds a level, COMMIT
// takes one off and ROLLBACK ends them all. BEGIN, BEGIN, COMMIT leaves 1, and a ROLLBACK then
// gives 0. The patterns are tied to both ends, so only a text that is just that one statement
// counts. It is called after success only, or the count would run ahead of the server.
void OdbcProvider::countTransactionText(const QString& text)
{
    const QString t = normalized(text);
    static const QRegularExpression begin(QStringLiteral("^BEGIN TRAN(SACTION)?( \\w+)?$"));
    static const QRegularExpression commit(QStringLiteral("^COMMIT( TRAN(SACTION)?( \\w+)?| WORK)?$"));
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK( TRAN(SACTION)?( \\w+)?| WORK)?$"));
    if (begin.match(t).hasMatch())
        ++tranCount_;
    else if (commit.match(t).hasMatch())
        tranCount_ = qMax(0, tranCount_ - 1);
    else if (rollback.match(t).hasMatch())
        tranCount_ = 0;
}

// SQL Server is asked each time, because procedures and longer batches can open or end
// transactions that the texts do not show. The method is const, so it runs its own statement
// instead of going through execute(); a question that fails counts as 0.
int OdbcProvider::transactionCount() const
{
    if (!dbc_ || !sqlServer_)
        return tranCount_;
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(dbc_), &st)))
        return 0;
    int count = 0;
    if (ok(SQLExecDirectW(st, wide(QStringLiteral("SELECT @@TRANCOUNT")), SQL_NTS)) && ok(SQLFetch(st))) {
        SQLINTEGER n = 0;
        SQLLEN ind = 0;
        if (ok(SQLGetData(st, 1, SQL_C_SLONG, &n, sizeof(n), &ind)) && ind != SQL_NULL_DATA)
            count = n;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return count;
}

ExecOutcome OdbcProvider::callProcedure(const QString& name)
{
    // The name is sent as it stands, so it may carry an owner prefix or arguments after it.
    return execute(QStringLiteral("EXEC ") + name.trimmed(), false);
}

// ------------------------------------------------------------------ row writes

namespace {

// The table of a text that reads one table and nothing else ("SELECT … FROM T [alias] [WHERE …] [ORDER BY …]").
QString singleTable(const QString& text)
{
    // Blanks and line breaks are folded first, so that a statement written over several lines
    // matches too.
    const QString t = text.simplified();
    // Group 1 is the table, as [name] or as a dotted name, and group 2 the alias. DISTINCT is
    // refused because one of its rows can stand for several rows of the table.
    static const QRegularExpression shape(
        QStringLiteral("^SELECT\\s+(?!DISTINCT\\b).+?\\s+FROM\\s+(\\[[^\\]]+\\]|[\\w#]+(?:\\.[\\w#]+)*)"
                       "(?:\\s+(?:AS\\s+)?(\\w+))?\\s*(?:(?:WHERE|ORDER\\s+BY)\\s.*)?;?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // These words mean that a row of the result is not simply a row of the table; the last part
    // finds a second statement after a semicolon. The search does not know about quotes, so a
    // quoted 'JOIN' also makes the result read-only.
    static const QRegularExpression other(QStringLiteral("\\b(JOIN|UNION|GROUP\\s+BY|HAVING|INTO)\\b|;\\s*\\S"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = shape.match(t);
    if (!m.hasMatch() || other.match(t).hasMatch())
        return {};
    const QString alias = m.captured(2);
    // In a text that stops at the keyword, as "SELECT a FROM T WHERE", the pattern takes the
    // keyword for an alias. With a condition after it the alias stays empty and the clause part
    // matches instead.
    if (alias.compare(QStringLiteral("WHERE"), Qt::CaseInsensitive) == 0
        || alias.compare(QStringLiteral("ORDER"), Qt::CaseInsensitive) == 0)
        return {};
    QString table = m.captured(1);
    // The bare name is what the catalogue call and the comparisons use; quoted() puts the brackets
    // back when a statement is built.
    if (table.startsWith(QLatin1Char('[')))
        table = table.mid(1, table.size() - 2);
    return table;
}

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// Each part is quoted by itself: dbo.Ventas becomes [dbo].[Ventas], while [dbo.Ventas] would be a
// single name with a dot in it.
QString quotedTable(const QString& table)
{
    QStringList parts;
    for (const auto& p : table.split(QLatin1Char('.')))
        parts << quoted(p);
    return parts.join(QLatin1Char('.'));
}

int columnIndex(const std::vector<ColumnInfo>& columns, const QString& name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// What one bound parameter points into. ODBC keeps the addresses of the data and of the indicator
// until the statement runs, so a Parameter must neither move nor change between binding and
// execution; runWithParameters() sizes its vector before the first binding.
struct Parameter {
    QByteArray buffer;
    SQLLEN indicator = 0;
};

// Chooses the C and SQL types from the variant's own type, not from the column's, and leaves the
// conversion to the column to the server. The value is copied into p, so v need not outlive the
// call, but p must.
bool bindParameter(SQLHSTMT st, SQLUSMALLINT n, const Variant& v, Parameter& p)
{
    SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_VARCHAR, digits = 0;
    SQLULEN size = 1;
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null:
        // The single byte only gives the driver something to point at; the indicator is what says
        // NULL.
        p.buffer = QByteArray(1, '\0');
        p.indicator = SQL_NULL_DATA;
        break;
    case VarType::Boolean: {
        const unsigned char b = v.toBool() ? 1 : 0;
        p.buffer = QByteArray(reinterpret_cast<const char*>(&b), sizeof(b));
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        p.indicator = sizeof(b);
        break;
    }
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::LongLong: {
        const SQLBIGINT i = v.toInt64();
        p.buffer = QByteArray(reinterpret_cast<const char*>(&i), sizeof(i));
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        size = 19;
        p.indicator = sizeof(i);
        break;
    }
    case VarType::Single:
    case VarType::Double: {
        const double d = v.toDouble();
        p.buffer = QByteArray(reinterpret_cast<const char*>(&d), sizeof(d));
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        p.indicator = sizeof(d);
        break;
    }
    case VarType::Currency:
    case VarType::Decimal:
        // Sent as decimal text and not as a double, so the amount arrives exact. 19 digits with 4
        // decimals are what SQL Server's money holds; a Decimal variant passes through Currency as
        // well.
        p.buffer = v.toCurrency().toString().toLatin1();
        sqlType = SQL_DECIMAL;
        size = 19;
        digits = 4;
        p.indicator = p.buffer.size();
        break;
    case VarType::Date: {
        const QDateTime d = v.toDateTime();
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = static_cast<SQLSMALLINT>(d.date().year());
        ts.month = static_cast<SQLUSMALLINT>(d.date().month());
        ts.day = static_cast<SQLUSMALLINT>(d.date().day());
        ts.hour = static_cast<SQLUSMALLINT>(d.time().hour());
        ts.minute = static_cast<SQLUSMALLINT>(d.time().minute());
        ts.second = static_cast<SQLUSMALLINT>(d.time().second());
        // Milliseconds to nanoseconds, 123 to 123000000. The 3 digits declared below match this: a
        // finer fraction than declared would be refused or cut.
        ts.fraction = static_cast<SQLUINTEGER>(d.time().msec()) * 1000000u;
        p.buffer = QByteArray(reinterpret_cast<const char*>(&ts), sizeof(ts));
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        size = 23;
        digits = 3;
        p.indicator = sizeof(ts);
        break;
    }
    default: {
        const QString s = v.toString();
        p.buffer = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        cType = SQL_C_WCHAR;
        // 4000 characters are the most a sized nvarchar holds, so longer texts go as the long
        // type.
        sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        // Drivers reject a declared length of 0, so an empty text declares 1; its indicator stays
        // 0, and it arrives as an empty text, not as NULL.
        size = static_cast<SQLULEN>(qMax<qsizetype>(1, s.size()));
        p.indicator = s.size() * 2;
        break;
    }
    }
    return ok(SQLBindParameter(st, n, SQL_PARAM_INPUT, cType, sqlType, size, digits, p.buffer.data(),
                               p.buffer.size(), &p.indicator));
}

} // namespace

// Asks the catalogue once for each table and connection, then answers from keys_. A table without
// a key, or one whose key could not be read, is remembered with no columns, which callers take as
// "its rows cannot be written". Null comes back only when no statement could be had, and that is
// not remembered.
std::shared_ptr<const OdbcProvider::TableKey> OdbcProvider::primaryKey(const QString& table)
{
    for (const auto& k : keys_)
        if (k->table.compare(table, Qt::CaseInsensitive) == 0)
            return k;
    Outcome ignored;
    SQLHSTMT st = static_cast<SQLHSTMT>(newStatement(ignored));
    if (!st)
        return {};
    // "dbo.Ventas" is asked for as schema dbo and table Ventas; without a dot no schema is given.
    const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
    QString schema = dot < 0 ? QString() : table.left(dot);
    QString name = dot < 0 ? table : table.mid(dot + 1);
    auto key = std::make_shared<TableKey>();
    key->table = table;
    ResultSet raw;
    SQLSMALLINT ncols = 0;
    // SQLPrimaryKeysW takes plain names and not patterns, so the wildcards need no escaping here,
    // unlike in openSchema().
    if (ok(SQLPrimaryKeysW(st, nullptr, 0, schema.isEmpty() ? nullptr : wide(schema), schema.isEmpty() ? 0 : SQL_NTS,
                           wide(name), SQL_NTS))
        && ok(SQLNumResultCols(st, &ncols)) && readRows(st, ncols, raw)) {
        // Columns in key order (KEY_SEQ, the fifth).
        std::vector<std::pair<int, QString>> ordered;
        for (const auto& row : raw.rows)
            if (row.size() >= 5)
                ordered.emplace_back(row[4].isNullOrEmpty() ? 0 : row[4].toLong(), row[3].toText());
        // Pairs compare by their number first. The order fixed here is also that of RowKey::values
        // and of the placeholders in whereKey(), so all three must agree.
        std::sort(ordered.begin(), ordered.end());
        for (const auto& [seq, column] : ordered)
            key->columns.push_back(column);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    keys_.push_back(key);
    return key;
}

// Gives each row an id and notes the table, which is what later row writes need. The result is
// left as it was when the text reads more than one table, the table has no key, or a key column is
// missing from the selected columns, since such a row could not be found again.
void OdbcProvider::makeUpdatable(const QString& text, ResultSet& rs)
{
    const QString table = singleTable(text);
    if (table.isEmpty())
        return;
    const auto key = primaryKey(table);
    if (!key || key->columns.empty())
        return;
    std::vector<int> at;
    for (const auto& c : key->columns) {
        const int i = columnIndex(rs.columns, c);
        if (i < 0)
            return;
        at.push_back(i);
    }
    rs.rowids.clear();
    for (const auto& row : rs.rows) {
        RowKey rk{key, {}};
        // Values are taken in key order, whatever the order of the columns in the SELECT.
        for (int i : at)
            rk.values.push_back(row[static_cast<size_t>(i)]);
        rs.rowids.push_back(rowIdFor(std::move(rk)));
    }
    for (auto& c : rs.columns)
        c.baseTable = table;
    rs.updateTable = table;
}

namespace {

// Builds the text under which rowIdOfKey_ finds a key. The separator keeps the values "1", "23"
// apart from "12", "3". Numbers are written through a double, so that 5 read as a 32-bit and as a
// 64-bit value gives the same "5" and therefore the same row.
QString keyText(const QString& table, const std::vector<Variant>& values)
{
    QString t = table.toLower();
    for (const auto& v : values) {
        t += QChar(0x1f);
        if (!v.isNullOrEmpty())
            t += v.isNumber() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
        else
            t += QChar(0);
    }
    return t;
}

} // namespace

// The same key gets the same id however often its row is read, so several result sets can share
// it. An id is the position in rowKeys_ plus one, starting at 1; entries are added at the end and
// stay until close(), or earlier ids would point at other rows.
std::int64_t OdbcProvider::rowIdFor(RowKey key)
{
    const QString text = keyText(key.key->table, key.values);
    if (auto it = rowIdOfKey_.constFind(text); it != rowIdOfKey_.constEnd())
        return it.value();
    rowKeys_.push_back(std::move(key));
    const auto id = static_cast<std::int64_t>(rowKeys_.size());
    rowIdOfKey_.insert(text, id);
    return id;
}

// Accepts an id only together with the table it was given for, under the name used then: "dbo.T"
// and "T" do not match, while case does not matter. The pointer goes into rowKeys_, so it must not
// be used after rowIdFor() has added an entry.
const OdbcProvider::RowKey* OdbcProvider::rowKey(const QString& table, std::int64_t rowid, Outcome& out) const
{
    if (rowid < 1 || rowid > static_cast<std::int64_t>(rowKeys_.size())
        || rowKeys_[static_cast<size_t>(rowid - 1)].key->table.compare(table, Qt::CaseInsensitive) != 0) {
        out.fail(layerError(hr::NoCurrentRecord, QStringLiteral("No se encuentra la fila para actualizar.")));
        return nullptr;
    }
    return &rowKeys_[static_cast<size_t>(rowid - 1)];
}

// One placeholder for each key column: a key of Serie and Numero gives " WHERE [Serie] = ? AND
// [Numero] = ?". The caller binds RowKey::values in that order, after any parameters that stand
// earlier in the statement.
QString OdbcProvider::whereKey(const TableKey& key) const
{
    QStringList parts;
    for (const auto& c : key.columns)
        parts << quoted(c) + QStringLiteral(" = ?");
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Runs a text whose question marks are filled from params in order, drains its results and, when
// rows is given, stores the first one that has columns. Only errors make it fail; the number of
// rows touched is not looked at.
Outcome OdbcProvider::runWithParameters(const QString& sql, const std::vector<Variant>& params, ResultSet* rows)
{
    if (!dbc_)
        return Outcome::failure(lostConnectionError({}));
    Outcome out;
    SQLHSTMT st = static_cast<SQLHSTMT>(newStatement(out));
    if (!st)
        return out;
    std::vector<Parameter> buffers(params.size());
    bool good = true;
    for (size_t i = 0; i < params.size() && good; ++i)
        good = bindParameter(st, static_cast<SQLUSMALLINT>(i + 1), params[i], buffers[i]);
    SQLRETURN rc = good ? SQLExecDirectW(st, wide(sql), SQL_NTS) : SQL_ERROR;
    // guard bounds the loop at 1000 results and also marks the first round, where SQL_NO_DATA
    // means that no row was touched and not that the results have ended.
    for (int guard = 0; good && guard < 1000; ++guard) {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
            good = false;
            break;
        }
        if (rc == SQL_NO_DATA && guard > 0)
            break;
        // In "INSERT …; SELECT SCOPE_IDENTITY()" the insert gives no columns, so the loop passes
        // over it and fills rows from the SELECT.
        if (ok(rc) && rows && rows->columns.empty()) {
            SQLSMALLINT ncols = 0;
            if (ok(SQLNumResultCols(st, &ncols)) && ncols > 0 && !readRows(st, ncols, *rows, sqlServer_))
                good = false;
        }
        rc = SQLMoreResults(st);
    }
    if (!good) {
        collect(SQL_HANDLE_STMT, st, out);
        if (out.errors.empty())
            out.errors.push_back(layerError(hr::Fail, QStringLiteral("Error no especificado.")));
        out.failed = true;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

// Adds a row and returns its id, so it can be updated or deleted at once. The table needs a
// primary key, and either the insert gives all key columns or the key is a single column that the
// server fills.
Outcome OdbcProvider::insertRow(const QString& table, const std::vector<QString>& columns,
                                const std::vector<Variant>& values, std::int64_t& rowid)
{
    const auto key = primaryKey(table);
    if (!key || key->columns.empty())
        return Outcome::failure(unavailable());
    QStringList names;
    for (const auto& c : columns)
        names << quoted(c);
    QString sql = rowInsertText(quotedTable(table), names);
    RowKey rk{key, {}};
    bool needsIdentity = false;
    for (const auto& k : key->columns) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const QString& c) { return c.compare(k, Qt::CaseInsensitive) == 0; });
        // Collected in key order; a column the insert does not give holds null until the identity
        // is read below.
        rk.values.push_back(it == columns.end() ? Variant::null() : values[static_cast<size_t>(it - columns.begin())]);
        needsIdentity = needsIdentity || it == columns.end();
    }
    // The server hands back one identity value, which can complete only a key of one column.
    if (needsIdentity && key->columns.size() != 1)
        return Outcome::failure(unavailable());
    // A key the insert does not give is the identity the server assigns, read in the same scope.
    ResultSet identity;
    if (needsIdentity) {
        // Sent in the same batch as the insert: SCOPE_IDENTITY() then ignores rows that a trigger
        // adds elsewhere, which @@IDENTITY would report.
        if (sqlServer_)
            sql += QStringLiteral("; SELECT SCOPE_IDENTITY()");
        else if (!dbmsName_.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive))
            return Outcome::failure(unavailable());
    }
    Outcome out = runWithParameters(sql, values, needsIdentity && sqlServer_ ? &identity : nullptr);
    if (out.failed)
        return out;
    if (needsIdentity) {
        if (!sqlServer_) {
            // SQLite keeps this value for each connection, so no other insert may come between the
            // two statements.
            out.add(runWithParameters(QStringLiteral("SELECT last_insert_rowid()"), {}, &identity));
            if (out.failed)
                return out;
        }
        if (identity.rows.empty() || identity.rows[0].empty() || identity.rows[0][0].isNull()) {
            out.fail(layerError(hr::Fail, QStringLiteral("No se pudo leer la clave de la fila agregada.")));
            return out;
        }
        // SCOPE_IDENTITY() is a decimal and so arrives as a Currency or a double; it is kept as a
        // whole number, like a key read from an integer column.
        rk.values[0] = Variant(identity.rows[0][0].toInt64());
    }
    rowid = rowIdFor(std::move(rk));
    return out;
}

// Writes the given columns to the row behind an id. values must hold one entry for each column, in
// the same order. An unknown id fails, while an empty column list succeeds without reaching the
// server.
Outcome OdbcProvider::updateRow(const QString& table, std::int64_t rowid, const std::vector<QString>& columns,
                                const std::vector<Variant>& values)
{
    Outcome out;
    const RowKey* rk = rowKey(table, rowid, out);
    if (!rk || columns.empty())
        return out;
    QStringList sets;
    for (const auto& c : columns)
        sets << quoted(c) + QStringLiteral(" = ?");
    // Parameters follow the placeholders: first the new values for SET, then the old key values
    // for WHERE.
    std::vector<Variant> params = values;
    params.insert(params.end(), rk->values.begin(), rk->values.end());
    out = runWithParameters(QStringLiteral("UPDATE ") + quotedTable(table) + QStringLiteral(" SET ")
                                + sets.join(QStringLiteral(", ")) + whereKey(*rk->key),
                            params);
    if (out.failed)
        return out;
    // A changed key column moves the row: later writes find it by the new value.
    auto& kept = rowKeys_[static_cast<size_t>(rowid - 1)];
    std::vector<Variant> moved = kept.values;
    for (size_t k = 0; k < kept.key->columns.size(); ++k)
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].compare(kept.key->columns[k], Qt::CaseInsensitive) == 0)
                moved[k] = values[c];
    // When a key changes from 7 to 9, the entry for 7 is removed while kept still holds the old
    // values, and 9 is entered under the same id. Result sets that hold the id then still reach
    // the row.
    if (!(moved == kept.values)) {
        rowIdOfKey_.remove(keyText(kept.key->table, kept.values));
        kept.values = std::move(moved);
        rowIdOfKey_.insert(keyText(kept.key->table, kept.values), rowid);
    }
    return out;
}

// The id stays registered after the delete, so a row added later with the same key gets it back
// from rowIdFor().
Outcome OdbcProvider::deleteRow(const QString& table, std::int64_t rowid)
{
    Outcome out;
    const RowKey* rk = rowKey(table, rowid, out);
    if (!rk)
        return out;
    return runWithParameters(QStringLiteral("DELETE FROM ") + quotedTable(table) + whereKey(*rk->key), rk->values);
}

// Fetches the row again by its key, with the values in the order of columns. The caller's values
// are replaced only on success; a row that has gone since gives the "no current record" error.
Outcome OdbcProvider::rereadRow(const QString& table, std::int64_t rowid, const std::vector<ColumnInfo>& columns,
                                std::vector<Variant>& values)
{
    Outcome out;
    const RowKey* rk = rowKey(table, rowid, out);
    if (!rk)
        return out;
    QStringList names;
    for (const auto& c : columns)
        names << quoted(c.name);
    ResultSet rows;
    out = runWithParameters(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                + quotedTable(table) + whereKey(*rk->key),
                            rk->values, &rows);
    if (out.failed)
        return out;
    if (rows.rows.empty()) {
        out.fail(layerError(hr::NoCurrentRecord, QStringLiteral("No se encuentra la fila para actualizar.")));
        return out;
    }
    values = std::move(rows.rows[0]);
    return out;
}

// Answers two of ADO's schema requests, tables and columns, by calling the ODBC catalogue and
// rearranging its fields into ADO's columns. An empty table name asks for all of them. out is
// emptied first, so after a failure it holds no rows of an earlier call.
Outcome OdbcProvider::openSchema(int schema, const QString& tableName, ResultSet& out)
{
    out = ResultSet{};
    if (schema != ado::adSchemaTables && schema != ado::adSchemaColumns)
        return Outcome::failure(
            layerError(hr::Fail, QStringLiteral("El proveedor no admite este esquema (%1).").arg(schema)));
    if (!dbc_)
        return Outcome::failure(lostConnectionError({}));
    const QString wanted = tableName.trimmed();
    // The catalogue functions take a pattern: its wildcards are escaped, and the rows
    // are still compared by name, as drivers differ in case and escapes.
    QString pattern = wanted;
    SQLWCHAR esc[8] = {};
    SQLSMALLINT escLen = 0;
    if (!pattern.isEmpty() && ok(SQLGetInfoW(hdbc(dbc_), SQL_SEARCH_PATTERN_ESCAPE, esc, sizeof(esc), &escLen))
        && escLen > 0) {
        const QString e = fromWide(esc, 1);
        // The escape character itself has to be doubled first; done last, this would double the
        // escapes just put in. With a backslash as the escape, LISTA_1 becomes LISTA\_1.
        pattern.replace(e, e + e);
        pattern.replace(QStringLiteral("_"), e + QStringLiteral("_"));
        pattern.replace(QStringLiteral("%"), e + QStringLiteral("%"));
    }
    Outcome read;
    SQLHSTMT st = static_cast<SQLHSTMT>(newStatement(read));
    if (!st)
        return read;
    // A null name puts no limit on the search. Otherwise the pointer goes into pattern, which must
    // not change before the catalogue call below.
    SQLWCHAR* namePtr = pattern.isEmpty() ? nullptr : wide(pattern);
    const SQLSMALLINT nameLen = pattern.isEmpty() ? 0 : SQL_NTS;
    const QString types = QStringLiteral("TABLE,VIEW");
    SQLRETURN rc = schema == ado::adSchemaTables
        ? SQLTablesW(st, nullptr, 0, nullptr, 0, namePtr, nameLen, wide(types), SQL_NTS)
        : SQLColumnsW(st, nullptr, 0, nullptr, 0, namePtr, nameLen, nullptr, 0);
    ResultSet raw;
    SQLSMALLINT ncols = 0;
    if (!ok(rc) || !ok(SQLNumResultCols(st, &ncols)) || !readRows(st, ncols, raw)) {
        collect(SQL_HANDLE_STMT, st, read);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (read.errors.empty())
            read.errors.push_back(layerError(hr::Fail, QStringLiteral("No se pudo leer el catálogo del servidor.")));
        read.failed = true;
        return read;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);

    // A driver may return fewer fields than the standard lists; a missing one reads as null.
    auto cell = [&](const std::vector<Variant>& row, size_t i) { return i < row.size() ? row[i] : Variant::null(); };
    auto keep = [&](const std::vector<Variant>& row) {
        return wanted.isEmpty() || cell(row, 2).toText().compare(wanted, Qt::CaseInsensitive) == 0;
    };
    if (schema == ado::adSchemaTables) {
        for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "TABLE_GUID", "DESCRIPTION"})
            out.columns.push_back(schemaColumn(n, ado::adVarWChar, 128));
        for (const auto& row : raw.rows) {
            if (!keep(row))
                continue;
            // Field 4, counted from 0, is the remark on the table and becomes ADO's DESCRIPTION;
            // ODBC has no counterpart for TABLE_GUID, which stays null.
            const Variant remarks = cell(row, 4);
            out.rows.push_back({cell(row, 0), cell(row, 1), Variant(cell(row, 2).toText()), Variant(cell(row, 3).toText()),
                                Variant::null(), remarks.toText().isEmpty() ? Variant::null() : remarks});
        }
        return read;
    }
    for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
        out.columns.push_back(schemaColumn(n, ado::adVarWChar, 128));
    out.columns.push_back(schemaColumn("ORDINAL_POSITION", ado::adInteger, 4));
    out.columns.push_back(schemaColumn("COLUMN_HASDEFAULT", ado::adBoolean, 2));
    out.columns.push_back(schemaColumn("COLUMN_DEFAULT", ado::adVarWChar, 128));
    out.columns.push_back(schemaColumn("IS_NULLABLE", ado::adBoolean, 2));
    out.columns.push_back(schemaColumn("DATA_TYPE", ado::adInteger, 4));
    out.columns.push_back(schemaColumn("CHARACTER_MAXIMUM_LENGTH", ado::adInteger, 4));
    out.columns.push_back(schemaColumn("NUMERIC_SCALE", ado::adInteger, 4));
    QString lastTable;
    int ordinal = 0;
    for (const auto& row : raw.rows) {
        if (!keep(row))
            continue;
        const QString table = cell(row, 2).toText();
        // The position is counted here, starting at 1 when the table name changes. That relies on
        // the rows of a table arriving together and in column order, as SQLColumns sorts them.
        if (table != lastTable) {
            lastTable = table;
            ordinal = 0;
        }
        ++ordinal;
        // Fields counted from 0 in the order of SQLColumns: 4 is the type code, 5 the type name, 6
        // the size, 8 the decimals, 10 the nullability and 12 the default.
        const int type = odbc::adoTypeForSqlType(cell(row, 4).isNullOrEmpty() ? SQL_VARCHAR : cell(row, 4).toLong(),
                                                 cell(row, 5).toText());
        const Variant size = cell(row, 6);
        const Variant digits = cell(row, 8);
        const Variant def = cell(row, 12);
        const bool hasDefault = !def.isNullOrEmpty();
        // Only an explicit SQL_NO_NULLS makes a column not nullable; a missing or unknown answer
        // counts as nullable. The length is filled for text types only and the scale for decimals
        // only, with null elsewhere.
        out.rows.push_back({cell(row, 0), cell(row, 1), Variant(table), Variant(cell(row, 3).toText()),
                            Variant(ordinal), Variant(hasDefault), hasDefault ? Variant(def.toText()) : Variant::null(),
                            Variant(cell(row, 10).isNullOrEmpty() || cell(row, 10).toLong() != SQL_NO_NULLS),
                            Variant(type),
                            isTextType(type) && !size.isNullOrEmpty() ? Variant(size.toLong()) : Variant::null(),
                            (type == ado::adCurrency || type == ado::adNumeric) && !digits.isNullOrEmpty()
                                ? Variant(digits.toLong()) : Variant::null()});
    }
    return read;
}

} // namespace platform::db
