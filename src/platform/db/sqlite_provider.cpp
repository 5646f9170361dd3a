#include "platform/db/sqlite_provider.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_mantenimiento.h"
#include "platform/db/sqlite_statement_util.h"
#include "platform/db/dialect/lexer.h"

#include "platform/basic/dates.h"
#include "platform/basic/error.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace platform::db {

namespace d = dialect;
using sqlite_util::bindParameter;
using sqlite_util::columnText;
using sqlite_util::quoteName;
using sqlite_util::Statement;

struct SqliteProvider::Compiled {
    sqlite3_stmt* stmt = nullptr;   // owned by the provider's caches

    bool updatableForm = false;
    bool prepared = false;
    std::vector<Compiled> branches;
};

struct SqliteProvider::RunContext {
    ExecOutcome out;
    bool updatable = false;
    const d::Bindings* bindings = nullptr;
    // A statement of a recognised batch runs its shared translation: its slots count from
    // slotBase, and its source is in the batch text.
    int slotBase = 0;
    const d::RecognisedStatement* recognised = nullptr;
    const QString* text = nullptr;
    // A plain read whose answer may be kept, and what its statements read.
    bool keep = false;
    SqliteReadCache::Access reads;
};

namespace {

constexpr size_t kStatementCacheLimit = 256;
constexpr int kTranslationCacheLimit = 512;
// Characters of cached texts kept at most: save batches are long and mostly built once.
constexpr qsizetype kTranslationCacheChars = 4 * 1024 * 1024;

QString utf8(const char* p) { return p ? QString::fromUtf8(p) : QString(); }

DbError toDbError(const d::Error& e)
{
    DbError out = serverError(e.native, e.description);
    if (!e.sqlState.isEmpty())
        out.SQLState = e.sqlState;
    return out;
}

DbError terminated(const DbError& before)
{
    DbError e;
    e.NativeError = 3621;
    e.SQLState = QStringLiteral("01000");
    e.Number = before.Number;
    e.Description = QStringLiteral("Se terminó la instrucción.");
    return e;
}

bool isStatementLevel(int native)
{
    return native == 2627 || native == 2601 || native == 547 || native == 515 || native == 544 || native == 8152
        || native == 8115 || native == 220 || native == 8134
        || native == 3902 || native == 3903 || native == 3728 || native == 3727 || native == 4901 || native == 2812;
}

bool addsTerminated(int native)
{
    return native == 2627 || native == 2601 || native == 547 || native == 515 || native == 544 || native == 8152
        || native == 8115 || native == 220 || native == 8134;
}

// The value of a column whose SQLite type was already asked for.
d::Value rawValueOfType(sqlite3_stmt* st, int col, int type)
{
    switch (type) {
    case SQLITE_INTEGER: return d::Value(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return d::Value(sqlite3_column_double(st, col));
    case SQLITE_NULL: return d::Value();
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return d::Value(QString::fromLatin1(p, sqlite3_column_bytes(st, col)));
    }
    default: return d::Value(columnText(st, col));
    }
}

d::Value rawValue(sqlite3_stmt* st, int col)
{
    return rawValueOfType(st, col, sqlite3_column_type(st, col));
}

// The short texts of the row read last, column by column, as SQLite gave them. The rows of
// one read repeat many of their texts column by column (a voucher's type, units, codes): a
// text with the same bytes as the row before's in that column is the same value, taken from
// that row instead of decoded and described again.
class RepeatedTexts {
public:
    explicit RepeatedTexts(size_t columns) : bytes_(columns), held_(columns, false) {}
    bool same(size_t col, const char* p, int n) const
    {
        return held_[col] && p && bytes_[col].size() == size_t(n) && std::memcmp(bytes_[col].data(), p, size_t(n)) == 0;
    }
    void keep(size_t col, const char* p, int n)
    {
        held_[col] = p && n <= kLongest;
        if (held_[col])
            bytes_[col].assign(p, size_t(n));
    }
    void forget(size_t col) { held_[col] = false; }

private:
    // Longer texts (notes, descriptions) rarely repeat; copying them would cost more.
    static constexpr int kLongest = 48;
    std::vector<std::string> bytes_;
    std::vector<bool> held_;
};

// The same for numbers: a column's number with the same type and bits as the row before's
// is the same value (prices, rates, zero discounts repeat line after line).
class RepeatedNumbers {
public:
    explicit RepeatedNumbers(size_t columns) : held_(columns) {}
    // The number of the column as SQLite holds it (type INTEGER or FLOAT).
    static std::pair<int, std::uint64_t> of(sqlite3_stmt* st, int col, int type)
    {
        std::uint64_t bits = 0;
        if (type == SQLITE_INTEGER) {
            const std::int64_t n = sqlite3_column_int64(st, col);
            std::memcpy(&bits, &n, sizeof bits);
        } else {
            const double x = sqlite3_column_double(st, col);
            std::memcpy(&bits, &x, sizeof bits);
        }
        return {type, bits};
    }
    bool same(size_t col, const std::pair<int, std::uint64_t>& n) const { return held_[col] == n; }
    void keep(size_t col, const std::pair<int, std::uint64_t>& n) { held_[col] = n; }
    void forget(size_t col) { held_[col] = {}; }

private:
    std::vector<std::pair<int, std::uint64_t>> held_;   // type 0: nothing held
};

bool isTextColumn(int type)
{
    switch (type) {
    case ado::adVarChar:
    case ado::adVarWChar:
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
    case ado::adGUID:
    case ado::adLongVarBinary:
        return true;
    default:
        return false;
    }
}

QString firstWord(const QString& sql)
{
    const QString t = sql.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isLetter())
        ++i;
    return t.left(i).toUpper();
}

// firstWord(sql) == word, without building the word for the usual ASCII statement.
bool firstWordIs(const QString& sql, const char* word)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    for (qsizetype k = 0;; ++k, ++i) {
        const char16_t c = i < sql.size() ? sql[i].unicode() : 0;
        if (c >= 0x80)
            break;
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!word[k])
            return !letter;
        if (!letter || (c & ~0x20) != char16_t(word[k]))
            return false;
    }
    return firstWord(sql) == QLatin1String(word);
}

// The type of a column the statement does not type (an expression the dialect cannot type,
// a column without a declared type), from every value read: integers only while every
// value is whole, a fraction anywhere makes it a number with decimals, a text anywhere
// a text. A first whole value never narrows the rest (1650 then 11715.24).
ColumnInfo inferColumn(const std::vector<std::vector<d::Value>>& rows, int col)
{
    bool integers = false, fractions = false, texts = false, wide = false;
    for (const auto& r : rows) {
        const auto& v = r[static_cast<size_t>(col)];
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            integers = true;
            wide = wide || *i < INT32_MIN || *i > INT32_MAX;
        } else if (std::holds_alternative<double>(v)) {
            fractions = true;
        } else if (std::holds_alternative<QString>(v)) {
            texts = true;
        }
    }
    ColumnInfo c;
    c.inferred = true;
    if (texts || (!integers && !fractions)) {
        c.type = ado::adVarChar;
        c.definedSize = 8000;
    } else if (fractions) {
        c.type = ado::adDouble;
        c.definedSize = 8;
    } else {
        c.type = wide ? ado::adBigInt : ado::adInteger;
        c.definedSize = wide ? 8 : 4;
    }
    return c;
}

// A value as the engine stores it, for a column no value has typed yet.
Variant storedVariant(const d::Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i >= INT32_MIN && *i <= INT32_MAX ? Variant(static_cast<std::int32_t>(*i), VarType::Long) : Variant(*i);
    if (const auto* f = std::get_if<double>(&v))
        return Variant(*f);
    if (const auto* t = std::get_if<QString>(&v))
        return Variant(*t);
    return Variant::null();
}

// The stored form "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]" read digit by digit: wide rows carry
// several dates each, and Qt's format parser costs more than the rest of the row. Null
// when the text is not exactly of that form or names no valid moment; the general
// parser then decides, as it always did.
std::optional<QDateTime> parseCanonicalDigits(const QString& t)
{
    const qsizetype n = t.size();
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return std::nullopt;
    const char16_t* c = reinterpret_cast<const char16_t*>(t.constData());
    bool ok = true;
    const auto num = [&](int at, int digits) {
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            const char16_t ch = c[at + k];
            ok = ok && ch >= u'0' && ch <= u'9';
            v = v * 10 + int(ch - u'0');
        }
        return v;
    };
    const auto sep = [&](int at, char16_t ch) { ok = ok && c[at] == ch; };
    const int y = num(0, 4);
    sep(4, u'-');
    const int mo = num(5, 2);
    sep(7, u'-');
    const int d = num(8, 2);
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n >= 16) {
        sep(10, u' ');
        h = num(11, 2);
        sep(13, u':');
        mi = num(14, 2);
    }
    if (n >= 19) {
        sep(16, u':');
        sec = num(17, 2);
    }
    if (n == 23) {
        sep(19, u'.');
        ms = num(20, 3);
    }
    if (!ok)
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A local time of the shop, made with the zone the regional settings hold.
    const QDateTime dt = dates::localMoment(date, time);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

