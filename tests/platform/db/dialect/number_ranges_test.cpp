// Assignment coercion at the edges of each number type: the values a statement cannot
// write (NaN, infinities, the doubles around 2^63) and the exact limits.

#include "platform/db/dialect/dialect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

using namespace platform::db::dialect;

namespace {

// The coerced value as text, or "E<native>".
QString coerced(const Value& v, const char* type)
{
    try {
        const Value r = coerceToColumn(v, *parseTypeName(QString::fromLatin1(type)));
        if (const auto* i = std::get_if<std::int64_t>(&r)) return QString::number(*i);
        if (const auto* d = std::get_if<double>(&r)) return QString::number(*d, 'f', 4);
        return std::get<QString>(r);
    } catch (const TsqlError& e) {
        return QStringLiteral("E%1").arg(e.error().native);
    }
}

} // namespace

TEST(DialectNumberRanges, EachTypeTakesExactlyItsRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double two63 = 9223372036854775808.0;
    const struct { Value value; const char* type; const char* expected; } cases[] = {
        {std::int64_t(255), "tinyint", "255"},
        {std::int64_t(256), "tinyint", "E220"},
        {std::int64_t(-1), "tinyint", "E220"},
        {std::int64_t(3000000000), "tinyint", "E8115"},   // beyond int: no value in the message
        {255.99, "tinyint", "255"},
        {-0.99, "tinyint", "0"},
        {std::int64_t(32767), "smallint", "32767"},
        {std::int64_t(-32769), "smallint", "E220"},
        {std::int64_t(2147483648), "int", "E8115"},
        {-2147483648.5, "int", "-2147483648"},
        {-2147483649.0, "int", "E8115"},
        {nan, "int", "E8115"},
        {inf, "bigint", "E8115"},
        {-inf, "bigint", "E8115"},
        {two63, "bigint", "E8115"},
        {-two63, "bigint", "-9223372036854775808"},
        {std::nextafter(two63, 0.0), "bigint", "9223372036854774784"},
        {QStringLiteral(" 2147483647 "), "int", "2147483647"},
        {QStringLiteral("-9223372036854775809"), "bigint", "E8115"},
        {QStringLiteral("12x"), "int", "E245"},           // no number at all stays a conversion error
        {std::int64_t(922337203685477), "money", "922337203685477.0000"},
        {std::int64_t(922337203685478), "money", "E8115"},
        {std::int64_t(INT64_MIN), "money", "E8115"},
        {nan, "money", "E8115"},
        {-214748.3648, "smallmoney", "-214748.3648"},
        {214748.3649, "smallmoney", "E8115"},
        {QStringLiteral("99.995"), "decimal(4,2)", "E8115"},
        {QStringLiteral("99.994"), "decimal(4,2)", "99.9900"},
        {0.5, "decimal(2,2)", "0.5000"},
        {1.0, "decimal(2,2)", "E8115"},
        {1e300, "datetime", "E8115"},
        {std::int64_t(2958463), "datetime", "9999-12-31 00:00:00.000"},
        {std::int64_t(-53691), "datetime", "E8115"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coerced(c.value, c.type), QString::fromLatin1(c.expected)) << c.type << " " << c.expected;
}

// A datetime has no zone: the same number of days is the same date and time whatever
// zone the machine keeps, one whose offset moved by a whole day since 1900 or one whose
// clocks skipped the midnight in question (Buenos Aires, 19/10/2008).
TEST(DialectNumberRanges, DaysAreTheSameDatetimeInEveryZone)
{
    const bool habia = qEnvironmentVariableIsSet("TZ");
    const QByteArray antes = qgetenv("TZ");
    for (const char* zona : {"Pacific/Kiritimati", "America/Argentina/Buenos_Aires", "UTC"}) {
        qputenv("TZ", zona);
        tzset();
        EXPECT_EQ(coerced(std::int64_t(2958463), "datetime"), QStringLiteral("9999-12-31 00:00:00.000")) << zona;
        EXPECT_EQ(coerced(std::int64_t(39738), "datetime"), QStringLiteral("2008-10-19 00:00:00.000")) << zona;
        EXPECT_EQ(coerced(39738.5, "datetime"), QStringLiteral("2008-10-19 12:00:00.000")) << zona;
    }
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
    tzset();
}
