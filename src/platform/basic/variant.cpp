/*
 * Converts a Variant to text, numbers, truth values and moments. Each conversion switches on type_
 * and takes the matching alternative out of data_ with std::get, which throws if the two disagree.
 * Single and Double share the double alternative, while Integer, Long, Byte and LongLong share the
 * int64 that the default branches of the text, numeric and Boolean conversions read. A new VarType
 * with other storage therefore needs its own case in those switches. Numeric texts go through the
 * number functions, whose nullopt becomes a type mismatch here.
 */
#include "platform/basic/variant.h"
#include "platform/basic/collection.h"
#include "platform/basic/dates.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"

#include <cmath>

namespace platform {
namespace {

// Declared noreturn so that a switch case or a failed parse can end in it without a return value.
[[noreturn]] void mismatch() { raiseError(vberr::TypeMismatch); }

} // namespace

std::shared_ptr<Dictionary> Variant::dictionary() const
{
    // get_if gives a null pointer when data_ holds something else, so a Variant of any type may be
    // asked and answers null instead of throwing.
    const auto* d = std::get_if<std::shared_ptr<Dictionary>>(&data_);
    return d ? *d : nullptr;
}

std::shared_ptr<Collection> Variant::collection() const
{
    const auto* c = std::get_if<std::shared_ptr<Collection>>(&data_);
    return c ? *c : nullptr;
}

QString Variant::typeName() const
{
    switch (type_) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Long: return QStringLiteral("Long");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::String: return QStringLiteral("String");
    case VarType::Object:
        // Each test looks at the pointer as well as the alternative, so an object Variant built
        // from a null pointer passes neither and reads as "Nothing".
        if (dictionary()) return QStringLiteral("Dictionary");
        if (collection()) return QStringLiteral("Collection");
        return QStringLiteral("Nothing");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Decimal: return QStringLiteral("Decimal");
    case VarType::Byte: return QStringLiteral("Byte");
    case VarType::LongLong: return QStringLiteral("LongLong");
    }
    return {};
}

bool Variant::isNumber() const
{
    switch (type_) {
    case VarType::Integer: case VarType::Long: case VarType::Single: case VarType::Double:
    case VarType::Currency: case VarType::Decimal: case VarType::Byte: case VarType::LongLong:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const
{
    switch (type_) {
    case VarType::Empty: return {};
    // This case has no return of its own: control has to leave through raiseError, or it would run
    // on into the Boolean case.
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Boolean: return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Single: case VarType::Double: {
        const double d = std::get<double>(data_);
        // Fifteen significant digits hide the binary tail, so 0.1 + 0.2 reads "0.3". Large values
        // take an exponent: 1e20 reads "1e+20".
        return QString::number(d, 'g', 15);
    }
    case VarType::Currency: return std::get<Currency>(data_).toString();
    case VarType::Decimal: return std::get<Decimal>(data_).toString();
    case VarType::Object: mismatch();
    case VarType::Date: return dates::generalText(std::get<QDateTime>(data_));
    case VarType::String: return std::get<QString>(data_);
    default: return QString::number(std::get<std::int64_t>(data_));
    }
}

Currency Variant::toCurrency() const
{
    switch (type_) {
    case VarType::Empty: return {};
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Boolean: return Currency::fromInt(std::get<bool>(data_) ? -1 : 0);
    case VarType::Single: case VarType::Double: return Currency::fromDouble(std::get<double>(data_));
    case VarType::Currency: return std::get<Currency>(data_);
    case VarType::Decimal: return std::get<Decimal>(data_).toCurrency();
    case VarType::Date: case VarType::Object: mismatch();
    case VarType::String: {
        auto c = number::parseCurrency(std::get<QString>(data_));
        if (!c) mismatch();
        return *c;
    }
    default: return Currency::fromInt(std::get<std::int64_t>(data_));
    }
}

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Boolean: return std::get<bool>(data_) ? -1 : 0;
    case VarType::Single: case VarType::Double: return std::get<double>(data_);
    case VarType::Currency: return std::get<Currency>(data_).toDouble();
    case VarType::Decimal: return std::get<Decimal>(data_).toDouble();
    case VarType::Date: case VarType::Object: mismatch();
    case VarType::String: {
        // Uses parseDouble and not parseCurrency, so a text keeps decimals beyond the fourth and
        // is not bound to the currency range.
        auto d = number::parseDouble(std::get<QString>(data_));
        if (!d) mismatch();
        return *d;
    }
    default: return static_cast<double>(std::get<std::int64_t>(data_));
    }
}

std::int64_t Variant::toInt64() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Boolean: return std::get<bool>(data_) ? -1 : 0;
    case VarType::Single: case VarType::Double: {
        const double d = std::get<double>(data_);
        // The limit lies a little below 2^63, about 9.223e18, because casting a double outside the
        // int64 range is undefined. isfinite is needed for NaN, which would slip through the
        // comparison.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) raiseError(vberr::Overflow);
        return static_cast<std::int64_t>(std::nearbyint(d)); // default rounding mode: half to even
    }
    case VarType::Currency: return std::get<Currency>(data_).toInt64RoundedHalfEven();
    case VarType::Decimal: return std::get<Decimal>(data_).toInt64RoundedHalfEven();
    case VarType::Date: case VarType::Object: mismatch();
    case VarType::String: {
        // A text is read as an amount first and then rounded half to even, so "2,5" gives 2 and
        // "3,5" gives 4.
        auto c = number::parseCurrency(std::get<QString>(data_));
        if (!c) mismatch();
        return c->toInt64RoundedHalfEven();
    }
    default: return std::get<std::int64_t>(data_);
    }
}

std::int32_t Variant::toLong() const
{
    // Rounding comes before the range test: 2147483647.4 becomes 2147483647 and fits, while
    // 2147483647.5 becomes 2147483648 and raises overflow.
    const std::int64_t v = toInt64();
    if (v > INT32_MAX || v < INT32_MIN) raiseError(vberr::Overflow);
    return static_cast<std::int32_t>(v);
}

bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Empty: return false;
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Boolean: return std::get<bool>(data_);
    case VarType::Single: case VarType::Double: return std::get<double>(data_) != 0;
    case VarType::Currency: return !std::get<Currency>(data_).isZero();
    case VarType::Decimal: return !std::get<Decimal>(data_).isZero();
    case VarType::Date: case VarType::Object: mismatch();
    case VarType::String: {
        // The words are tried before the number, in English or Spanish and in either case. Any
        // other text must parse as an amount: "0,00" is False, "-1" is True, and "yes" raises a
        // type mismatch.
        const QString s = std::get<QString>(data_).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0) return false;
        auto c = number::parseCurrency(s);
        if (!c) mismatch();
        return !c->isZero();
    }
    default: return std::get<std::int64_t>(data_) != 0;
    }
}

Variant::Variant(const QDate& d) : type_(VarType::Date), data_(dates::localMoment(d, QTime(0, 0))) {}

QDateTime Variant::toDateTime() const
{
    switch (type_) {
    case VarType::Empty: return dates::localMoment(dates::zeroDate(), QTime(0, 0));
    case VarType::Null: raiseError(vberr::InvalidUseOfNull);
    case VarType::Date: return std::get<QDateTime>(data_);
    case VarType::String: {
        auto d = dates::toDateTime(std::get<QString>(data_));
        if (!d) mismatch();
        return *d;
    }
    // Numbers and Booleans end here along with objects: they are not read as day counts, just as
    // the numeric conversions refuse a Date.
    default: mismatch();
    }
}

} // namespace platform
