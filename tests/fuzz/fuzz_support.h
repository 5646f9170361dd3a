#pragma once
// What the fuzz targets share: reading the input as text, and a check that stops the
// run the way a crash does, so libFuzzer keeps the input and prints its path.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The bytes as UTF-8. Invalid sequences become U+FFFD, as they do wherever the
// program reads a file or a socket, so every target sees the texts it can be given.
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QByteArray shown(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'\\')
            out += char(u);
        else
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out;
}

[[noreturn]] inline void fail(const char* file, int line, const char* what, const QString& detail)
{
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", file, line, what, shown(detail).constData());
    std::fflush(stderr);
    std::abort();
}

// A byte reader for targets that build their own inputs (operations, values) from
// the fuzz bytes; past the end it gives zeros, so every input means something.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    bool empty() const { return at_ >= n_; }
    std::uint8_t byte() { return at_ < n_ ? p_[at_++] : 0; }
    std::uint64_t u64()
    {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v = (v << 8) | byte();
        return v;
    }
    // A text of up to maxLen characters, each picked from the alphabet by one byte.
    QString pick(const QString& alphabet, int maxLen)
    {
        const int len = byte() % (maxLen + 1);
        QString s;
        for (int k = 0; k < len && !empty(); ++k)
            s += alphabet[byte() % alphabet.size()];
        return s;
    }
    // The rest as UTF-8 text.
    QString rest()
    {
        const QString s = text(p_ + at_, n_ - at_);
        at_ = n_;
        return s;
    }
    // A length-prefixed piece of the input as UTF-8 text.
    QString chunk(int maxBytes)
    {
        std::size_t len = byte() % (maxBytes + 1);
        if (len > n_ - at_)
            len = n_ - at_;
        const QString s = text(p_ + at_, len);
        at_ += len;
        return s;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

} // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                  \
    do {                                                          \
        if (!(cond))                                              \
            ::fuzz::fail(__FILE__, __LINE__, #cond, (detail));    \
    } while (0)