std::optional<QDateTime> parseCanonical(const QString& t)
{
    if (auto fast = parseCanonicalDigits(t))
        return fast;
    static const QString forms[] = {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                    QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")};
    for (const auto& f : forms) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- types and values

ColumnInfo columnInfoOf(const d::ColumnType& t)
{
    ColumnInfo c;
    c.type = t.adoType();
    switch (t.base) {
    case d::BaseType::VarChar:
    case d::BaseType::NVarChar: c.definedSize = t.length < 0 ? 2147483647 : t.length; break;
    case d::BaseType::Text:
    case d::BaseType::NText: c.definedSize = 2147483647; break;
    case d::BaseType::Int: c.definedSize = 4; break;
    case d::BaseType::SmallInt: c.definedSize = 2; break;
    case d::BaseType::TinyInt: c.definedSize = 1; break;
    case d::BaseType::BigInt: c.definedSize = 8; break;
    case d::BaseType::Bit: c.definedSize = 2; break;
    case d::BaseType::Money:
    case d::BaseType::SmallMoney: c.definedSize = 8; c.scale = 4; break;
    case d::BaseType::Decimal: c.definedSize = 19; c.scale = t.scale; break;
    case d::BaseType::Float: c.definedSize = 8; break;
    case d::BaseType::Real: c.definedSize = 4; break;
    case d::BaseType::DateTime:
    case d::BaseType::SmallDateTime: c.definedSize = 16; break;
    case d::BaseType::UniqueIdentifier: c.definedSize = 16; break;
    case d::BaseType::Binary: c.definedSize = 2147483647; break;
    case d::BaseType::Unknown: c.type = ado::adVarChar; c.definedSize = 8000; break;
    }
    return c;
}

Variant variantFor(const d::Value& raw, const ColumnInfo& c)
{
    if (std::holds_alternative<std::monostate>(raw))
        return Variant::null();
    const auto* i = std::get_if<std::int64_t>(&raw);
    const auto* f = std::get_if<double>(&raw);
    const auto* s = std::get_if<QString>(&raw);
    auto asText = [&]() -> QString {
        if (s)
            return *s;
        if (i)
            return QString::number(*i);
        return QString::number(*f, 'g', 17);
    };
    if (isTextColumn(c.type))
        return Variant(asText());
    switch (c.type) {
    case ado::adInteger:
    case ado::adSmallInt:
    case ado::adUnsignedTinyInt:
    case ado::adBigInt: {
        std::int64_t n = 0;
        if (i) {
            n = *i;
            // A column typed by the rows read ahead of the rest meets a wider value later.
            if (c.inferred && c.type != ado::adBigInt && (n < INT32_MIN || n > INT32_MAX))
                return Variant(n);
        } else if (f) {
            if (c.inferred && *f != std::trunc(*f))
                return Variant(*f);
            n = static_cast<std::int64_t>(*f);
        } else {
            bool ok = false;
            n = s->trimmed().toLongLong(&ok);
            if (!ok)
                return Variant(*s);
        }
        if (c.type == ado::adBigInt)
            return Variant(n);
        const VarType vt = c.type == ado::adSmallInt ? VarType::Integer
                         : c.type == ado::adUnsignedTinyInt ? VarType::Byte : VarType::Long;
        return Variant(static_cast<std::int32_t>(n), vt);
    }
    case ado::adBoolean:
        if (i)
            return Variant(*i != 0);
        if (f)
            return Variant(*f != 0.0);
        return Variant(*s);
    case ado::adCurrency:
    case ado::adNumeric: {
        double x = 0;
        if (i)
            x = static_cast<double>(*i);
        else if (f)
            x = *f;
        else {
            bool ok = false;
            x = s->trimmed().toDouble(&ok);
            if (!ok)
                return Variant(*s);
        }
        try {
            Currency cur = Currency::fromDouble(x);
            const int scale = c.scale < 0 ? 4 : std::min(c.scale, 4);
            if (scale < 4)
                cur = cur.roundHalfAwayFromZero(scale);
            return Variant(cur);
        } catch (const VbError&) {
            return Variant(x);
        }
    }
    case ado::adDouble:
    case ado::adSingle:
        if (f)
            return Variant(*f);
        if (i)
            return Variant(static_cast<double>(*i));
        {
            bool ok = false;
            const double x = s->trimmed().toDouble(&ok);
            return ok ? Variant(x) : Variant(*s);
        }
    case ado::adDBTimeStamp:
        if (s) {
            if (auto dt = parseCanonical(*s))
                return Variant(*dt);
            return Variant(*s);
        }
        return i ? Variant(*i) : Variant(*f);
    default:
        if (i)
            return Variant(*i);
        if (f)
            return Variant(*f);
        return Variant(*s);
    }
}

d::Value valueFromVariant(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return d::Value();
    case VarType::Boolean: return d::Value(static_cast<std::int64_t>(v.toBool() ? -1 : 0));
    case VarType::Integer:
    case VarType::Long:
    case VarType::Byte:
    case VarType::LongLong: return d::Value(v.toInt64());
    case VarType::Single:
    case VarType::Double: return d::Value(v.toDouble());
    case VarType::Currency:
    case VarType::Decimal: return d::Value(v.toCurrency().toDouble());
    case VarType::Date: return d::Value(canonicalText(v.toDateTime()));
    case VarType::String: return d::Value(v.stringRef());
    case VarType::Object: break;   // no statement takes an object: its text below refuses it with 13
    }
    return d::Value(v.toString());
}

// ---------------------------------------------------------------- open / close

SqliteProvider::SqliteProvider() = default;

SqliteProvider::~SqliteProvider() { close(); }

sqlite3* SqliteProvider::openFile(const QString& file, bool create, int busyTimeoutMs, TsqlSessionState* state,
                                  Outcome& out)
{
    if (sqlite3_libversion_number() < kMinimumVersion) {
        out.fail(lostConnectionError(
            QStringLiteral("SQLite %1 es anterior a la 3.39 que requiere el motor embebido").arg(utf8(sqlite3_libversion()))));
        return nullptr;
    }
    if (!create && !QFileInfo::exists(file)) {
        DbError e = lostConnectionError({});
        e.Description = QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio de sesión. "
                                       "Error de inicio de sesión.").arg(QFileInfo(file).completeBaseName());
        out.fail(e);
        return nullptr;
    }
    // Each temporary b-tree a statement opens (a list of constants an IN tests, a
    // table a trigger's statement reads while it writes it) would take its page
    // cache's first 20 pages in one block and give it back at the statement's end:
    // glibc hands such a block back to the kernel and faults it in again the next
    // time, a few milliseconds a save where triggers run such statements. Without
    // the first block, a page cache takes its pages one by one. Set before SQLite
    // starts, once for the process (refused, and harmless, if it has started).
    static const bool sinBloqueInicial = (sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0), true);
    (void)sinBloqueInicial;
    sqlite3* db = nullptr;
    // A connection is only ever used by the thread that opened it, so SQLite need not lock
    // it around every call (each value read from a row is several calls).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = configureShopConnection(db, busyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = registerTsqlFunctions(db, state);
    if (rc != SQLITE_OK) {
        out.fail(lostConnectionError(utf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<Provider> embeddedProviderFor(const ConnectionString& cs)
{
    return cs.isEmbedded() ? std::make_unique<SqliteProvider>() : nullptr;
}

Outcome SqliteProvider::open(const ConnectionString& cs, const ConnectionSettings& settings)
{
    close();
    settings_ = settings;
    state_ = TsqlSessionState{};
    state_.clock = settings.clock;
    state_.zone = LocaleProfile::current().zone;
    folder_ = cs.embeddedFolder();
    dbName_ = cs.database();
    if (dbName_.trimmed().isEmpty())
        dbName_ = QStringLiteral("master");
    file_ = QDir(folder_).filePath(dbName_.trimmed() + QStringLiteral(".sqlite"));
    Outcome out;
    db_ = openFile(file_, false, busyLimitMs(settings), &state_, out);
    if (!db_)
        return out;
    mantenimiento::estadisticasHonestas(db_, settings_.maintenanceNotice);
    mantenimiento::instalaTraza(db_);
    sqlite3_progress_handler(db_, 100000, &SqliteProvider::progress, this);
    installBusyWait();
    readCache_.attach(db_, &catalogue_);
    refreshCatalogue();
    return out;
}

void SqliteProvider::close()
{
    endSteppedReads();
    releaseReadSnapshot();
    readGroups_ = 0;
    clearStatementCache();
    clearTranslations();
    readCache_.attach(nullptr, nullptr);
    if (db_) {
        mantenimiento::optimizaAlCerrar(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    state_.tranCount = 0;
}

void SqliteProvider::applySettings(const ConnectionSettings& settings)
{
    settings_ = settings;
    state_.clock = settings.clock;
    installBusyWait();
}

Outcome SqliteProvider::useDatabase(const QString& name)
{
    Outcome out;
    if (name.trimmed().compare(dbName_.trimmed(), Qt::CaseInsensitive) == 0 && db_)
        return out;
    const QString file = QDir(folder_).filePath(name.trimmed() + QStringLiteral(".sqlite"));
    releaseReadSnapshot();
    TsqlSessionState keep = state_;
    sqlite3* db = openFile(file, false, busyLimitMs(settings_), &state_, out);
    if (!db)
        return out;
    clearStatementCache();
    clearTranslations();
    readCache_.attach(nullptr, nullptr);
    endSteppedReads();
    if (db_) {
        mantenimiento::optimizaAlCerrar(db_);
        sqlite3_close_v2(db_);
    }
    db_ = db;
    mantenimiento::estadisticasHonestas(db_, settings_.maintenanceNotice);
    mantenimiento::instalaTraza(db_);
    sqlite3_progress_handler(db_, 100000, &SqliteProvider::progress, this);
    installBusyWait();
    readCache_.attach(db_, &catalogue_);
    state_ = keep;
    state_.tranCount = 0;
    dbName_ = name.trimmed();
    file_ = file;
    refreshCatalogue();
    return out;
}

void SqliteProvider::refreshCatalogue()
{
    readCache_.forgetAll();
    clearTranslations();
    columnsOf_.clear();
    rowStatements_.clear();
    identityTable_.clear();
    commitWork_.reset();
    commitWorkTried_ = false;
    if (db_)
        catalogue_.load(db_);
}

bool SqliteProvider::hasIdentity(const QString& table)
{
    // The same text (shared, as the steps of one translation share it): consecutive inserts
    // go to one table, a voucher's lines, and the catalogue is asked once for the run.
    if (identityTable_.isNull() || table.constData() != identityTable_.constData() || table.size() != identityTable_.size()) {
        const auto* info = catalogue_.find(table);
        identityTable_ = table;
        tableHasIdentity_ = info && info->identityIndex() >= 0;
    }
    return tableHasIdentity_;
}

void SqliteProvider::clearTranslations()
{
    translations_.clear();
    cachedChars_ = 0;
    statementShapes_.clear();
}

void SqliteProvider::clearStatementCache()
{
    finalizeTransient();
    columnsOf_.clear();
    statementsByText_.clear();
    statements_.clear();
    rowStatements_.clear();
    realReader_.reset();
    beginRead_.reset();
    commitRead_.reset();
    commitWork_.reset();
    commitWorkTried_ = false;
    readCache_.forgetStatements();
}

namespace {

// Whether the lower-case ASCII word, of four letters or more, stands at `at` of the n
// characters, ignoring case. A lookup's text is read for a dozen words at nearly every
// letter: the first four are compared at once, against the word made a constant where
// it is looked for.
[[gnu::always_inline]] inline bool asciiWordAt(const char16_t* c, qsizetype n, qsizetype at, const char* word)
{
    if (at + 4 > n)
        return false;
    const char16_t head[4] = {char16_t(word[0]), char16_t(word[1]), char16_t(word[2]), char16_t(word[3])};
    std::uint64_t written, wanted;
    std::memcpy(&written, c + at, sizeof written);
    std::memcpy(&wanted, head, sizeof wanted);
    if ((written | 0x0020002000200020ull) != wanted)
        return false;
    for (int k = 4; word[k]; ++k)
        if (at + k >= n || (c[at + k] | 0x20) != word[k])
            return false;
    return true;
}

// INSERT, UPDATE and DELETE lift literals.
bool writesRows(const QString& text)
{
    // One pass over an ASCII text (nearly every one): Qt's case-insensitive search folds
    // every character it passes, three times over. Any other character and Qt's folding
    // decides, as it always did.
    const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = c[i];
        if (ch >= 0x80)
            return text.contains(QLatin1String("INSERT"), Qt::CaseInsensitive)
                   || text.contains(QLatin1String("UPDATE"), Qt::CaseInsensitive)
                   || text.contains(QLatin1String("DELETE"), Qt::CaseInsensitive);
        switch (ch | 0x20) {
        case u'i': if (asciiWordAt(c, n, i, "insert")) return true; break;
        case u'u': if (asciiWordAt(c, n, i, "update")) return true; break;
        case u'd': if (asciiWordAt(c, n, i, "delete")) return true; break;
        default: break;
        }
    }
    return false;
}

// A lookup (a text that begins with SELECT and writes nothing): most come with a new key
// each time, and lift the literals they compare as writes do, so one prepared statement
// serves every key.
bool readsRows(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    // Qt's folding only for a character beyond ASCII, which may fold to an ASCII letter.
    const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
    bool ascii = true;
    for (qsizetype k = i; k < i + 6 && k < n; ++k)
        ascii = ascii && c[k] < 0x80;
    const bool select = ascii ? asciiWordAt(c, n, i, "select")
                              : text.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
    return select && (i + 6 >= n || !(text[i + 6].isLetterOrNumber() || text[i + 6] == u'_'));
}

// Whether a SELECT (readsRows) only reads rows: no word of a statement that writes, makes
// an object, runs a procedure or touches a transaction. A false "no" (a column named
// FECHA_UPDATE) only costs the shared snapshot. One pass over the text, as writesRows.
bool namesNoChange(const QString& text)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = c[i];
        if (ch >= 0x80)
            return false;   // folding beyond ASCII is not worth telling apart here
        switch (ch | 0x20) {
        case u'i': if (asciiWordAt(c, n, i, "insert") || asciiWordAt(c, n, i, "into")) return false; break;
        case u'u': if (asciiWordAt(c, n, i, "update")) return false; break;
        case u'd': if (asciiWordAt(c, n, i, "delete") || asciiWordAt(c, n, i, "drop")) return false; break;
        case u'e': if (asciiWordAt(c, n, i, "exec")) return false; break;
        case u't': if (asciiWordAt(c, n, i, "tran") || asciiWordAt(c, n, i, "truncate")) return false; break;
        case u'c': if (asciiWordAt(c, n, i, "commit") || asciiWordAt(c, n, i, "create")) return false; break;
        case u'r': if (asciiWordAt(c, n, i, "rollback")) return false; break;
        case u'a': if (asciiWordAt(c, n, i, "alter")) return false; break;
        case u'b': if (asciiWordAt(c, n, i, "begin")) return false; break;
        default: break;
        }
    }
    return true;
}

// The step as messages name it: the shared translation a recognised statement runs has no
// source of its own, and its slots are those of its first batch.
const d::Step& described(const d::Step& step, const SqliteProvider::RunContext& ctx, d::Step& scratch)
{
    if (!ctx.recognised || !ctx.text || &step != ctx.recognised->step)
        return step;
    scratch = d::stepOf(*ctx.recognised, *ctx.text);
    return scratch;
}

} // namespace

std::shared_ptr<const SqliteProvider::Translated> SqliteProvider::translated(const QString& text, bool writes,
                                                                            bool formsTried)
{
    if (writes) {
        auto out = std::make_shared<Translated>();
        d::Shape shape;
        const auto how = statementShapes_.translate(text, catalogue_, out->batch, shape, !formsTried);
        if (how != d::StatementTranslations::Result::NotParameterised) {
            // Statements met before come back: theirs are kept prepared. The batch is kept by
            // its statements, not by its text: a save batch never comes back as it was.
            cacheStatements_ = how != d::StatementTranslations::Result::Translated;
            out->bindings = d::bindLiterals(out->batch, text, shape);
            return out;
        }
    }
    // Texts that come back as they were (lookups, COMMIT TRANSACTION): found before anything
    // is made for them.
    auto it = translations_.find(text);
    if (it != translations_.end()) {
        cacheStatements_ = true;
        return it.value();
    }
    cacheStatements_ = false;
    auto out = std::make_shared<Translated>();
    out->batch = d::translate(text, catalogue_);
    if (translations_.size() >= kTranslationCacheLimit || cachedChars_ + text.size() > kTranslationCacheChars) {
        translations_.clear();
        cachedChars_ = 0;
    }
    translations_.insert(text, out);
    cachedChars_ += text.size();
    return out;
}

double SqliteProvider::sqliteReal(const QString& text)
{
    if (const auto it = realsRead_.constFind(text); it != realsRead_.constEnd())
        return it.value();
    // The value SQLite gives the literal: the same conversion, applied by CAST.
    if (!realReader_ && realReader_.prepare(db_, "SELECT CAST(?1 AS REAL)", SQLITE_PREPARE_PERSISTENT) != SQLITE_OK)
        return text.toDouble();
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text(realReader_, 1, u.constData(), u.size(), SQLITE_TRANSIENT);
    const bool leido = sqlite3_step(realReader_) == SQLITE_ROW;
    const double v = leido ? sqlite3_column_double(realReader_, 0) : text.toDouble();
    sqlite3_reset(realReader_);
    if (leido) {
        constexpr qsizetype kRecordados = 512;
        if (realsRead_.size() >= kRecordados)
            realsRead_.clear();
        realsRead_.insert(text, v);
    }
    return v;
}

void SqliteProvider::bindParameters(const d::Step& step, int slotBase, sqlite3_stmt* st, const d::Bindings& bindings)
{
    for (const auto& p : step.params) {
        const size_t slot = size_t(slotBase + p.slot);
        if (p.number <= 0 || slot >= bindings.values.size())
            continue;
        const d::BoundValue& b = bindings.values[slot];
        if (b.sqliteReal)
            sqlite3_bind_double(st, p.number, sqliteReal(std::get<QString>(b.value)));
        else if (b.utf8At >= 0)
            // Not copied: the bindings outlive the run, and a statement taken from the cache
            // has its bindings cleared (prepare()) before it is bound again.
            sqlite3_bind_text(st, p.number, bindings.utf8.constData() + b.utf8At, b.utf8Terminated ? -1 : b.utf8Size,
                              SQLITE_STATIC);
        else
            bindParameter(st, p.number, b.value);
    }
}

// ---------------------------------------------------------------- compile

sqlite3_stmt* SqliteProvider::prepare(const QString& sql, const QString& source, Outcome& outcome)
{
    // The same text (shared, not just equal): nothing has run since, and it is reset and
    // bound again when it runs.
    if (lastStatement_ && sql.constData() == lastSql_.constData() && sql.size() == lastSql_.size())
        return lastStatement_;
    sqlite3_stmt* known = nullptr;
    if (auto same = statementsByText_.find(sql.constData());
        same != statementsByText_.end() && same->second.text.size() == sql.size()) {
        known = same->second.statement;
    } else if (auto cached = statements_.find(sql); cached != statements_.end()) {
        known = cached->second;
        // An index only: emptied when it grows past what the cache itself holds.
        if (statementsByText_.size() >= 4 * kStatementCacheLimit)
            statementsByText_.clear();
        statementsByText_[sql.constData()] = PreparedText{sql, known};
    } else {
        known = transientBySql_.value(sql);
    }
    if (known) {
        sqlite3_reset(known);
        sqlite3_clear_bindings(known);
        lastSql_ = sql;
        lastStatement_ = known;
        return known;
    }
    Statement st;
    readCache_.beginPrepare();
    const int rc = st.prepare(db_, sql.toUtf8(), cacheStatements_ ? SQLITE_PREPARE_PERSISTENT : 0);
    readCache_.endPrepare(rc == SQLITE_OK ? st.get() : nullptr);
    if (rc != SQLITE_OK || !st) {
        d::Step s;
        s.source = source;
        outcome.fail(mapError(rc, utf8(sqlite3_errmsg(db_)), &s, nullptr));
        return nullptr;
    }
    sqlite3_stmt* handle = st;
    if (cacheStatements_) {
        statements_.emplace(sql, std::move(st));
        if (statementsByText_.size() >= 4 * kStatementCacheLimit)
            statementsByText_.clear();
        statementsByText_[sql.constData()] = PreparedText{sql, handle};
    } else {
        transient_.push_back(std::move(st));
        transientBySql_.insert(sql, handle);
    }
    lastSql_ = sql;
    lastStatement_ = handle;
    return handle;
}

void SqliteProvider::finalizeTransient()
{
    for (const auto& st : transient_) {
        if (!columnsOf_.empty())
            columnsOf_.erase(st.get());
        readCache_.forgetStatement(st.get());
    }
    lastStatement_ = nullptr;
    lastSql_.clear();
    transientBySql_.clear();
    transient_.clear();
}

bool SqliteProvider::compile(const d::Step& step, bool updatable, Compiled& out, Outcome& outcome)
{
    out.prepared = true;
    switch (step.kind) {
    case d::StepKind::Sql:
        if (updatable && step.returnsRows && !step.updatableSql.isEmpty()) {
            out.stmt = prepare(step.updatableSql, step.source, outcome);
            out.updatableForm = true;
        } else {
            out.stmt = prepare(step.sql, step.source, outcome);
        }
        return out.stmt != nullptr;
    case d::StepKind::If:
        out.stmt = prepare(step.sql, step.source, outcome);
        if (!out.stmt)
            return false;
        out.branches.resize(step.branches.size());
        for (size_t i = 0; i < step.branches.size(); ++i)
            if (!compile(step.branches[i], updatable, out.branches[i], outcome))
                return false;
        return true;
    case d::StepKind::AddColumn:
        // The table may be created earlier in the same batch; prepared when reached.
        out.prepared = false;
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- error mapping

QString SqliteProvider::foreignKeyName(sqlite3_stmt* st, const QString& verb, QString& otherTable)
{
    // Run the statement again with deferred keys inside a savepoint, ask which key it
    // breaks, and undo it.
    QString table;
    int fkid = -1;
    sqlite3_exec(db_, "SAVEPOINT tsql_fk", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA defer_foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_reset(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    {
        Statement chk;
        if (chk.prepare(db_, "PRAGMA foreign_key_check") == SQLITE_OK && sqlite3_step(chk) == SQLITE_ROW) {
            table = columnText(chk, 0);
            otherTable = columnText(chk, 2);
            fkid = sqlite3_column_int(chk, 3);
        }
    }
    sqlite3_exec(db_, "ROLLBACK TO tsql_fk", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE tsql_fk", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA defer_foreign_keys=OFF", nullptr, nullptr, nullptr);
    if (table.isEmpty())
        return QStringLiteral("FK");
    QStringList from;
    Statement fl;
    if (fl.prepare(db_, ("PRAGMA foreign_key_list(" + quoteName(table) + ")").toUtf8()) == SQLITE_OK)
        while (sqlite3_step(fl) == SQLITE_ROW)
            if (sqlite3_column_int(fl, 0) == fkid)
                from << columnText(fl, 3);
    if (verb == QLatin1String("DELETE"))
        otherTable = table;
    if (const auto* info = catalogue_.find(table)) {
        for (const auto& c : info->constraints) {
            if (c.kind != d::Constraint::Kind::ForeignKey)
                continue;
            if (c.refTable.compare(otherTable == table && verb == QLatin1String("DELETE") ? c.refTable : otherTable,
                                   Qt::CaseInsensitive) != 0)
                continue;
            if (c.columns.size() != from.size())
                continue;
            bool same = true;
            for (int i = 0; i < from.size(); ++i)
                same = same && c.columns[i].compare(from[i], Qt::CaseInsensitive) == 0;
            if (same && !c.name.isEmpty())
                return c.name;
        }
    }
    return QStringLiteral("FK_%1_%2").arg(table, otherTable);
}

namespace {

// An engine error shown in Spanish keeps its own words in the program's log.
void registraOriginal(int rc, const QString& message, const QString& source)
{
    qWarning("Motor de base de datos (%d): %s%s%s", rc, qUtf8Printable(message), source.isEmpty() ? "" : " en: ",
             qUtf8Printable(source.left(500)));
}

} // namespace

DbError SqliteProvider::mapError(int rc, const QString& message, const d::Step* step, sqlite3_stmt* st)
{
    const int primary = rc & 0xff;
    if (auto fe = d::decodeFunctionError(message))
        return toDbError(*fe);
    const QString source = step ? step->source : QString();
    const QString db = dbName_;
    switch (primary) {
    case SQLITE_CONSTRAINT: {
        const QString verb = step ? firstWord(source.isEmpty() ? step->sql : source) : QStringLiteral("INSERT");
        const QString detail = message.section(QStringLiteral(": "), 1);
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) {
            QStringList cols;
            QString table;
            for (const QString& part : detail.split(QStringLiteral(", "))) {
                table = part.section(QLatin1Char('.'), 0, 0);
                cols << part.section(QLatin1Char('.'), 1);
            }
            const auto* info = catalogue_.find(table);
            QString name = info ? info->keyConstraintFor(cols) : QString();
            bool isPk = rc == SQLITE_CONSTRAINT_PRIMARYKEY;
            if (info && !name.isEmpty())
                for (const auto& c : info->constraints)
                    if (c.name == name)
                        isPk = c.kind == d::Constraint::Kind::PrimaryKey;
            if (name.isEmpty() && rc == SQLITE_CONSTRAINT_UNIQUE) {
                // A UNIQUE index made with CREATE UNIQUE INDEX gives 2601.
                QString index = QStringLiteral("IX_%1").arg(table);
                const QByteArray q = ("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=" + quoteName(table)
                                      .replace(QLatin1Char('"'), QLatin1Char('\'')) + " AND sql IS NOT NULL").toUtf8();
                Statement il;
                if (il.prepare(db_, q) == SQLITE_OK && sqlite3_step(il) == SQLITE_ROW)
                    index = columnText(il, 0);
                return serverError(2601, QStringLiteral("No se puede insertar una fila de clave duplicada en el objeto "
                                                        "'dbo.%1' con índice único '%2'.").arg(table, index));
            }
            if (name.isEmpty())
                name = QStringLiteral("PK_%1").arg(table);
            return serverError(2627, QStringLiteral("Infracción de la restricción %1 '%2'. No se puede insertar una "
                                                    "clave duplicada en el objeto 'dbo.%3'.")
                                         .arg(isPk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), name,
                                              table));
        }
        if (rc == SQLITE_CONSTRAINT_NOTNULL) {
            const QString table = detail.section(QLatin1Char('.'), 0, 0);
            const QString col = detail.section(QLatin1Char('.'), 1);
            return serverError(515, QStringLiteral("No se puede insertar el valor NULL en la columna '%1', tabla "
                                                   "'%2.dbo.%3'; la columna no admite valores NULL. Error de %4.")
                                        .arg(col, db, table, verb == QLatin1String("UPDATE") ? verb : QStringLiteral("INSERT")));
        }
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            if (detail.startsWith(QLatin1String("CK_LEN_"), Qt::CaseInsensitive))
                return toDbError(d::truncation());
            return serverError(547, QStringLiteral("Instrucción %1 en conflicto con la restricción CHECK \"%2\". El "
                                                   "conflicto ha aparecido en la base de datos \"%3\".")
                                        .arg(verb, detail, db));
        }
        if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) {
            QString other;
            const QString name = st ? foreignKeyName(st, verb, other) : QStringLiteral("FK");
            const bool del = verb == QLatin1String("DELETE");
            return serverError(547, QStringLiteral("Instrucción %1 en conflicto con la restricción %2 \"%3\". El "
                                                   "conflicto ha aparecido en la base de datos \"%4\", tabla \"dbo.%5\".")
                                        .arg(verb, del ? QStringLiteral("REFERENCE") : QStringLiteral("FOREIGN KEY"),
                                             name, db, other));
        }
        return serverError(547, message);
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        if (rc == SQLITE_BUSY_SNAPSHOT || (state_.tranCount > 0 && rc == SQLITE_BUSY))
            return serverError(1205, QStringLiteral("La transacción (id. de proceso %1) quedó en interbloqueo con otro "
                                                    "proceso y fue elegida como sujeto del interbloqueo. Ejecute de nuevo "
                                                    "la transacción.").arg(reinterpret_cast<quintptr>(db_) % 1000));
        return busyError(busyWaitedSeconds_ > 0 ? busyWaitedSeconds_ : busyLimitMs(settings_) / 1000);
    case SQLITE_INTERRUPT:
        return timeoutError();
    case SQLITE_FULL:
        // The cashier reads what to do; the engine's own words go to the log.
        registraOriginal(rc, message, source);
        return serverError(1105, QStringLiteral("No queda espacio en el disco para la base de datos \"%1\": no se "
                                                "grabó nada. Libere espacio en el disco y vuelva a intentarlo.")
                                     .arg(db));
    case SQLITE_READONLY:
        registraOriginal(rc, message, source);
        return serverError(3906, QStringLiteral("No se puede actualizar la base de datos \"%1\" porque es de sólo "
                                                "lectura.")
                                     .arg(db));
    case SQLITE_NOMEM:
        registraOriginal(rc, message, source);
        return serverError(701, QStringLiteral("No hay memoria suficiente para ejecutar esta consulta."));
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        registraOriginal(rc, message, source);
        return lostConnectionError(primary == SQLITE_CANTOPEN ? QStringLiteral("no se puede abrir el archivo de la base de datos")
                                   : primary == SQLITE_IOERR  ? QStringLiteral("error de lectura o escritura en el disco")
                                   : primary == SQLITE_NOTADB ? QStringLiteral("el archivo no es una base de datos")
                                                              : QStringLiteral("el archivo de la base de datos está dañado"));
    default:
        break;
    }
    if (message.startsWith(QLatin1String("no such table: ")))
        return toDbError(d::unknownObject(message.mid(15).section(QLatin1Char('.'), -1)));
    if (message.startsWith(QLatin1String("no such column: ")))
        return toDbError(d::unknownColumn(message.mid(16)));
    if (message.startsWith(QLatin1String("near \""))) {
        const QString tok = message.mid(6).section(QLatin1Char('"'), 0, 0);
        return toDbError(d::syntaxError(tok));
    }
    if (message.startsWith(QLatin1String("incomplete input")))
        return toDbError(d::syntaxError(source.trimmed().section(QLatin1Char(' '), -1)));
    if (message.startsWith(QLatin1String("no such collation sequence: ")))
        return serverError(448, QStringLiteral("Intercalación no válida '%1'.").arg(message.mid(28)));
    if (message.startsWith(QLatin1String("no such function: ")))
        return toDbError(d::notSupported(message.mid(18), source));
    // SQLite's own depth limits stop texts that our nesting limit lets through (deep CASEs,
    // subqueries, a long chain of operators): the server's answer to a text nested too deep.
    if (message == QLatin1String("parser stack overflow")
        || message.startsWith(QLatin1String("Expression tree is too large")))
        return toDbError(d::lex::nestingTooDeep());
    return serverError(50000, QStringLiteral("%1: %2").arg(message, source));
}

// ---------------------------------------------------------------- run

namespace {

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int SqliteProvider::progress(void* self)
{
    const auto* p = static_cast<SqliteProvider*>(self);
    return p->deadlineMs_ > 0 && nowMs() > p->deadlineMs_ ? 1 : 0;
}

void SqliteProvider::installBusyWait()
{
    if (db_)
        sqlite3_busy_handler(db_, &SqliteProvider::busyWait, this);
}

int SqliteProvider::busyWait(void* self, int count)
{
    auto* p = static_cast<SqliteProvider*>(self);
    const std::int64_t now = nowMs();
    if (count == 0) {
        p->busyStartMs_ = now;
        p->busyLastNoticeMs_ = now;
        p->busyWaitedSeconds_ = 0;
    }
    const int limit = busyLimitMs(p->settings_);
    const std::int64_t waited = now - p->busyStartMs_;
    BusyBudget* budget = p->settings_.busyBudget.get();
    const bool inScope = budget && budget->depth > 0;
    if (waited >= limit || (inScope && budget->gaveUp)) {
        p->busyWaitedSeconds_ = static_cast<int>((waited + 500) / 1000);
        if (inScope)
            budget->gaveUp = true;
        p->endBusyNotice();
        return 0;
    }
    // A short wait (another till committing its sale) is not worth a notice; a
    // longer one is told at once and then a few times a second, so a countdown
    // can move.
    constexpr std::int64_t kQuietMs = 150, kEveryMs = 250;
    if (p->settings_.busyNotice && waited >= kQuietMs && (!p->busyNoticed_ || now - p->busyLastNoticeMs_ >= kEveryMs)) {
        p->busyNoticed_ = true;
        p->busyLastNoticeMs_ = now;
        p->settings_.busyNotice(static_cast<int>(waited), limit);
    }
    sqlite3_sleep(static_cast<int>(std::min<std::int64_t>(count < 10 ? 2 : 15, limit - waited)));
    return 1;
}

void SqliteProvider::endBusyNotice()
{
    if (!busyNoticed_)
        return;
    busyNoticed_ = false;
    if (settings_.busyNotice)
        settings_.busyNotice(-1, busyLimitMs(settings_));
}

ExecOutcome SqliteProvider::execute(const QString& text, bool updatable)
{
    RunContext ctx;
    deadlineMs_ = settings_.commandTimeout > 0 ? nowMs() + settings_.commandTimeout * 1000LL : 0;
    struct ClearDeadline {
        SqliteProvider& p;
        ~ClearDeadline()
        {
            p.deadlineMs_ = 0;
            p.endBusyNotice();
        }
    } clearDeadline{*this};
    ctx.updatable = updatable;
    if (!db_) {
        ctx.out.failed = true;
        ctx.out.errors.push_back(lostConnectionError({}));
        return std::move(ctx.out);
    }
    // A text whose answer is kept is a plain read: only those are kept. Looked up once here,
    // so a read answered from memory is neither read for its words nor looked up again.
    const bool select = !updatable && readsRows(text);
    const SqliteReadCache::Probe kept = select ? readCache_.probe(text) : SqliteReadCache::Probe{};
    const bool read = select && (kept || namesNoChange(text));
    sharedReadsBefore(read);
    state_.scopeIdentity.reset();
    // Inside one snapshot no other connection's commit can show: its data version, read
    // at its first read, holds until it ends.
    const bool versionKnown = snapshot_ && snapshotVersionRead_;
    if (read && (versionKnown || readCache_.beforeRead())) {
        snapshotVersionRead_ = snapshot_;
        if (kept) {
            if (const auto answer = readCache_.find(kept)) {
                // What the read leaves behind when it runs: no error, no call identity.
                state_.lastError = 0;
                return *answer;
            }
        }
        ctx.keep = true;
    }
    // Evicted only between batches, never under a statement of the running one.
    if (statements_.size() >= kStatementCacheLimit)
        clearStatementCache();
    // Writes, and lookups read into a read-only recordset, lift their literals; an
    // updatable recordset's SELECT keeps its translation by text.
    const bool writes = (!updatable && readsRows(text)) || writesRows(text);
    bool formsTried = false;
    if (!updatable && writes) {
        d::RecognisedBatch recognised;
        d::Shape shape;
        formsTried = true;
        if (statementShapes_.recognise(text, recognised, shape) && runRecognised(text, recognised, shape, ctx)) {
            if (ctx.keep)
                readCache_.store(text, ctx.reads, ctx.out);
            return std::move(ctx.out);
        }
        formsTried = recognised.statements.empty();
    }
    const auto tr = translated(text, writes, formsTried);
    const d::Batch* batch = &tr->batch;
    if (!batch->ok()) {
        ctx.out.failed = true;
        ctx.out.errors.push_back(toDbError(*batch->error));
        state_.lastError = batch->error->native;
        return std::move(ctx.out);
    }
    ctx.bindings = &tr->bindings;
    // Compile first: nothing runs when any statement cannot be prepared.
    std::vector<Compiled> compiled;
    d::Batch plain;
    if (!compileAll(*batch, updatable, compiled, ctx.out)) {
        // A statement with parameters that SQLite refuses: the plain translation gives the
        // error as the text was written (or runs, when its statement only raises when reached).
        bool lifted = false;
        for (const auto& s : batch->steps)
            lifted = lifted || !s.params.empty() || !s.branches.empty();
        bool compiledPlain = false;
        if (lifted) {
            finalizeTransient();
            plain = d::translate(text, catalogue_);
            batch = &plain;
            ctx.bindings = nullptr;
            ctx.out = ExecOutcome{};
            compiledPlain = plain.ok() && compileAll(plain, updatable, compiled, ctx.out);
            if (!plain.ok())
                ctx.out.errors.push_back(toDbError(*plain.error));
        }
        if (!compiledPlain) {
            ctx.out.failed = true;
            if (ctx.out.errors.size() > 1)
                ctx.out.errors.resize(1);
            state_.lastError = ctx.out.errors.empty() ? 0 : ctx.out.errors.front().NativeError;
            finalizeTransient();
            return std::move(ctx.out);
        }
    }
    for (size_t i = 0; i < batch->steps.size(); ++i) {
        if (run(batch->steps[i], compiled[i], ctx) == Flow::Stop)
            break;
    }
    if (ctx.keep)
        readCache_.store(text, ctx.reads, ctx.out);
    finalizeTransient();
    return std::move(ctx.out);
}

bool SqliteProvider::runRecognised(const QString& text, const d::RecognisedBatch& batch, const d::Shape& shape,
                                   RunContext& ctx)
{
    // Statements met before: theirs are kept prepared. Compiled first, as any batch: nothing
    // runs when one of them cannot be prepared.
    cacheStatements_ = true;
    // A save batch has a few dozen statements: their handles on the stack.
    constexpr size_t kOnStack = 64;
    sqlite3_stmt* onStack[kOnStack] = {};
    std::vector<sqlite3_stmt*> onHeap;
    if (batch.statements.size() > kOnStack)
        onHeap.assign(batch.statements.size(), nullptr);
    sqlite3_stmt** const prepared = onHeap.empty() ? onStack : onHeap.data();
    Outcome refused;
    // The statements a batch alternates between (a voucher's lines, whole and fractional
    // quantities), by the translation they share: looked up once each.
    constexpr size_t kRecent = 8;
    std::pair<const d::Step*, sqlite3_stmt*> recent[kRecent] = {};
    size_t nextRecent = 0;
    for (size_t i = 0; i < batch.statements.size(); ++i) {
        const d::Step& step = *batch.statements[i].step;
        switch (step.kind) {
        case d::StepKind::Sql:
            if (i > 0 && batch.statements[i - 1].step == &step)
                prepared[i] = prepared[i - 1];
            for (size_t r = 0; !prepared[i] && r < kRecent; ++r)
                if (recent[r].first == &step)
                    prepared[i] = recent[r].second;
            if (!prepared[i]) {
                prepared[i] = prepare(step.sql, QString(), refused);
                recent[nextRecent++ % kRecent] = {&step, prepared[i]};
            }
            if (!prepared[i]) {
                finalizeTransient();
                return false;
            }
            break;
        case d::StepKind::NoOp:
        case d::StepKind::BeginTran:
        case d::StepKind::CommitTran:
        case d::StepKind::RollbackTran:
            break;
        default:
            // Only statements of these kinds are known by their forms.
            finalizeTransient();
            return false;
        }
    }
    const d::Bindings bindings = d::bindLiterals(batch, text, shape);
    ctx.bindings = &bindings;
    ctx.text = &text;
    Compiled c;
    c.prepared = true;
    for (size_t i = 0; i < batch.statements.size(); ++i) {
        ctx.recognised = &batch.statements[i];
        ctx.slotBase = batch.statements[i].firstSlot;
        c.stmt = prepared[i];
        const d::Step& step = *batch.statements[i].step;
        // A statement without a literal that failed runs as run() would run it, without
        // its dispatch on every kind of step.
        const Flow flow = step.kind == d::StepKind::Sql && bindings.errors.empty()
                              ? runSql(step, c.stmt, false, ctx)
                              : run(step, c, ctx);
        if (flow == Flow::Stop)
            break;
    }
    ctx.recognised = nullptr;
    ctx.slotBase = 0;
    ctx.bindings = nullptr;
    finalizeTransient();
    return true;
}

bool SqliteProvider::compileAll(const d::Batch& batch, bool updatable, std::vector<Compiled>& compiled,
                                Outcome& outcome)
{
    // Statements after DDL of the same batch are prepared when reached, because they may
    // need its objects.
    compiled.assign(batch.steps.size(), Compiled{});
    for (size_t i = 0; i < batch.steps.size(); ++i) {
        const auto& s = batch.steps[i];
        if (!compile(s, updatable, compiled[i], outcome))
            return false;
        if (s.isDdl || s.kind == d::StepKind::AddColumn || s.kind == d::StepKind::DropConstraint) {
            for (size_t j = i + 1; j < batch.steps.size(); ++j)
                compiled[j].prepared = false;
            break;
        }
    }
    return true;
}

void SqliteProvider::sharedReadsBefore(bool read)
{
    if (!snapshot_ && readGroups_ == 0)
        return;
    // SQLite ends a transaction on its own after some errors: the snapshot went with it.
    if (snapshot_ && sqlite3_get_autocommit(db_))
        snapshot_ = false;
    if (snapshot_ && !read)
        releaseReadSnapshot();
    if (read && !snapshot_ && readGroups_ > 0 && state_.tranCount == 0 && sqlite3_get_autocommit(db_)) {
        if (!beginRead_ && beginRead_.prepare(db_, "BEGIN", SQLITE_PREPARE_PERSISTENT) != SQLITE_OK)
            return;
        snapshot_ = sqlite3_step(beginRead_) == SQLITE_DONE;
        snapshotVersionRead_ = false;
        sqlite3_reset(beginRead_);
    }
}

void SqliteProvider::workBeforeCommit()
{
    // A transaction that only read has nothing to work, and is not made a writer for it.
    if (!db_ || sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE)
        return;
    if (!commitWork_) {
        if (commitWorkTried_)
            return;
        commitWorkTried_ = true;
        if (!catalogue_.find(QStringLiteral("TA_TRABAJO_AL_CONFIRMAR"))
            || commitWork_.prepare(db_, "INSERT INTO TA_TRABAJO_AL_CONFIRMAR (N) VALUES (1)", SQLITE_PREPARE_PERSISTENT)
                != SQLITE_OK)
            return;
    }
    // A failed statement undoes only itself: the work stays queued in the file.
    sqlite3_step(commitWork_);
    sqlite3_reset(commitWork_);
}

void SqliteProvider::releaseReadSnapshot()
{
    if (!snapshot_)
        return;
    snapshot_ = false;
    // Nothing was written in it: ending it only drops the locks.
    if (!db_ || sqlite3_get_autocommit(db_))
        return;
    bool ended = false;
    if (commitRead_ || commitRead_.prepare(db_, "COMMIT", SQLITE_PREPARE_PERSISTENT) == SQLITE_OK) {
        ended = sqlite3_step(commitRead_) == SQLITE_DONE;
        sqlite3_reset(commitRead_);
    }
    if (!ended && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteProvider::endSharedReads()
{
    if (readGroups_ > 0 && --readGroups_ == 0)
        releaseReadSnapshot();
}

std::optional<Variant> SqliteProvider::serverNow()
{
    if (!db_)
        return std::nullopt;
    // What fnGetDate hands SQLite, typed as the translation types getdate(): the value the
    // read's recordset would hold. The read would also leave no call identity and no error.
    state_.scopeIdentity.reset();
    const QDateTime now = state_.clock ? state_.clock() : dates::localNow();
    // The text's own fields read back as a local time: what the recordset makes of the
    // canonical text of a year of four digits and a moment the local clock has; any other
    // goes the text's way.
    Variant value;
    const int year = now.date().year();
    const QDateTime local = now.isValid() && year >= 1 && year <= 9999 ? dates::localMoment(now.date(), now.time()) : QDateTime();
    if (local.isValid()) {
        value = Variant(local);
    } else {
        d::ColumnType type;
        type.base = d::BaseType::DateTime;
        value = variantFor(d::Value(canonicalText(now)), columnInfoOf(type));
    }
    state_.lastError = 0;
    afterStep();
    return value;
}

void SqliteProvider::afterStep()
{
    if (state_.tranCount > 0 && sqlite3_get_autocommit(db_))
        state_.tranCount = 0;   // SQLite ended the transaction on its own (I/O error, full disk …)
}

SqliteProvider::Flow SqliteProvider::fail(const DbError& e, RunContext& ctx)
{
    ctx.out.failed = true;
    ctx.out.errors.push_back(e);
    state_.lastError = e.NativeError;
    if (addsTerminated(e.NativeError))
        ctx.out.errors.push_back(terminated(e));
    if (e.NativeError == 1205 || e.Number == hr::Fail) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        state_.tranCount = 0;
    }
    return isStatementLevel(e.NativeError) ? Flow::Next : Flow::Stop;
}

SqliteProvider::Flow SqliteProvider::run(const d::Step& step, Compiled& c, RunContext& ctx)
{
    if (!c.prepared) {
        Outcome compiled;
        if (!compile(step, ctx.updatable, c, compiled)) {
            for (const auto& e : compiled.errors)
                fail(e, ctx);
            return Flow::Stop;
        }
    }
    if (step.kind != d::StepKind::Sql && step.kind != d::StepKind::NoOp)
        ctx.keep = false;
    switch (step.kind) {
    case d::StepKind::Sql:
        if (!step.params.empty() && ctx.bindings && !ctx.bindings->errors.empty()) {
            // A lifted literal that fails its conversion: the statement raises, as the
            // translation of this text would have made it do.
            for (const auto& p : step.params) {
                const size_t slot = size_t(ctx.slotBase + p.slot);
                if (slot < ctx.bindings->errors.size() && ctx.bindings->errors[slot])
                    return fail(toDbError(*ctx.bindings->errors[slot]), ctx);
            }
        }
        return runSql(step, c.stmt, c.updatableForm, ctx);
    case d::StepKind::NoOp:
        return Flow::Next;
    case d::StepKind::BeginTran:
        if (state_.tranCount == 0) {
            const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                d::Step scratch;
                return fail(mapError(sqlite3_extended_errcode(db_), utf8(sqlite3_errmsg(db_)),
                                     &described(step, ctx, scratch), nullptr), ctx);
            }
        }
        ++state_.tranCount;
        state_.lastError = 0;
        return Flow::Next;
    case d::StepKind::CommitTran:
        if (state_.tranCount == 0)
            return fail(serverError(3902, QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente "
                                                         "BEGIN TRANSACTION.")), ctx);
        if (state_.tranCount == 1) {
            workBeforeCommit();
            const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                d::Step scratch;
                const DbError e = mapError(sqlite3_extended_errcode(db_), utf8(sqlite3_errmsg(db_)),
                                           &described(step, ctx, scratch), nullptr);
                afterStep();
                return fail(e, ctx);
            }
        }
        --state_.tranCount;
        state_.lastError = 0;
        return Flow::Next;
    case d::StepKind::RollbackTran:
        if (state_.tranCount == 0)
            return fail(serverError(3903, QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la correspondiente "
                                                         "BEGIN TRANSACTION.")), ctx);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        state_.tranCount = 0;
        state_.lastError = 0;
        return Flow::Next;
    case d::StepKind::If: {
        sqlite3_reset(c.stmt);
        const int rc = sqlite3_step(c.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const DbError e = mapError(sqlite3_extended_errcode(db_), utf8(sqlite3_errmsg(db_)), &step, c.stmt);
            sqlite3_reset(c.stmt);
            return fail(e, ctx);
        }
        const bool yes = rc == SQLITE_ROW && sqlite3_column_int(c.stmt, 0) != 0;
        sqlite3_reset(c.stmt);
        const size_t branch = yes ? 0 : 1;
        if (branch < step.branches.size())
            return run(step.branches[branch], c.branches[branch], ctx);
        return Flow::Next;
    }
    case d::StepKind::ProcCall: {
        ExecOutcome o = runProcedure(step.procName, step.procArgs);
        ctx.out.rowsAffected += o.rowsAffected;
        if (!ctx.out.rows && o.rows)
            ctx.out.rows = std::move(o.rows);
        Flow flow = Flow::Next;
        for (const auto& e : o.errors)
            if (fail(e, ctx) == Flow::Stop)
                flow = Flow::Stop;
        return flow;
    }
    case d::StepKind::DropConstraint:
    case d::StepKind::AddColumn: {
        const Outcome altered = step.kind == d::StepKind::DropConstraint ? dropConstraint(step) : addColumn(step);
        for (const auto& e : altered.errors)
            fail(e, ctx);
        return Flow::Next;
    }
    case d::StepKind::RaiseError:
        return fail(toDbError(step.error), ctx);
    }
    return Flow::Next;
}

SqliteProvider::Flow SqliteProvider::runSql(const d::Step& step, sqlite3_stmt* st, bool updatableForm, RunContext& ctx)
{
    const bool collect = step.returnsRows && !ctx.out.rows.has_value();
    std::vector<std::vector<d::Value>> raw;
    const int total = collect ? sqlite3_column_count(st) : 0;   // read only for the rows collected
    const int shown = updatableForm ? total - 1 : total;
    std::vector<std::int64_t> rowids;
    // The types the translation gave the columns read; with the descriptions a run of this
    // statement already made for them, each value is made as the recordset hands it out while
    // its row is read, instead of kept raw for a second pass over the rows.
    std::vector<std::array<int, 4>> declared;
    const std::vector<ColumnInfo>* madeBefore = nullptr;
    std::shared_ptr<const ColumnNames> namesBefore;
    std::vector<std::vector<Variant>> values;
    RepeatedTexts repeated(collect ? static_cast<size_t>(std::max(shown, 0)) : 0);
    RepeatedNumbers repeatedNumbers(collect ? static_cast<size_t>(std::max(shown, 0)) : 0);
    if (collect) {
        declared.reserve(size_t(std::min<qsizetype>(shown, step.columns.size())));
        for (qsizetype i = 0; i < shown && i < step.columns.size(); ++i) {
            const d::ColumnType& t = step.columns[i].type;
            declared.push_back({int(t.base), t.length, t.precision, t.scale});
        }
        const auto known = columnsOf_.find(st);
        if (known != columnsOf_.end() && known->second.columns.size() == size_t(shown)
            && known->second.declared == declared) {
            madeBefore = &known->second.columns;
            namesBefore = known->second.names;
        }
    }
    int rc;
    // A statement of a recognised batch comes reset, from prepare() or from its last run
    // (every run ends resetting it).
    if (!ctx.recognised)
        sqlite3_reset(st);
    if (!step.params.empty() && ctx.bindings)
        bindParameters(step, ctx.slotBase, st, *ctx.bindings);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!collect)
            continue;
        if (madeBefore) {
            std::vector<Variant> row;
            row.reserve(static_cast<size_t>(shown));
            for (int i = 0; i < shown; ++i) {
                const auto at = static_cast<size_t>(i);
                const int type = sqlite3_column_type(st, i);
                if (type != SQLITE_TEXT) {
                    repeated.forget(at);
                    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
                        repeatedNumbers.forget(at);
                        row.push_back(variantFor(rawValueOfType(st, i, type), (*madeBefore)[at]));
                        continue;
                    }
                    const auto number = RepeatedNumbers::of(st, i, type);
                    if (!values.empty() && repeatedNumbers.same(at, number))
                        row.push_back(values.back()[at]);
                    else
                        row.push_back(variantFor(rawValueOfType(st, i, type), (*madeBefore)[at]));
                    repeatedNumbers.keep(at, number);
                    continue;
                }
                repeatedNumbers.forget(at);
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const int n = sqlite3_column_bytes(st, i);
                if (!values.empty() && repeated.same(at, p, n)) {
                    row.push_back(values.back()[at]);   // the bytes held are these already
                    continue;
                }
                if (isTextColumn((*madeBefore)[at].type))
                    row.push_back(Variant(p ? QString::fromUtf8(p, n) : QString()));   // as variantFor makes it
                else
                    row.push_back(variantFor(d::Value(p ? QString::fromUtf8(p, n) : QString()), (*madeBefore)[at]));
                repeated.keep(at, p, n);
            }
            values.push_back(std::move(row));
            if (updatableForm)
                rowids.push_back(sqlite3_column_int64(st, total - 1));
            continue;
        }
        std::vector<d::Value> row;
        row.reserve(static_cast<size_t>(shown));
        for (int i = 0; i < shown; ++i)
            row.push_back(rawValue(st, i));
        raw.push_back(std::move(row));
        if (updatableForm)
            rowids.push_back(sqlite3_column_int64(st, total - 1));
    }
    // What it wrote counts even when it failed halfway: the rows it reached fired the hook,
    // but a DELETE without WHERE reaches none.
    if (const SqliteReadCache::Access* access = readCache_.accessOf(st)) {
        readCache_.ran(*access);
        if (ctx.keep)
            ctx.reads.merge(*access);
    } else {
        ctx.keep = false;
    }
    if (rc != SQLITE_DONE) {
        d::Step scratch;
        const DbError e = mapError(sqlite3_extended_errcode(st ? sqlite3_db_handle(st) : db_), utf8(sqlite3_errmsg(db_)),
                                   &described(step, ctx, scratch), st);
        sqlite3_reset(st);
        afterStep();
        return fail(e, ctx);
    }
    if (collect) {
        ResultSet rs;
        if (madeBefore) {
            rs.columns = *madeBefore;
            rs.names = std::move(namesBefore);
            rs.rows = std::move(values);
        } else {
            // Kept for the statement's next runs only when no column's type was guessed from
            // the rows of this run.
            bool inferred = false;
            for (int i = 0; i < shown; ++i) {
                ColumnInfo ci;
                d::ColumnType type;
                if (i < step.columns.size())
                    type = step.columns[i].type;
                if (type.base == d::BaseType::Unknown) {
                    if (const char* decl = sqlite3_column_decltype(st, i))
                        if (auto t = d::parseTypeName(QString::fromUtf8(decl)))
                            type = *t;
                }
                inferred = inferred || type.base == d::BaseType::Unknown;
                ci = type.base == d::BaseType::Unknown ? inferColumn(raw, i) : columnInfoOf(type);
                ci.name = utf8(sqlite3_column_name(st, i));
                ci.baseTable = utf8(sqlite3_column_table_name(st, i));
                ci.baseColumn = utf8(sqlite3_column_origin_name(st, i));
                rs.columns.push_back(ci);
            }
            if (!inferred) {
                // Narrow rows are looked up by a plain scan; only wide ones earn a look-up.
                constexpr size_t kColumnasConIndice = 12;
                if (rs.columns.size() >= kColumnasConIndice)
                    rs.names = std::make_shared<const ColumnNames>(columnNamesOf(rs.columns));
                columnsOf_[st] = ResultColumns{std::move(declared), rs.columns, rs.names};
            }
        }
        rs.rows.reserve(raw.size());
        for (const auto& r : raw) {
            std::vector<Variant> row;
            row.reserve(r.size());
            for (size_t i = 0; i < r.size(); ++i)
                row.push_back(variantFor(r[i], rs.columns[i]));
            rs.rows.push_back(std::move(row));
        }
        if (updatableForm) {
            rs.rowids = std::move(rowids);
            rs.updateTable = step.updatableTable;
        }
        ctx.out.rows = std::move(rs);
    }
    if (!step.returnsRows) {
        const int changed = sqlite3_changes(db_);
        ctx.out.rowsAffected += changed;
        // The table first: its answer is kept for the run of a voucher's lines.
        if (changed > 0 && hasIdentity(step.table) && firstWordIs(step.sql, "INSERT")) {
            state_.lastIdentity = sqlite3_last_insert_rowid(db_);
            state_.scopeIdentity = state_.lastIdentity;
        }
    }
    sqlite3_reset(st);
    state_.lastError = 0;
    if (step.isDdl)
        refreshCatalogue();
    afterStep();
    return Flow::Next;
}

