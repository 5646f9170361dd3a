/*
 * Keeps the rows of a lookup in flat vectors and fills them on demand from a database reader.
 * Encolumnar sets up the columns and takes the reader over; leerMas pulls a batch, agregarLeida
 * appends each row, and alLeerFilas is told which rows arrived. Access to one row goes through
 * asegurarFila, while sorting, bulk ticking and collecting ticked values first read the rest
 * through leerTodo. The reading methods are const yet change the row state, with leyendo_ keeping
 * them from re-entering. A null lector_ means there is nothing left to read, and the per-row
 * vectors have to grow and be reordered together.
 */
#include "lookup/lista_consulta_modelo.h"

#include "lookup/archivos.h"
#include "lookup/lista_consulta.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/row_reader.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <utility>

using platform::Variant;

namespace lista_consulta {

namespace {

// Columns of these two types ignore their defined size and get a fixed 12 letters in Encolumnar.
constexpr int TipoMoneda = 6;
constexpr int TipoNumerico = 131;
constexpr int AnchoMaximo = 60;
// Rows read at a time by a search that goes past the rows read.
constexpr int BusquedaPorTanda = 4096;

bool esCampoImagen(const QString& nombre)
{
    return nombre.compare(QLatin1String("RutaImagen"), Qt::CaseInsensitive) == 0;
}

// PRECIO1 … PRECIO8 give 1 … 8; anything else 0.
int numeroPrecio(const QString& nombre)
{
    // The exact length makes at(6) valid and keeps "PRECIO10" out; "precio3" gives 3 and "PRECIO9"
    // gives 0.
    if (nombre.size() != 7 || !nombre.startsWith(QLatin1String("PRECIO"), Qt::CaseInsensitive))
        return 0;
    const int n = nombre.at(6).digitValue();
    return n >= 1 && n <= 8 ? n : 0;
}

// An empty search text matches any cell, so Busqueda with a blank value stops at the first row.
bool mismoComienzo(const QString& celda, const QString& buscado)
{
    const QString t = celda.trimmed();
    return QStringView(t).left(buscado.size()).compare(buscado, Qt::CaseInsensitive) == 0;
}

// The sub-item text of a value: its stored key form. That form differs from the
// text only for a text of digits and blanks, so descriptions and amounts, most of
// a long list, are taken as they are without building a second text.
QString textoSubItem(const CorvPrint2::Utiles& util, QString texto)
{
    // Looked at, not written: the text is still the row value's, and a loop over the
    // string itself would copy it for every cell.
    for (const QChar c : std::as_const(texto)) {
        if (c != u' ' && (c < u'0' || c > u'9'))
            return texto;
    }
    return util.FormatoCodigo(texto);
}

} // namespace

// A level that is null, blank or not convertible to a number leaves the row uncoloured instead of
// stopping the load.
std::int64_t ColorNivel(const Variant& nivel)
{
    if (nivel.isNullOrEmpty())
        return ModeloLista::SinColor;
    try {
        if (nivel.isString() && nivel.stringRef().trimmed().isEmpty())
            return ModeloLista::SinColor;
        return nivel.toInt64();
    } catch (const platform::VbError&) {
        return ModeloLista::SinColor;
    }
}

ModeloLista::ModeloLista() = default;
ModeloLista::~ModeloLista() = default;

// A pending notice is dropped along with the rows it spoke of. halladas_ is kept, so thumbnail
// paths already looked up are not checked on disk again after a reload.
void ModeloLista::limpiarFilas()
{
    lector_.reset();
    filas_ = 0;
    avisoDesde_ = -1;
    celdas_.clear();
    marcas_.clear();
    colores_.clear();
    miniaturas_.clear();
}

void ModeloLista::limpiar()
{
    limpiarFilas();
    columnas_.clear();
    camposColumna_.clear();
}

// Owns the reader from here on but reads no rows: those come with the first request. A null reader
// leaves the model empty.
void ModeloLista::Encolumnar(std::unique_ptr<platform::db::RowReader> lector, const OpcionesCarga& op)
{
    limpiar();
    if (!lector)
        return;
    const int campos = lector->FieldCount();
    for (int b = 0; b < campos; ++b) {
        const platform::db::ColumnInfo& f = lector->column(b);
        const QString nombre = f.name;
        if (op.conImagenes && op.esArticulos && esCampoImagen(nombre))
            continue;
        int w = f.definedSize;
        if (f.type == TipoMoneda || f.type == TipoNumerico)
            w = 12;
        // The cap comes before the arroba10 widening, so a text column of size 200 is cut to 60
        // and may then end at 70.
        w = std::min(w, AnchoMaximo);
        Columna c;
        c.campo = nombre;
        c.titulo = nombre;
        c.rotulo = RotuloColumna(nombre);
        if (op.titulosPrecio) {
            // PRECIO3 takes nombresPrecio[2] as title and caption, so IndiceColumna finds that
            // column by the price's name and no longer by its field name.
            if (const int n = numeroPrecio(nombre))
                c.titulo = c.rotulo = op.nombresPrecio[static_cast<std::size_t>(n - 1)];
        } else if (op.arroba10) {
            w += 10;
        }
        c.letras = std::max(w, 0);
        columnas_.push_back(c);
        // Maps the shown column to its reader field, since a skipped picture field makes them
        // differ: with the picture second of three fields the map is 0, 2.
        camposColumna_.push_back(b);
    }
    if (columnas_.empty())
        return;
    op_ = op;
    // These positions refer to the reader's fields, not to the shown columns; a negative one marks
    // a field the statement lacks.
    campos_.id = lector->fieldIndex(QStringLiteral("idArticulo"));
    campos_.punto = lector->fieldIndex(QStringLiteral("PUNTOPEDIDO"));
    campos_.stock = lector->fieldIndex(QStringLiteral("Stock"));
    campos_.clave = op.checkBoxes ? lector->fieldIndex(op.campoDevuelto) : -1;
    // A reader without rows is not kept, so it is released on return and the later reads have
    // nothing to do.
    if (!lector->atEnd())
        lector_ = std::move(lector);
}

void ModeloLista::agregarLeida(const CorvPrint2::Utiles& util, const std::vector<Variant>& valores) const
{
    const OpcionesCarga& op = op_;
    const auto campo = [&](int i) -> const Variant& { return valores[static_cast<std::size_t>(i)]; };
    QString miniatura;
    if (op.conImagenes && op.esArticulos) {
        const QString id = campos_.id >= 0 ? campo(campos_.id).toText().trimmed() : QString();
        // With pictures on, an article without an id is left out altogether, so a batch can add
        // fewer rows than it fetched.
        if (id.isEmpty())
            return;
        const QString ruta = RutaMiniatura(op.carpetaPrograma, op.carpetaImagenes, op.sufijoMiniaturas, id);
        if (!ruta.isEmpty()) {
            // The answer is remembered per path, found or not, so rows sharing a picture cost one
            // disk check.
            auto it = halladas_.find(ruta);
            if (it == halladas_.end()) {
                const bool existe = op.existeArchivo ? op.existeArchivo(ruta) : ModGlobal::ExisteArchivo(ruta);
                it = halladas_.insert(ruta, existe);
            }
            if (it.value())
                miniatura = ruta;
        }
    }

    std::int64_t color = SinColor;
    if (op.esArticulos && op.muestraStock && campos_.punto >= 0 && campos_.stock >= 0) {
        // Levels 1 to 4 index the four settings from 0: an order point of 10 with a stock of 4 is
        // level 3 and takes stkNiveles[2].
        if (const auto nivel = NivelStock(campo(campos_.punto), campo(campos_.stock)))
            color = ColorNivel(op.stkNiveles[static_cast<std::size_t>(*nivel - 1)]);
    }

    bool marcada = false;
    if (op.checkBoxes) {
        if (campos_.clave < 0) {
            // A returned field the statement lacks ticks every row, as the list always did.
            marcada = true;
        } else {
            const Variant& v = campo(campos_.clave);
            marcada = !v.isNull() && !op.valoresDefault.isEmpty()
                      && op.valoresDefault.contains(v.toText().trimmed(), Qt::CaseInsensitive);
        }
    }

    const std::size_t nCols = columnas_.size();
    // The first column is stored trimmed and without the key form that textoSubItem gives the
    // others. Cells lie row after row, so exactly one per column has to be pushed.
    celdas_.push_back(campo(camposColumna_[0]).toText().trimmed());
    for (std::size_t c = 1; c < nCols; ++c)
        celdas_.push_back(textoSubItem(util, campo(camposColumna_[c]).toText()));
    marcas_.push_back(marcada ? 1 : 0);
    colores_.push_back(color);
    if (op.conImagenes && op.esArticulos)
        miniaturas_.push_back(miniatura);
    ++filas_;
    // conAvance_ is set just by leerTodo, so short reads while scrolling report no progress. With
    // a step of 500 the calls come at 500, 1000 and so on.
    if (conAvance_ && op.avance && op.pasoAvance > 0 && filas_ % op.pasoAvance == 0)
        op.avance(filas_);
}

int ModeloLista::leerMas(int cuantas) const
{
    // The progress of a long read lets the window repaint, and its view may ask for more
    // meanwhile: the read under way answers it.
    if (!lector_ || cuantas <= 0 || leyendo_)
        return 0;
    leyendo_ = true;
    // Clears the flag on any way out, an exception included; left set, it would block every later
    // read. It is still set while alLeerFilas runs, so a read asked for from there returns 0.
    struct FinLectura {
        bool& b;
        ~FinLectura() { b = false; }
    } fin{leyendo_};
    const int antes = filas_;
    std::vector<std::vector<Variant>> tanda;
    tanda.reserve(static_cast<std::size_t>(std::min(cuantas, 4096)));
    // A read that fails ends the list where it got to; the connection's errors say why.
    const bool leida = lector_->fetch(cuantas, tanda);
    const CorvPrint2::Utiles util;
    for (const auto& valores : tanda)
        agregarLeida(util, valores);
    // The reader is released before the notice goes out, so the listener already sees whether more
    // rows can come.
    if (!leida || lector_->atEnd())
        terminarLectura();
    if (filas_ > antes)
        avisarLeidas(antes);
    return filas_ - antes;
}

void ModeloLista::avisarLeidas(int desde) const
{
    if (!alLeerFilas)
        return;
    if (agrupando_ > 0) {
        // Keeps the lowest start of the group: batches starting at rows 200 and 456 are later
        // announced as one range from 200.
        if (avisoDesde_ < 0 || desde < avisoDesde_)
            avisoDesde_ = desde;
        return;
    }
    alLeerFilas(desde, filas_ - 1);
}

ModeloLista::AvisoAgrupado::AvisoAgrupado(const ModeloLista& m) : m_(m)
{
    ++m_.agrupando_;
}

ModeloLista::AvisoAgrupado::~AvisoAgrupado()
{
    // Groups can nest; just the outermost one announces the rows.
    if (--m_.agrupando_ > 0)
        return;
    const int desde = m_.avisoDesde_;
    // Cleared before the call, so a group opened by the listener starts with no pending range.
    m_.avisoDesde_ = -1;
    if (desde >= 0 && desde < m_.filas_ && m_.alLeerFilas)
        m_.alLeerFilas(desde, m_.filas_ - 1);
}

void ModeloLista::terminarLectura() const
{
    // The statement is done with: it lets go of the database now, not when the list closes.
    lector_.reset();
}

void ModeloLista::leerTodo() const
{
    if (!lector_ || leyendo_)
        return;
    conAvance_ = false;
    if (op_.empiezaAvance && op_.filasConAvance > 0) {
        const long total = lector_->totalRows();
        reservarFilas(total);
        // The threshold is held against the rows still to read: with 10000 in total, 300 read and
        // a threshold of 5000, the 9700 left start the progress.
        if (total - filas_ >= op_.filasConAvance) {
            conAvance_ = true;
            op_.empiezaAvance(total);
        }
    }
    const int tanda = op_.pasoAvance > 0 ? op_.pasoAvance : 4096;
    {
        // The view is told of the rows once, at the end: told each batch, it would lay out
        // every row read so far again at each repaint of the progress, a cost that grows
        // with the square of the list.
        const AvisoAgrupado aviso(*this);
        // The loop watches lector_ and not the count leerMas returns, because a batch whose rows
        // were all left out adds 0 without being the end.
        while (lector_ && !leyendo_)
            leerMas(tanda);
    }
    // Runs after the grouped notice has gone out, so the listener has the rows before the progress
    // is closed.
    if (conAvance_ && op_.terminaAvance)
        op_.terminaAvance();
    conAvance_ = false;
}

void ModeloLista::reservarFilas(long total) const
{
    // The rows to come are known when the rest is counted: their room is taken at once, not
    // by the doublings that would move every cell held several times over.
    if (total <= filas_)
        return;
    const auto filas = static_cast<std::size_t>(total);
    celdas_.reserve(filas * columnas_.size());
    marcas_.reserve(filas);
    colores_.reserve(filas);
    if (op_.conImagenes && op_.esArticulos)
        miniaturas_.reserve(filas);
}

void ModeloLista::asegurarFila(int fila) const
{
    const AvisoAgrupado aviso(*this);
    // Row 1000 with 300 rows read asks for at least 701 more. A row past the end just exhausts the
    // reader, so callers still have to check the range.
    while (fila >= filas_ && lector_ && !leyendo_)
        leerMas(std::max(FilasPorTanda, fila + 1 - filas_));
}

void ModeloLista::agregarColumna(const QString& titulo)
{
    // Existing rows have to go: idx depends on the number of columns, and the old cells would fall
    // under the wrong rows.
    limpiarFilas();
    columnas_.push_back({titulo, titulo, 0});
    camposColumna_.push_back(static_cast<int>(camposColumna_.size()));
}

void ModeloLista::agregarFila(const QString& texto, bool marcada)
{
    if (columnas_.empty())
        agregarColumna(QString());
    // The text goes in the first column and the others get empty cells, which keeps the row as
    // wide as the rest. No notice is sent to alLeerFilas.
    celdas_.push_back(texto);
    for (std::size_t c = 1; c < columnas_.size(); ++c)
        celdas_.emplace_back();
    marcas_.push_back(marcada ? 1 : 0);
    colores_.push_back(SinColor);
    if (!miniaturas_.empty())
        miniaturas_.emplace_back();
    ++filas_;
}

void ModeloLista::setTodasMarcadas(bool m)
{
    // Rows still unread would otherwise arrive later with their own initial tick and escape the
    // change.
    leerTodo();
    std::fill(marcas_.begin(), marcas_.end(), m ? 1 : 0);
}

void ModeloLista::invertirMarcas()
{
    leerTodo();
    for (auto& m : marcas_)
        m = m ? 0 : 1;
}

QString ModeloLista::miniatura(int fila) const
{
    asegurarFila(fila);
    const auto i = static_cast<std::size_t>(fila);
    // A negative row becomes a huge index here and so gives "", as does any row of a list loaded
    // without pictures.
    return i < miniaturas_.size() ? miniaturas_[i] : QString();
}

// Returns the row counted from 1, or 0 when none matches. The column counts from 0, with negatives
// taken as the first, so a clave of 2 searches the third column.
int ModeloLista::Busqueda(int clave, const QString& valor) const
{
    const int col = clave <= 0 ? 0 : clave;
    if (col >= columnCount())
        return 0;
    const QString buscado = valor.trimmed();
    const AvisoAgrupado aviso(*this);
    // The rows read first; then the rest a batch at a time, until one begins so.
    for (int f = 0;; ++f) {
        while (f >= filas_) {
            if (!lector_ || leyendo_)
                return 0;
            leerMas(BusquedaPorTanda);
        }
        if (mismoComienzo(celdas_[idx(f, col)], buscado))
            return f + 1;
    }
}

// Returns the position counted from 1, the form valorColumna expects, with 0 for a title not
// found. Of two equal titles the first wins.
int ModeloLista::IndiceColumna(const QString& columna) const
{
    const QString buscada = columna.trimmed();
    for (std::size_t i = 0; i < columnas_.size(); ++i) {
        if (columnas_[i].titulo.trimmed().compare(buscada, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void ModeloLista::ordenar(int col, bool descendente)
{
    if (col < 0 || col >= columnCount())
        return;
    leerTodo();
    if (filas_ < 2)
        return;
    std::vector<int> orden(static_cast<std::size_t>(filas_));
    std::iota(orden.begin(), orden.end(), 0);
    // Cells compare as text, so "10" sorts before "9". Rows with equal cells keep their present
    // order in both directions.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const int r = celdas_[idx(a, col)].compare(celdas_[idx(b, col)], Qt::CaseInsensitive);
        return descendente ? r > 0 : r < 0;
    });
    const std::size_t n = columnas_.size();
    std::vector<QString> celdas(celdas_.size());
    std::vector<std::uint8_t> marcas(marcas_.size());
    std::vector<std::int64_t> colores(colores_.size());
    std::vector<QString> miniaturas(miniaturas_.size());
    for (std::size_t i = 0; i < orden.size(); ++i) {
        const auto o = static_cast<std::size_t>(orden[i]);
        // orden holds each old row once, so moving its cells out is enough: with three columns and
        // orden[0] = 2, the new first row takes cells 6 to 8.
        for (std::size_t c = 0; c < n; ++c)
            celdas[i * n + c] = std::move(celdas_[o * n + c]);
        marcas[i] = marcas_[o];
        colores[i] = colores_[o];
        if (!miniaturas_.empty())
            miniaturas[i] = std::move(miniaturas_[o]);
    }
    celdas_ = std::move(celdas);
    marcas_ = std::move(marcas);
    colores_ = std::move(colores);
    miniaturas_ = std::move(miniaturas);
}

std::optional<QString> ModeloLista::valorColumna(int fila, int c) const
{
    asegurarFila(fila);
    if (c <= 0 || c > columnCount() || fila < 0 || fila >= filas_)
        return std::nullopt;
    return texto(fila, c - 1);
}

QStringList ModeloLista::ValoresMarcados(const QString& campoDevuelto) const
{
    QString campo = campoDevuelto;
    if (campo.isEmpty() && !columnas_.empty())
        campo = columnas_.front().titulo;
    const int c = IndiceColumna(campo);
    leerTodo();
    QStringList valores;
    QString anterior;
    for (int f = 0; f < filas_; ++f) {
        if (!marcada(f))
            continue;
        // A column not found leaves anterior empty, so the result still has one entry, "", for
        // each ticked row.
        if (const auto v = valorColumna(f, c))
            anterior = *v;
        valores << anterior;
    }
    return valores;
}

ModeloLista::Eleccion ModeloLista::EleccionSimple(int fila, const QStringList* cmpsDevueltos,
                                                  const QString& campoDevuelto) const
{
    Eleccion e;
    QString ultimo;
    if (cmpsDevueltos) {
        for (const QString& nombre : *cmpsDevueltos) {
            // A name without a column repeats the value before it, keeping the results aligned
            // with the names: if the second of three is unknown, the first value appears twice,
            // then the third.
            if (const auto v = valorColumna(fila, IndiceColumna(nombre)))
                ultimo = *v;
            e.valores << ultimo;
        }
    }
    // With a blank or unknown campoDevuelto, the returned value is the last one found in the list
    // above, or "" if there was none.
    if (!campoDevuelto.trimmed().isEmpty()) {
        if (const auto v = valorColumna(fila, IndiceColumna(campoDevuelto)))
            ultimo = *v;
    }
    e.valorDevuelto = ultimo;
    return e;
}

} // namespace lista_consulta
