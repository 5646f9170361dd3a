#pragma once
// Internals shared by the files of the value semantics (semantics*.cpp).

#include "platform/db/dialect/dialect.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace platform::db::dialect::sem {

[[noreturn]] void raise(Error e);

inline char16_t foldUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

inline char16_t stripAccent(char16_t c)
{
    if (c < 0xC0)
        return c;
    const QChar q(c);
    if (q.decompositionTag() != QChar::Canonical)
        return c;
    const QString d = q.decomposition();
    if (d.isEmpty())
        return c;
    const char16_t b = d.at(0).unicode();
    const bool latin = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    return latin ? b : c;
}

inline QStringView rtrimBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.first(n);
}

// ---------------------------------------------------------------- dates

struct TimeParts { int h = 0, mi = 0, s = 0, ms = 0; };
// "h:mm[:ss[.fff]] [AM|PM]" or empty. False when the text is not a time.
bool parseTime(QString t, TimeParts& out, bool& outOfRange);
QString build(int y, int mo, int d, const TimeParts& t);
QString dateFromNumber(double days);
bool isCanonical(const QString& s);
// A date value at run time: our own canonical texts, the regional forms, numbers as days.
QString runtimeDate(const Value& v);

// ---------------------------------------------------------------- numbers

// "[+-]digits[.digits]" (blanks around allowed); false otherwise.
bool splitDecimal(const QString& text, bool& neg, QString& intPart, QString& frac);
bool isIntegerText(const QString& text, std::int64_t& out);
// Decimal text rounded half away from zero to `scale` decimals.
double roundDecimalText(bool neg, QString intPart, QString frac, int scale);
double roundHalfAway(double x, int scale);
QString numberText(const Value& v);
// Whether v fits an integer type (checkedInteger lets it through).
bool integerFits(std::int64_t v, const ColumnType& type);
// v as a value of an integer type; 220 or 8115 (as the server chooses) when it does not fit.
std::int64_t checkedInteger(std::int64_t v, const ColumnType& type);
// x cut toward zero as a value of an integer type; 8115 when it does not fit.
std::int64_t checkedTruncation(double x, const ColumnType& type);
// Whether x fits money, smallmoney or decimal(p,s) (checkedDecimal lets it through).
bool decimalFits(double x, const ColumnType& type);
// x, already rounded to the scale of money, smallmoney or decimal(p,s), within its range; 8115 otherwise.
double checkedDecimal(double x, const ColumnType& type);
// An argument that must be an integer: numbers cut toward zero, integer texts; 245 otherwise.
std::int64_t toInt(const Value& v);
// tsql_num(x, 1): a text read as a decimal number; 8114 when it is not one.
Value fnNumDecimal(const Value& v);

// ---------------------------------------------------------------- arithmetic

// 8134, a division or remainder by zero.
Error divisionByZero();
// tsql_div(a, b, type) and tsql_mod(a, b, type): a / b and a % b with the server's result
// type (its name, or '' when unknown); NULL with a NULL operand, 8134 by zero, 8115 beyond an
// integer type's range. The remainder of money or decimal keeps its fraction.
Value arithDivide(const Value& a, const Value& b, const Value& typeName);
Value arithModulo(const Value& a, const Value& b, const Value& typeName);
// tsql_checked(x, type): an integer result of + - * within its type's range; 8115 otherwise.
Value arithChecked(const Value& v, const Value& typeName);
// tsql_nonzero(x): x, or 8134 when it is zero (a divisor).
Value nonZeroDivisor(const Value& v);

} // namespace platform::db::dialect::sem