Outcome SqliteProvider::addColumn(const d::Step& step)
{
    Outcome out;
    if (step.notNullWithoutDefault) {
        Statement st;
        bool hasRows = false;
        if (st.prepare(db_, ("SELECT EXISTS (SELECT 1 FROM " + quoteName(step.table) + ")").toUtf8()) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            hasRows = sqlite3_column_int(st, 0) != 0;
        if (hasRows) {
            out.fail(serverError(4901, QStringLiteral(
                "ALTER TABLE solo permite agregar columnas que pueden contener valores NULL, que tienen una definición "
                "DEFAULT especificada, que son columnas de identidad o de marca de tiempo, o bien, si ninguna de las "
                "condiciones anteriores se cumple, la tabla debe estar vacía para permitir agregar esta columna. La "
                "columna '%1' no se puede agregar a la tabla '%2' vacía porque no cumple estas condiciones.")
                .arg(step.source.section(QLatin1Char(' '), -1), step.table)));
            return out;
        }
    }
    const QByteArray u = sqliteTypeNames(step.sql).toUtf8();
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, u.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        out.fail(mapError(sqlite3_extended_errcode(db_), utf8(msg), &step, nullptr));
        sqlite3_free(msg);
        return out;
    }
    refreshCatalogue();
    return out;
}

