#pragma once
// The stored-voucher query: what the voucher query window lists and hands
// back, computed without the window. A query kind ("RM/PENDIENTES") is decoded
// into the voucher type it lists, the columns are laid for that type, one
// statement is built from the type, the kind, the caller's condition and the
// search boxes, and each row of its result becomes a list row with a picture.
// The window shows the rows; the choice of the cashier goes back through
// EligeComprobante.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DB_Dll;
namespace platform::db { class RowReader; }

namespace consultas {

// The kinds of voucher type that share a column layout and a way of choosing.
enum class GrupoTipo {
    Transporte,   // "RM-T": delivery notes on a transport run (columns only)
    Complemento,  // sales vouchers told apart by their complement
    Proveedor,    // supplier documents told apart by their supplier
    Presupuesto,  // "PR"
    Terceros,     // "T3": vouchers of third parties
    Ordenes,      // "OC": purchase orders, several ticked at once
    Otros,
};
GrupoTipo GrupoDe(const QString& tc);

struct Columna {
    QString titulo;
    int equis = 0;   // the width, as that many capital "X" of the window's font
};
// The columns of a voucher type, the first being the row's own text.
std::vector<Columna> Encolumnar(const QString& tc);

// The pictures of the list, by name; a picture's index is its position from 1.
const QStringList& EtiquetasImagenes();
// The index of the picture whose name is `nombre` (blanks and letter case do
// not count); a name no picture carries gives the generic picture's.
int ObtieneIndiceImagen(const QStringList& etiquetas, const QString& nombre);

// What a query kind asks for: the type it lists, the type whose columns are
// laid, and whether only pending vouchers or the transport run are wanted.
struct Modo {
    QString tc;
    QString tcColumnas;
    bool pendientes = false;
    bool transporte = false;
    // The operating date ("DD/MM/YYYY"): the pending delivery notes dated
    // after it are not offered, since no voucher of that date may bill them.
    // Empty: no date limit.
    QString fechaOperativa;
};
Modo DecodificaModo(const QString& tc);

// The placeholders the two search boxes show while nothing was typed.
inline const QString PistaNombre = QStringLiteral("Buscar por nombre...");
inline const QString PistaNumero = QStringLiteral("Buscar por Numero...");

// A typed text as the inside of a quoted LIKE pattern that finds exactly it:
// quotes doubled, and the pattern's own characters taken as themselves.
QString TextoLike(const QString& texto);
// The condition the search boxes add: the number box wins over the name box; a
// box still showing its placeholder, or empty, adds nothing.
QString CondicionBusqueda(const QString& nombre, const QString& numero);
// The caller's condition without the word "where" (any letter case), where it
// stands as a word; letters of a longer word or inside a quoted value stay.
QString QuitaPalabraWhere(const QString& filtro);
// The condition that keeps a list's vouchers to those dated on or before the
// operating date ("DD/MM/YYYY"); nothing for an empty or unreadable date.
QString HastaFechaOperativa(const QString& fechaOperativa);

// The settings the statement depends on, read only where it needs them.
using LeeAjuste = std::function<QString(const QString& clave)>;

// The one statement of a run. `filtro` loses its word "where" for the kinds
// that remove it (purchase orders, proformas, the transport run).
QString SentenciaConsulta(const Modo& modo, QString& filtro, const QString& busqueda, const LeeAjuste& ajuste);

// One list row: its text, the texts of its further columns, its picture (0 for
// none).
struct FilaConsulta {
    QString texto;
    QStringList subitems;
    int imagen = 0;
};

// A row of the result, read by column name.
class CamposFila {
public:
    virtual ~CamposFila() = default;
    // The value of the column, Null when the statement does not return it.
    virtual platform::Variant valor(const QString& columna) const = 0;
};

// The name of a supplier, and the goods-receipt number of a purchase order:
// the single-row look-ups of two of the row groups.
struct Busquedas {
    std::function<QString(const QString& cuenta)> nombreProveedor;
    std::function<QString(const QString& orden)> recepcionOrden;
};
FilaConsulta ArmaFila(const Modo& modo, const CamposFila& campos, const Busquedas& busquedas);

// The look-ups through the database layer's single-row read.
Busquedas BusquedasEn(DB_Dll& db);

// One run of the statement, read as the list needs it: the first rows when the
// window opens and the next ones as the cashier scrolls, so that a type with a
// million stored vouchers opens at once and holds only the rows shown. The
// statement is opened at the first read; errors go through the database
// layer's error box, with its answers (Retry, Ignore, leave), and a read left
// from that box ends the run.
class LectorConsulta {
public:
    LectorConsulta(DB_Dll& db, Modo modo, QString sentencia, Busquedas busquedas);
    ~LectorConsulta();
    LectorConsulta(const LectorConsulta&) = delete;
    LectorConsulta& operator=(const LectorConsulta&) = delete;

    // Hands up to `cuantas` further rows to `alFila`, in the order read; false
    // from `alFila` ends the run. False when the run was left on an error.
    bool lee(int cuantas, const std::function<bool(FilaConsulta&&)>& alFila);
    // Rows of the statement not read yet (true before the first read).
    bool quedan() const { return !terminado_; }

private:
    class Campos;
    DB_Dll& db_;
    Modo modo_;
    QString sentencia_;
    Busquedas busquedas_;
    std::unique_ptr<platform::db::RowReader> lector_;
    std::unique_ptr<Campos> campos_;
    bool abierto_ = false;
    bool terminado_ = false;
};

// Runs the statement and hands each row to `alFila`, in the order read; false
// from `alFila` stops the reading. Errors go through the database layer's error
// box, with its answers (Retry, Ignore, leave); a run left from that box
// returns false.
bool LeeFilas(DB_Dll& db, const Modo& modo, QString sentencia, const Busquedas& busquedas,
              const std::function<bool(FilaConsulta&&)>& alFila);

// A row of the list as the cashier left it, in the list's current order.
struct FilaElegible {
    QString texto;
    QStringList subitems;
    bool tildada = false;
};
// What the choice hands back: the voucher (a comma list for purchase orders,
// empty when nothing was chosen), and the complement and the supplier where
// the type sets them (nullopt leaves the caller's value).
struct Eleccion {
    QString NroComprobante;
    std::optional<QString> IdComplemento;
    std::optional<QString> Proveedor;
};
Eleccion EligeComprobante(const QString& tc, const std::vector<FilaElegible>& filas, int seleccionada);

// The list's order after a click on a column header: one order for the whole
// list, reversed by every click.
enum class Orden { SinOrden, Ascendente, Descendente };
Orden SiguienteOrden(Orden actual);

// A recording time as the general rows show it, or the voucher date.
QString TextoFechaHora(const platform::Variant& v);
QString TextoFecha(const platform::Variant& v);

} // namespace consultas
