#pragma once
// The pop-up grid of similar articles that an article list shows over its rows:
// a click on an article that has equivalents shows them close to the row, and a
// double click or Enter on one of them chooses it as the lookup's result. The
// grid's content is the engine-side model MSFlexGrid1; this panel only shows it
// and turns the operator's choice into the list window's result.

#include "lookup/articulos_similares.h"
#include "platform/grid/flex_grid_model.h"

#include <QObject>
#include <QString>
#include <functional>

class Lib_FrmCons3;
class QWidget;
namespace platform { class FlexGridView; }

class PanelArticulosSimilares : public QObject {
    Q_OBJECT
public:
    // The grid lies on the container (the list window's picFields), hidden.
    explicit PanelArticulosSimilares(QWidget& contenedor);

    // What a choice does: the list window takes the code and hides itself.
    std::function<void(const QString& codigo)> alElegir;

    // Looks the article up and shows the grid next to the clicked row (boxes in
    // twips, relative to the container), or hides the grid when it has none.
    void TieneSimilares(const QString& codigo, const ArticulosSimilares::Caja& lista, int topItem, int altoItem);
    void InicializaGridSimilares();
    void CargaArticulosSimilares(QString& codigo);

    // ---- grid events
    void MSFlexGrid1_Click() {}
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_KeyPress(int& KeyAscii);

    platform::FlexGridModel MSFlexGrid1;
    platform::FlexGridView* vista() const { return vista_; }
    bool visible() const;

private:
    void elegir();

    platform::FlexGridView* vista_ = nullptr;
};

// Gives a list window its similar-articles panel: a click on a row of an
// article list asks for the clicked article's equivalents, and a choice in the
// panel becomes the window's ValorDevuelto as its accept does.
PanelArticulosSimilares& InstalaPanelSimilares(Lib_FrmCons3& form);

// The click on a row of an article list: the code of the selected row, read
// from the column titled idarticulo (empty when the list has none), and the
// row's place, handed to the panel.
void TieneSimilares(Lib_FrmCons3& form, PanelArticulosSimilares& panel);
