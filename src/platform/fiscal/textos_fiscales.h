#pragma once
// The small text pieces both sides of the fiscal device share: the simulated device
// itself and the serial link's client of it name functions and keys the same way and
// fill the library's answer buffers by the same rule. One copy of each, so that their
// files can be compiled together.

#include <QChar>
#include <QString>
#include <cstdint>

namespace fiscal::textos {

// A function, key or status name, always plain ASCII.
inline QString k(const char* s) { return QString::fromLatin1(s); }

// A number argument as the link carries it.
inline QString num(std::int64_t v) { return QString::number(v); }

// The library's answer buffer: at most size - 1 characters of the answer, padded
// with NUL characters to size (to 1 when size is not positive).
inline void fillBuffer(QString& buffer, const QString& answer, std::int32_t size)
{
    const int n = size > 0 ? size : 1;
    buffer = answer.left(n - 1);
    buffer += QString(n - buffer.size(), QChar(0));
}

} // namespace fiscal::textos