// ---------------------------------------------------------------- reads stepped a batch at a time

// One SELECT stepped on the shop's connection as its rows are asked for. Other reads of the
// connection run beside it (SQLite keeps several statements going) and a write commits as it
// always did: only a pending statement that writes holds back an automatic commit. The
// provider finalizes it when it closes or changes database; the stream then ends.
class SqliteProvider::SteppedRead : public RowStream {
public:
    SteppedRead(SqliteProvider& owner, sqlite3_stmt* st, QString sql)
        : owner_(&owner), st_(st), sql_(std::move(sql)), width_(sqlite3_column_count(st))
    {
        owner.steppedReads_.push_back(this);
    }
    ~SteppedRead() override { finish(); }

    // The column descriptions, as a whole read makes them: the translation's types, else the
    // declared type, else the type of the first rows' values (read ahead for it).
    bool begin(const d::Step& step, Outcome& out)
    {
        std::vector<d::Value> row;
        while (ahead_.size() < kReadAhead && stepRow(row, out))
            ahead_.push_back(row);
        if (out.failed)
            return false;
        for (int i = 0; i < width_; ++i) {
            d::ColumnType type;
            if (i < step.columns.size())
                type = step.columns[i].type;
            if (type.base == d::BaseType::Unknown && st_) {
                if (const char* decl = sqlite3_column_decltype(st_, i))
                    if (auto t = d::parseTypeName(QString::fromUtf8(decl)))
                        type = *t;
            }
            ColumnInfo ci = type.base == d::BaseType::Unknown ? inferColumn(ahead_, i) : columnInfoOf(type);
            ci.name = names_.value(i);
            ci.baseTable = tables_.value(i);
            ci.baseColumn = origins_.value(i);
            columns_.push_back(ci);
            // Nothing read ahead tells this column's type: its later values go as they are stored.
            asStored_.push_back(ci.inferred && std::all_of(ahead_.begin(), ahead_.end(), [i](const auto& r) {
                return std::holds_alternative<std::monostate>(r[static_cast<std::size_t>(i)]);
            }));
        }
        return true;
    }

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    Outcome fetch(int count, std::vector<std::vector<Variant>>& out) override
    {
        Outcome o;
        int n = 0;
        for (; n < count && next_ < ahead_.size(); ++n, ++fetched_)
            out.push_back(values(ahead_[next_++]));
        if (n < count && stepped_) {
            out.push_back(std::move(*stepped_));
            stepped_.reset();
            ++n;
            ++fetched_;
        }
        // The rows past those read ahead go straight from the statement to their values,
        // not through a raw row first: a list read to its end converts each value once.
        for (; n < count; ++n, ++fetched_) {
            std::vector<Variant> row;
            if (!stepValues(row, o))
                break;
            out.push_back(std::move(row));
        }
        if (next_ >= ahead_.size()) {
            ahead_.clear();
            next_ = 0;
            // One row ahead, so that the end is known before it is asked for.
            if (!stepped_) {
                std::vector<Variant> row;
                if (stepValues(row, o))
                    stepped_ = std::move(row);
            }
        }
        return o;
    }

