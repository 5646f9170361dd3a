#pragma once
// A repeatable run of pseudo-random numbers, and texts made of pieces drawn from it: the
// same seed gives the same texts on every machine, so a failing text can be found again.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace pdv::test {

class Azar {
public:
    explicit Azar(std::uint32_t semilla) : semilla_(semilla) {}

    // A number below n.
    std::uint32_t operator()(std::uint32_t n)
    {
        semilla_ = semilla_ * 1664525u + 1013904223u;
        return (semilla_ >> 8) % n;
    }

    // Fewer than partesHasta pieces, each drawn from piezas, one after the other.
    template <std::size_t N>
    QString texto(const QString (&piezas)[N], std::uint32_t partesHasta)
    {
        QString t;
        const std::uint32_t partes = (*this)(partesHasta);
        for (std::uint32_t k = 0; k < partes; ++k)
            t += piezas[(*this)(std::uint32_t(N))];
        return t;
    }

private:
    std::uint32_t semilla_;
};

} // namespace pdv::test
