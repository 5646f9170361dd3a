#pragma once
// The rows of the lookup list, kept apart from the window that shows them: the
// columns built from the statement's fields, the cell texts, ticks, stock
// colours and thumbnails of every row, in list order. The window's view reads
// it; its searching, sorting and choosing work on it, so they are tested
// without a window and a list of a hundred thousand rows stays cheap to show.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::db { class Recordset; }

namespace lista_consulta {

struct Columna {
    QString titulo;
    QString campo;     // the statement's field: the search box's data field
    int letras = 0;    // width as a number of letters "X" in the list's font
};

// What the load reads from the form's variables and the configuration.
struct OpcionesCarga {
    bool esArticulos = false;     // the statement names "articulos"
    bool conImagenes = false;     // thumbnails on
    bool titulosPrecio = false;   // the statement names V_MA_ARTICULOS or STK_MA_ARTICULOS
    bool checkBoxes = false;
    bool muestraStock = false;    // "SI": article rows carry their stock colour
    bool arroba10 = false;        // ValoresDefault "@10": columns 10 letters wider
    QString campoDevuelto;        // its field decides which rows start ticked
    QString valoresDefault;       // key values of the rows that start ticked
    std::array<platform::Variant, 4> stkNiveles;
    std::array<QString, 8> nombresPrecio;   // titles of PRECIO1 … PRECIO8
    QString carpetaPrograma;
    QString carpetaImagenes;
    QString sufijoMiniaturas = QStringLiteral("0");
    // Whether a thumbnail file can be read; ModGlobal::ExisteArchivo when empty.
    std::function<bool(const QString&)> existeArchivo;
    // Told the rows read so far every `pasoAvance` rows of a long fill.
    std::function<void(int)> avance;
    int pasoAvance = 0;
};

class ModeloLista {
public:
    static constexpr std::int64_t SinColor = -1;

    // The columns, one per field of the statement (the "RutaImagen" field of an
    // article list with thumbnails has none). Clears the rows.
    void Encolumnar(platform::db::Recordset& rs, const OpcionesCarga& op);
    // Appends every row of the recordset from its current position.
    void Leer(platform::db::Recordset& rs, const OpcionesCarga& op);
    // No rows; the columns stay.
    void limpiarFilas();
    void limpiar();
    // The option lists fill the list themselves: one column, rows shown as given.
    void agregarColumna(const QString& titulo);
    void agregarFila(const QString& texto, bool marcada);

    const std::vector<Columna>& columnas() const { return columnas_; }
    int columnCount() const { return static_cast<int>(columnas_.size()); }
    int rowCount() const { return filas_; }

    // Cell texts by 0-based row and column; column 0 is the item text.
    const QString& texto(int fila, int col) const { return celdas_[idx(fila, col)]; }
    void setTexto(int fila, int col, const QString& t) { celdas_[idx(fila, col)] = t; }
    bool marcada(int fila) const { return marcas_[static_cast<std::size_t>(fila)] != 0; }
    void setMarcada(int fila, bool m) { marcas_[static_cast<std::size_t>(fila)] = m ? 1 : 0; }
    void setTodasMarcadas(bool m);
    void invertirMarcas();
    // The row's text colour (a VB colour number) or SinColor.
    std::int64_t color(int fila) const { return colores_[static_cast<std::size_t>(fila)]; }
    // The row's thumbnail file, "" when it has none.
    QString miniatura(int fila) const;

    // Position (from 1) of the first row in list order whose column `clave` + 1
    // begins with the trimmed `valor`, letter case ignored; 0 when none does.
    int Busqueda(int clave, const QString& valor) const;
    // Position (from 1) of the first column whose trimmed title equals the
    // trimmed `columna`, letter case ignored; 0 when none does.
    int IndiceColumna(const QString& columna) const;

    // Sorts the rows by the cell texts of the column (0-based), letter case
    // ignored; rows that compare equal keep their order.
    void ordenar(int col, bool descendente);

    // The value of 1-based column c of a row (c = 1 the item text); nullopt for c = 0.
    std::optional<QString> valorColumna(int fila, int c) const;
    // The choice of a check-box list: for each ticked row in list order, its
    // value in the column titled `campoDevuelto` (the first column's title when
    // empty); a column that does not exist repeats the previous value.
    QStringList ValoresMarcados(const QString& campoDevuelto) const;
    struct Eleccion {
        QStringList valores;   // one per name of CmpsDevueltos
        QString valorDevuelto;
    };
    // The choice of a single row: the values of the columns named in
    // `cmpsDevueltos`, then the `campoDevuelto` value; a missing column repeats
    // the value taken before it.
    Eleccion EleccionSimple(int fila, const QStringList* cmpsDevueltos, const QString& campoDevuelto) const;

private:
    std::size_t idx(int fila, int col) const
    {
        return static_cast<std::size_t>(fila) * columnas_.size() + static_cast<std::size_t>(col);
    }

    std::vector<Columna> columnas_;
    std::vector<int> camposColumna_;    // field index behind each column
    int filas_ = 0;
    std::vector<QString> celdas_;
    std::vector<std::uint8_t> marcas_;
    std::vector<std::int64_t> colores_;
    std::vector<QString> miniaturas_;   // empty unless thumbnails are on
};

// The VB colour number of a configured stock-level colour, SinColor when it is
// not a number (a key the configuration lacks reads as a blank).
std::int64_t ColorNivel(const platform::Variant& nivel);

} // namespace lista_consulta