    bool atEnd() const override { return ended_ && next_ >= ahead_.size() && !stepped_; }

    long totalRows() override
    {
        if (ended_)
            return fetched_ + static_cast<long>(ahead_.size() - next_) + (stepped_ ? 1 : 0);
        if (!owner_)
            return -1;
        const QByteArray sql = (QStringLiteral("SELECT count(*) FROM (") + sql_ + QStringLiteral(")")).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(owner_->db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return -1;
        }
        const long total = sqlite3_step(st) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st, 0)) : -1;
        sqlite3_finalize(st);
        return total;
    }

    // Finalizes the statement and leaves the provider's list; the rows read ahead stay.
    void finish()
    {
        ended_ = true;
        if (st_) {
            sqlite3_finalize(st_);
            st_ = nullptr;
        }
        if (owner_) {
            auto& list = owner_->steppedReads_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            owner_ = nullptr;
        }
    }

private:
    static constexpr std::size_t kReadAhead = 64;

    // Steps once: true with the row's values, false at the end or on a failure (out says which).
    bool stepRow(std::vector<d::Value>& row, Outcome& out)
    {
        if (ended_ || !st_)
            return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            noteNames();
            row.clear();
            row.reserve(static_cast<std::size_t>(width_));
            for (int i = 0; i < width_; ++i)
                row.push_back(rawValue(st_, i));
            return true;
        }
        stepEnded(rc, out);
        return false;
    }

    // Steps once, once the columns are described: the row's values as values() would make
    // them from its raw row.
    bool stepValues(std::vector<Variant>& row, Outcome& out)
    {
        if (ended_ || !st_)
            return false;
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW) {
            stepEnded(rc, out);
            return false;
        }
        row.reserve(static_cast<std::size_t>(width_));
        for (int i = 0; i < width_; ++i) {
            const ColumnInfo& column = columns_[static_cast<std::size_t>(i)];
            const int type = sqlite3_column_type(st_, i);
            if (type == SQLITE_TEXT && isTextColumn(column.type))
                row.push_back(Variant(columnText(st_, i)));   // as variantFor makes it
            else if (asStored_[static_cast<std::size_t>(i)])
                row.push_back(storedVariant(rawValueOfType(st_, i, type)));
            else
                row.push_back(variantFor(rawValueOfType(st_, i, type), column));
        }
        return true;
    }

    // A step that gave no row: done, or failed.
    void stepEnded(int rc, Outcome& out)
    {
        noteNames();
        if (rc != SQLITE_DONE && owner_)
            out.fail(owner_->mapError(sqlite3_extended_errcode(owner_->db_), utf8(sqlite3_errmsg(owner_->db_)), nullptr, st_));
        // Done: the statement lets go of the file now, not when the list closes.
        finish();
    }

    // The names of the columns, read while the statement stands (a read of no rows has them too).
    void noteNames()
    {
        if (!names_.isEmpty() || !st_)
            return;
        for (int i = 0; i < width_; ++i) {
            names_ << utf8(sqlite3_column_name(st_, i));
            tables_ << utf8(sqlite3_column_table_name(st_, i));
            origins_ << utf8(sqlite3_column_origin_name(st_, i));
        }
    }

    std::vector<Variant> values(const std::vector<d::Value>& raw) const
    {
        std::vector<Variant> row;
        row.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i)
            row.push_back(variantFor(raw[i], columns_[i]));
        return row;
    }

    SqliteProvider* owner_;
    sqlite3_stmt* st_;
    QString sql_;   // the SQLite text, counted by totalRows()
    int width_;
    QStringList names_, tables_, origins_;
    std::vector<ColumnInfo> columns_;
    std::vector<bool> asStored_;   // by column: typed by nothing read ahead
    std::vector<std::vector<d::Value>> ahead_;   // stepped, not yet handed out
    std::optional<std::vector<Variant>> stepped_;   // the row stepped past those, not yet handed out
    std::size_t next_ = 0;
    long fetched_ = 0;
    bool ended_ = false;
};

