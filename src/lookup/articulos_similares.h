#pragma once
// The similar articles of an article list: the equivalence pairs that hold the
// clicked article on either side, listed with description, brand, supplier code
// and stock in a small grid over the list, where a double click or Enter picks
// one as the lookup's result. The grid is an engine-side model, so what it
// holds and where it goes are computed without a window.

#include <QString>

class DB_Dll;
namespace CorvPrint2 { class Utiles; }
namespace platform { class FlexGridModel; }

namespace ArticulosSimilares {

inline constexpr int ColumnasGrilla = 7;
inline constexpr int ColumnaCodigo = 1;
inline constexpr int ColumnaDescripcion = 2;
inline constexpr int ColorAviso = 255;   // red
inline const QString AvisoElegir() { return QStringLiteral("* DOBLE CLIC PARA ELEGIR *"); }

// The question asked on every click: does the article have an equivalent?
QString SentenciaEquivalencia(const QString& codigo);
// The similar articles of an article whose code is already in its stored key form.
QString SentenciaSimilares(const QString& clave);

// True when the article takes part in an equivalence pair. A statement that
// fails counts as none.
bool TieneEquivalencias(DB_Dll& db, const QString& codigo);

// A box in twips.
struct Caja {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
// Where the grid goes for a clicked row: over the list, indented, three item
// heights below the row's top, or above the row when that top is past the
// middle of the list. The grid keeps its height.
Caja UbicaGrilla(const Caja& lista, int topItem, int altoItem, int altoGrilla);

// Clears the grid and lays out its captions and widths: 2 rows, 7 columns.
void InicializaGridSimilares(platform::FlexGridModel& grilla);

// Fills the grid with the similar articles of the code (nothing for an empty
// code), ending with the hint row. A failing statement leaves the grid with
// its captions and one empty row.
void CargaArticulosSimilares(DB_Dll& db, const CorvPrint2::Utiles& util, platform::FlexGridModel& grilla,
                             const QString& codigo);

// The code of the grid's current row, trimmed; empty on the hint row.
QString CodigoElegido(const platform::FlexGridModel& grilla);

} // namespace ArticulosSimilares
