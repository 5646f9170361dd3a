#pragma once
// The rows of the lookup list, kept apart from the window that shows them: the
// columns built from the statement's fields, the cell texts, ticks, stock
// colours and thumbnails of its rows, in list order. The window's view reads
// it; its searching, sorting and choosing work on it, so they are tested
// without a window.
//
// The rows come from the statement as they are needed (platform::db::RowReader):
// the view asks for the next batch as it scrolls, and a row asked for by number,
// a search that finds nothing in the rows read, counting, sorting or a list of
// ticks read on until they have what they need. A list of a million articles
// so opens with its first rows and holds only those it has been asked for. The
// readers below are const, as the rows are the statement's: reading more of
// them changes what is held, never what the list is.

#include "platform/basic/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db { class RowReader; }
namespace CorvPrint2 { class Utiles; }

namespace lista_consulta {

struct Columna {
    QString titulo;
    QString campo;     // the statement's field: the search box's data field
    int letras = 0;    // width as a number of letters "X" in the list's font
    QString rotulo;    // the caption shown over the column; the title when empty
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
    // A read of the rest of a long list (counting, sorting, a search past the rows read):
    // when at least `filasConAvance` rows remain, told the total rows before, the rows read
    // so far every `pasoAvance` rows, and its end.
    std::function<void(long)> empiezaAvance;
    std::function<void(int)> avance;
    std::function<void()> terminaAvance;
    long filasConAvance = 0;
    int pasoAvance = 0;
};

class ModeloLista {
public:
    static constexpr std::int64_t SinColor = -1;
    // Rows read at a time when the view scrolls past the last one read.
    static constexpr int FilasPorTanda = 256;

    ModeloLista();
    ~ModeloLista();
    ModeloLista(const ModeloLista&) = delete;
    ModeloLista& operator=(const ModeloLista&) = delete;

    // The columns, one per field of the statement (the "RutaImagen" field of an
    // article list with thumbnails has none), and the reader the rows come from.
    // Clears the rows; reads none.
    void Encolumnar(std::unique_ptr<platform::db::RowReader> lector, const OpcionesCarga& op);
    // Reads up to `cuantas` rows more; the number read.
    int leerMas(int cuantas) const;
    // Reads every row left.
    void leerTodo() const;
    // Rows of the statement not read yet.
    bool quedanFilas() const { return lector_ != nullptr; }
    // Rows read so far: what the view shows.
    int filasLeidas() const { return filas_; }
    // Told each run of rows read, first and last (0-based), after they are held.
    std::function<void(int, int)> alLeerFilas;

    // No rows; the columns stay.
    void limpiarFilas();
    void limpiar();
    // The option lists fill the list themselves: one column, rows shown as given.
    void agregarColumna(const QString& titulo);
    void agregarFila(const QString& texto, bool marcada);

    const std::vector<Columna>& columnas() const { return columnas_; }
    int columnCount() const { return static_cast<int>(columnas_.size()); }
    // Every row of the statement: counting reads the rows left.
    int rowCount() const
    {
        leerTodo();
        return filas_;
    }
    // No row at all (reads the first when none is read yet).
    bool vacia() const { return filas_ == 0 && leerMas(1) == 0; }

    // Cell texts by 0-based row and column; column 0 is the item text. A row not read
    // yet is read first.
    QString texto(int fila, int col) const
    {
        asegurarFila(fila);
        return celdas_[idx(fila, col)];
    }
    void setTexto(int fila, int col, const QString& t) { celdas_[idx(fila, col)] = t; }
    bool marcada(int fila) const
    {
        asegurarFila(fila);
        return marcas_[static_cast<std::size_t>(fila)] != 0;
    }
    void setMarcada(int fila, bool m) { marcas_[static_cast<std::size_t>(fila)] = m ? 1 : 0; }
    void setTodasMarcadas(bool m);
    void invertirMarcas();
    // The row's text colour (a VB colour number) or SinColor.
    std::int64_t color(int fila) const
    {
        asegurarFila(fila);
        return colores_[static_cast<std::size_t>(fila)];
    }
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
    // Reads until the row is held or no row is left.
    void asegurarFila(int fila) const;
    void agregarLeida(const CorvPrint2::Utiles& util, const std::vector<platform::Variant>& valores) const;
    void terminarLectura() const;
    // Tells alLeerFilas of the rows read from `desde` on, or keeps them for the end of the
    // read that groups them.
    void avisarLeidas(int desde) const;
    // Room for the statement's `total` rows.
    void reservarFilas(long total) const;
    // While one stands, the rows read (a read to the end, a search, a row asked for far
    // down) are told as one run when the outermost ends.
    class AvisoAgrupado {
    public:
        explicit AvisoAgrupado(const ModeloLista& m);
        ~AvisoAgrupado();
        AvisoAgrupado(const AvisoAgrupado&) = delete;
        AvisoAgrupado& operator=(const AvisoAgrupado&) = delete;

    private:
        const ModeloLista& m_;
    };

    std::vector<Columna> columnas_;
    std::vector<int> camposColumna_;    // field index behind each column
    // Where the rows come from while some are left, and how they are read.
    mutable std::unique_ptr<platform::db::RowReader> lector_;
    OpcionesCarga op_;
    struct CamposLectura {
        int id = -1, punto = -1, stock = -1, clave = -1;
    } campos_;
    // A thumbnail is looked for once per article, however often the list loads.
    mutable QHash<QString, bool> halladas_;
    // A read of the rest is telling its progress.
    mutable bool conAvance_ = false;
    // A batch is being read (leerMas does not nest).
    mutable bool leyendo_ = false;
    // Reads grouping their notice, and the first row read not told yet (-1: none).
    mutable int agrupando_ = 0;
    mutable int avisoDesde_ = -1;
    // The rows read: the statement's rows held so far.
    mutable int filas_ = 0;
    mutable std::vector<QString> celdas_;
    mutable std::vector<std::uint8_t> marcas_;
    mutable std::vector<std::int64_t> colores_;
    mutable std::vector<QString> miniaturas_;   // empty unless thumbnails are on
};

// The VB colour number of a configured stock-level colour, SinColor when it is
// not a number (a key the configuration lacks reads as a blank).
std::int64_t ColorNivel(const platform::Variant& nivel);

} // namespace lista_consulta
