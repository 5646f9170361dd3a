#pragma once
// A voucher's point of sale and number as the screens and the tables keep them:
// the whole number padded with zeros on the left to a width, never cut.

#include <QString>

#include <cstdint>

namespace ventas {

// The same text as QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0')),
// without the general formatter for the usual case: a number not below zero
// (a negative one keeps its sign ahead of the zeros, as the formatter puts it).
inline QString ConCeros(std::int64_t n, int ancho)
{
    if (n < 0)
        return QStringLiteral("%1").arg(qlonglong(n), ancho, 10, QLatin1Char('0'));
    return QString::number(qlonglong(n)).rightJustified(ancho, QLatin1Char('0'));
}

} // namespace ventas
