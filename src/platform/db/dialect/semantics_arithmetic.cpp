// Arithmetic as SQL Server runs it where SQLite's own operators differ: a division or a
// remainder by zero is error 8134, not NULL; a remainder of money or decimal operands keeps
// their fraction (SQLite's % works on integers); an integer result beyond its type's range
// is error 8115, not a wider value (SQLite computes in 64 bits and turns to REAL beyond).
//
// The translator passes the server's result type of each operation as its last argument,
// the type's name as sqlServerName() writes it, or '' when it cannot tell.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/semantics_internal.h"

#include <climits>
#include <cmath>

namespace platform::db::dialect::sem {

namespace {

bool isIntegerBase(BaseType b)
{
    return b == BaseType::Int || b == BaseType::SmallInt || b == BaseType::TinyInt || b == BaseType::BigInt
           || b == BaseType::Bit;
}

// The type named by the last argument.
std::optional<ColumnType> resultType(const Value& name)
{
    const auto* s = std::get_if<QString>(&name);
    if (!s || s->isEmpty())
        return std::nullopt;
    return parseTypeName(*s);
}

// An operand as a number: integers stay integers, texts are read as the server converts them.
struct Num {
    bool isInt = true;
    std::int64_t i = 0;
    double d = 0;
    double real() const { return isInt ? double(i) : d; }
    bool zero() const { return isInt ? i == 0 : d == 0.0; }
};

Num numOf(const Value& v)
{
    Num n;
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        n.i = *i;
    } else if (const auto* d = std::get_if<double>(&v)) {
        n.isInt = false;
        n.d = *d;
    } else if (const auto* s = std::get_if<QString>(&v)) {
        std::int64_t k = 0;
        if (isIntegerText(*s, k)) {
            n.i = k;
        } else {
            const Value dec = fnNumDecimal(v);   // 8114 when the text is no number
            n.isInt = std::holds_alternative<std::int64_t>(dec);
            n.i = n.isInt ? std::get<std::int64_t>(dec) : 0;
            n.d = n.isInt ? 0.0 : std::get<double>(dec);
        }
    }
    return n;
}

bool integerResult(const std::optional<ColumnType>& t, const Num& a, const Num& b)
{
    return t ? isIntegerBase(t->base) : (a.isInt && b.isInt);
}

ColumnType bigintType()
{
    ColumnType t;
    t.base = BaseType::BigInt;
    return t;
}

// An integer result within the range of its type; 8115 naming the type otherwise.
std::int64_t inRange(std::int64_t v, const std::optional<ColumnType>& t)
{
    if (!t)
        return v;
    std::int64_t lo = INT64_MIN, hi = INT64_MAX;
    switch (t->base) {
    case BaseType::TinyInt: lo = 0; hi = 255; break;
    case BaseType::SmallInt: lo = -32768; hi = 32767; break;
    case BaseType::Int: case BaseType::Bit: lo = INT32_MIN; hi = INT32_MAX; break;
    default: break;
    }
    if (v < lo || v > hi)
        raise(arithmeticOverflow(t->base == BaseType::Bit ? QStringLiteral("int") : t->sqlServerName()));
    return v;
}

} // namespace

Value arithDivide(const Value& a, const Value& b, const Value& typeName)
{
    if (isNull(a) || isNull(b))
        return {};
    const Num x = numOf(a), y = numOf(b);
    if (y.zero())
        raise(divisionByZero());
    const auto t = resultType(typeName);
    if (integerResult(t, x, y)) {
        if (x.isInt && y.isInt) {
            if (y.i == -1 && x.i == INT64_MIN)
                raise(arithmeticOverflow(t ? t->sqlServerName() : bigintType().sqlServerName()));
            return inRange(x.i / y.i, t);   // C++ cuts toward zero, as the server does
        }
        return inRange(checkedTruncation(x.real() / y.real(), t ? *t : bigintType()), t);
    }
    return x.real() / y.real();
}

Value arithModulo(const Value& a, const Value& b, const Value& typeName)
{
    if (isNull(a) || isNull(b))
        return {};
    const Num x = numOf(a), y = numOf(b);
    if (y.zero())
        raise(divisionByZero());
    const auto t = resultType(typeName);
    if (integerResult(t, x, y) && x.isInt && y.isInt)
        return y.i == -1 ? std::int64_t(0) : x.i % y.i;   // the sign of the dividend, as the server's
    const double r = std::fmod(x.real(), y.real());
    if (t && t->isMoneyLike())
        return roundHalfAway(r, t->moneyScale());
    return r;
}

Value arithChecked(const Value& v, const Value& typeName)
{
    const auto t = resultType(typeName);
    if (!t || !isIntegerBase(t->base))
        return v;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return inRange(*i, t);
    if (const auto* d = std::get_if<double>(&v)) {
        // SQLite turns an integer + - * into REAL when the result passes 64 bits: a REAL at
        // or beyond 2^63 either way (-2^63 included, where such a result rounds to). A value
        // with a fraction is no integer result at all (a view column typed int that holds
        // one): left as it is.
        const double w = std::trunc(*d);
        if (w != *d)
            return v;
        if (!(w > -9223372036854775808.0 && w < 9223372036854775808.0))
            raise(arithmeticOverflow(t->base == BaseType::Bit ? QStringLiteral("int") : t->sqlServerName()));
        return inRange(std::int64_t(w), t);
    }
    return v;
}

Value nonZeroDivisor(const Value& v)
{
    if (isNull(v))
        return v;
    if (numOf(v).zero())
        raise(divisionByZero());
    return v;
}

} // namespace platform::db::dialect::sem
