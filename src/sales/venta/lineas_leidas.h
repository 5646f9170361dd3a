#pragma once
// The typed lines of one of the voucher's detail grids, each read from its
// cells once and kept until a cell of it changes. The grid tells what changed
// through its row and cell signals, so whatever writes a cell (a command, a
// rule, a load, a repricing pass) is followed without the writer knowing, and
// reading the sale's lines after a key costs the one line the key changed,
// not a walk over every line's text.

#include "platform/grid/flex_grid_model.h"

#include <QObject>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace ventas {

// T carries the line's number in `fila` (1 the first line).
template <class T>
class LineasLeidas {
public:
    // The line a row holds, none for a row that holds no line.
    using Lector = std::function<std::optional<T>(const platform::FlexGridModel&, int fila)>;

    LineasLeidas(const platform::FlexGridModel& grilla, Lector lee) : g_(grilla), lee_(std::move(lee))
    {
        using M = platform::FlexGridModel;
        QObject::connect(&g_, &M::cellChanged, &enlaces_, [this](int fila, int) { marca(fila); });
        QObject::connect(&g_, &M::rowsInserted, &enlaces_,
                         [this](int primera, int cuantas) { inserta(primera, cuantas); });
        QObject::connect(&g_, &M::rowsRemoved, &enlaces_, [this](int primera, int cuantas) { quita(primera, cuantas); });
        QObject::connect(&g_, &M::textsReset, &enlaces_, [this] { filas_.clear(); });
    }
    LineasLeidas(const LineasLeidas&) = delete;
    LineasLeidas& operator=(const LineasLeidas&) = delete;

    // The lines in grid order; a row is read from its cells only when it
    // changed since it was last read.
    std::vector<T> lineas()
    {
        // Whatever the signals did not account for is read again whole.
        if (int(filas_.size()) != g_.Rows())
            filas_.assign(std::size_t(g_.Rows()), Fila{});
        std::vector<T> r;
        for (int f = 1; f < g_.Rows(); ++f) {
            Fila& x = filas_[std::size_t(f)];
            if (!x.leida) {
                x.valor = lee_(g_, f);
                x.leida = true;
            }
            if (x.valor) {
                r.push_back(*x.valor);
                r.back().fila = f;
            }
        }
        return r;
    }

private:
    struct Fila {
        bool leida = false;
        std::optional<T> valor;
    };

    void marca(int fila)
    {
        if (fila >= 0 && fila < int(filas_.size()))
            filas_[std::size_t(fila)].leida = false;
        else
            filas_.clear();
    }
    void inserta(int primera, int cuantas)
    {
        if (primera < 0 || cuantas < 0 || primera > int(filas_.size())) {
            filas_.clear();
            return;
        }
        filas_.insert(filas_.begin() + primera, std::size_t(cuantas), Fila{});
    }
    void quita(int primera, int cuantas)
    {
        if (primera < 0 || cuantas < 0 || primera + cuantas > int(filas_.size())) {
            filas_.clear();
            return;
        }
        filas_.erase(filas_.begin() + primera, filas_.begin() + primera + cuantas);
    }

    const platform::FlexGridModel& g_;
    Lector lee_;
    // Its connections end with it.
    QObject enlaces_;
    std::vector<Fila> filas_;
};

} // namespace ventas