void SqliteProvider::endSteppedReads()
{
    while (!steppedReads_.empty())
        steppedReads_.back()->finish();
}

std::unique_ptr<RowStream> SqliteProvider::openStream(const QString& text, Outcome& out)
{
    if (!db_) {
        out.fail(lostConnectionError({}));
        return nullptr;
    }
    if (!readsRows(text))
        return Provider::openStream(text, out);
    const d::Batch batch = d::translate(text, catalogue_);
    if (!batch.ok()) {
        out.fail(toDbError(*batch.error));
        state_.lastError = batch.error->native;
        return nullptr;
    }
    // A batch of several statements, a procedure or a branch is read whole, as execute() reads it.
    if (batch.steps.size() != 1 || batch.steps.front().kind != d::StepKind::Sql || !batch.steps.front().returnsRows
        || !batch.steps.front().params.empty())
        return Provider::openStream(text, out);
    const d::Step& step = batch.steps.front();
    const QByteArray sql = step.sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        const DbError e = mapError(sqlite3_extended_errcode(db_), utf8(sqlite3_errmsg(db_)), &step, nullptr);
        sqlite3_finalize(st);
        state_.lastError = e.NativeError;
        out.fail(e);
        return nullptr;
    }
    auto stream = std::make_unique<SteppedRead>(*this, st, step.sql);
    if (!stream->begin(step, out))
        return nullptr;
    return stream;
}

SqliteProvider* embeddedProviderOf(const Connection& cn)
{
    const auto& core = cn.core();
    return core ? dynamic_cast<SqliteProvider*>(core->provider.get()) : nullptr;
}

} // namespace platform::db
