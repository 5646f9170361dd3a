#include "platform/db/sqlite_functions.h"

#include "platform/db/dialect/dialect.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace platform::db {

namespace d = dialect;

namespace {

d::Value valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return d::Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return d::Value(sqlite3_value_double(v));
    case SQLITE_NULL: return d::Value();
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return d::Value(QString::fromUtf8(p, sqlite3_value_bytes(v)));
    }
    }
}

void setResult(sqlite3_context* ctx, const d::Value& r)
{
    if (std::holds_alternative<std::monostate>(r))
        sqlite3_result_null(ctx);
    else if (const auto* i = std::get_if<std::int64_t>(&r))
        sqlite3_result_int64(ctx, *i);
    else if (const auto* f = std::get_if<double>(&r))
        sqlite3_result_double(ctx, *f);
    else {
        const QByteArray u = std::get<QString>(r).toUtf8();
        sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
    }
}

void setError(sqlite3_context* ctx, const d::Error& e)
{
    const QByteArray msg = d::encodeFunctionError(e).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), msg.size());
}

void callPure(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* f = static_cast<const d::PureFunction*>(sqlite3_user_data(ctx));
    std::vector<d::Value> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(valueOf(argv[i]));
    try {
        setResult(ctx, f->fn(std::span<const d::Value>(args)));
    } catch (const d::TsqlError& e) {
        setError(ctx, e.error());
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

QString utf8Text(int n, const void* p)
{
    return QString::fromUtf8(static_cast<const char*>(p), n);
}

// Every key an index lookup passes is compared a dozen times: its bytes are read eight at
// a time, and a key's last bytes (most keys are not a multiple of eight) in one more read
// that overlaps the one before.
std::uint64_t eightBytes(const unsigned char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

bool isAscii(const unsigned char* p, int n)
{
    std::uint64_t any = 0;
    if (n >= 8) {
        for (int i = 0; i + 8 <= n; i += 8)
            any |= eightBytes(p + i);
        any |= eightBytes(p + n - 8);   // the last bytes, read again with some before them
    } else if (n >= 4) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        any = w;
        std::memcpy(&w, p + n - 4, sizeof w);
        any |= w;
    } else {
        for (int i = 0; i < n; ++i)
            any |= p[i];
    }
    return (any & 0x8080808080808080ull) == 0;
}

// The same order as the dialect's TSQL_CI_AS for texts of ASCII characters only, the
// common case of codes and keys, without converting them to UTF-16.
int compareAsciiCi(const unsigned char* a, int na, const unsigned char* b, int nb)
{
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    const int n = std::min(na, nb);
    int i = 0;
    while (i + 8 <= n && eightBytes(a + i) == eightBytes(b + i))
        i += 8;
    for (; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x == y)
            continue;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (na == nb)
        return 0;
    return na < nb ? -1 : 1;
}

int collateCiAs(void*, int na, const void* a, int nb, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    if (isAscii(pa, na) && isAscii(pb, nb))
        return compareAsciiCi(pa, na, pb, nb);
    const QString sa = utf8Text(na, a), sb = utf8Text(nb, b);
    return d::compareTsqlCiAs(sa, sb);
}

int collateCiAi(void*, int na, const void* a, int nb, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    if (isAscii(pa, na) && isAscii(pb, nb))
        return compareAsciiCi(pa, na, pb, nb);
    const QString sa = utf8Text(na, a), sb = utf8Text(nb, b);
    return d::compareLatin1GeneralCiAi(sa, sb);
}

TsqlSessionState* stateOf(sqlite3_context* ctx) { return static_cast<TsqlSessionState*>(sqlite3_user_data(ctx)); }

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* st = stateOf(ctx);
    const QDateTime now = st && st->clock         ? st->clock()
                          : st && st->zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(st->zone)
                                                     : QDateTime::currentDateTime();
    const QByteArray t = canonicalText(now).toUtf8();
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

void fnIdentity(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* st = stateOf(ctx);
    if (st && st->lastIdentity)
        sqlite3_result_int64(ctx, *st->lastIdentity);
    else
        sqlite3_result_null(ctx);
}

void fnScopeIdentity(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* st = stateOf(ctx);
    if (st && st->scopeIdentity)
        sqlite3_result_int64(ctx, *st->scopeIdentity);
    else
        sqlite3_result_null(ctx);
}

void fnTranCount(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* st = stateOf(ctx);
    sqlite3_result_int(ctx, st ? st->tranCount : 0);
}

void fnError(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* st = stateOf(ctx);
    sqlite3_result_int(ctx, st ? st->lastError : 0);
}

void fnServerProperty(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
    QString out;
    if (name.compare(QLatin1String("productversion"), Qt::CaseInsensitive) == 0)
        out = QString::fromLatin1(sqlite3_libversion());
    else if (name.compare(QLatin1String("productlevel"), Qt::CaseInsensitive) == 0)
        out = QString();
    else if (name.compare(QLatin1String("edition"), Qt::CaseInsensitive) == 0)
        out = QStringLiteral("SQLite (motor embebido)");
    else if (name.compare(QLatin1String("MachineName"), Qt::CaseInsensitive) == 0
             || name.compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
        out = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
    else {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = out.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

void fnNewId(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray u = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

} // namespace

QString sqliteTypeNames(const QString& createText)
{
    if (!createText.contains(QLatin1String("(max)"), Qt::CaseInsensitive))
        return createText;
    static const QRegularExpression re(QStringLiteral("(?<![\"\\w])((?:n?varchar|varbinary)\\s*\\(\\s*max\\s*\\))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = createText;
    out.replace(re, QStringLiteral("\"\\1\""));
    return out;
}

QString canonicalText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

int registerTsqlFunctions(sqlite3* db, TsqlSessionState* state)
{
    int rc = sqlite3_create_collation_v2(db, "TSQL_CI_AS", SQLITE_UTF8, nullptr, collateCiAs, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_create_collation_v2(db, "Latin1_General_CI_AI", SQLITE_UTF8, nullptr, collateCiAi, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    for (const auto& f : d::pureFunctions()) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.nArgs, flags, const_cast<d::PureFunction*>(&f), callPure,
                                        nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    struct Bound { const char* name; int n; void (*fn)(sqlite3_context*, int, sqlite3_value**); int flags; };
    const Bound bound[] = {
        {"getdate", 0, fnGetDate, 0},
        {"tsql_identity", 0, fnIdentity, 0},
        {"tsql_scope_identity", 0, fnScopeIdentity, 0},
        {"tsql_trancount", 0, fnTranCount, 0},
        {"tsql_error", 0, fnError, 0},
        {"serverproperty", 1, fnServerProperty, SQLITE_DETERMINISTIC},
        {"newid", 0, fnNewId, 0},
    };
    for (const auto& b : bound) {
        rc = sqlite3_create_function_v2(db, b.name, b.n, SQLITE_UTF8 | b.flags, state, b.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int configureShopConnection(sqlite3* db, int busyTimeoutMs)
{
    int off = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &off);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &off);
    // The Bloom filter of automatic indexes hashes a text's byte length, so joins on a
    // collation that equates texts of different lengths (trailing blanks) lose rows.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, 0x00080000);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Reads map the file instead of copying each page in through a system call
    // into the connection's small page cache: on a grown shop a customer typed
    // and F2 on account, which read the account's vouchers and applications,
    // take a fifth to a third less time (saldo_cuenta_bench, bench/README). A
    // map of 16 MB bought nothing; 256 MB as much as 1 or 2 GB on the shops
    // measured, for less: a read's pages count in the till's resident memory
    // (an opening that re-analyses a large shop left 115 MiB against 141 with
    // 1 GB, 33 without a map), and a cold opening takes some tens of ms more.
    sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    return sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
}

} // namespace platform::db
