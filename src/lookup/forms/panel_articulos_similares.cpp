/*
 * Shows the grid of equivalent articles over an article list and turns the operator's pick into
 * the list window's result. A click on the list reads the selected row's code and place, and the
 * panel then either hides the grid or places, raises and fills it. The lookup, the placing and the
 * filling are done by the functions of ArticulosSimilares; the model MSFlexGrid1 holds the rows
 * and the position, and the view displays it. A choice goes out through the callback alElegir, so
 * the panel itself knows nothing of the window.
 */
#include "lookup/forms/panel_articulos_similares.h"

#include "lookup/forms/lib_frmcons3.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QHeaderView>
#include <QTreeView>

namespace {

// The grid's height as it was drawn; the view keeps the model up to date when it changes.
constexpr int AltoGrilla = 2400;

} // namespace

PanelArticulosSimilares::PanelArticulosSimilares(QWidget& contenedor) : QObject(&contenedor)
{
    // The height must be set before the first placement, because TieneSimilares passes it to
    // UbicaGrilla.
    MSFlexGrid1.setHeight(AltoGrilla);
    vista_ = new platform::FlexGridView(MSFlexGrid1, &contenedor);
    vista_->setObjectName(QStringLiteral("MSFlexGrid1"));
    vista_->hide();
    connect(&MSFlexGrid1, &platform::FlexGridModel::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(&MSFlexGrid1, &platform::FlexGridModel::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(&MSFlexGrid1, &platform::FlexGridModel::KeyPress, this, [this](int& k) { MSFlexGrid1_KeyPress(k); });
}

// Asks about the view relative to its container, so a shown grid counts as visible even while the
// window itself is not on the screen.
bool PanelArticulosSimilares::visible() const { return vista_->isVisibleTo(vista_->parentWidget()); }

void PanelArticulosSimilares::TieneSimilares(const QString& codigo, const ArticulosSimilares::Caja& lista,
                                             int topItem, int altoItem)
{
    if (!ArticulosSimilares::TieneEquivalencias(Session::actual().gDB(), codigo)) {
        vista_->hide();
        return;
    }
    // Only left, width and top are taken from the computed box; the height stays as the
    // constructor set it.
    const ArticulosSimilares::Caja g = ArticulosSimilares::UbicaGrilla(lista, topItem, altoItem, MSFlexGrid1.Height());
    MSFlexGrid1.setLeft(g.Left);
    MSFlexGrid1.setWidth(g.Width);
    MSFlexGrid1.setTop(g.Top);
    vista_->show();
    vista_->raise();
    QString c = codigo;
    CargaArticulosSimilares(c);
}

void PanelArticulosSimilares::InicializaGridSimilares() { ArticulosSimilares::InicializaGridSimilares(MSFlexGrid1); }

void PanelArticulosSimilares::CargaArticulosSimilares(QString& codigo)
{
    Session& s = Session::actual();
    ArticulosSimilares::CargaArticulosSimilares(s.gDB(), s.gObjUtil(), MSFlexGrid1, codigo);
}

void PanelArticulosSimilares::MSFlexGrid1_DblClick() { elegir(); }

void PanelArticulosSimilares::MSFlexGrid1_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13)
        elegir();
}

void PanelArticulosSimilares::elegir()
{
    const QString codigo = ArticulosSimilares::CodigoElegido(MSFlexGrid1);
    // The hint row carries no code: the list stays open.
    if (codigo.isEmpty())
        return;
    // Without a callback a choice has no effect.
    if (alElegir)
        alElegir(codigo);
}

PanelArticulosSimilares& InstalaPanelSimilares(Lib_FrmCons3& form)
{
    // The panel is a child of picFields, which deletes it, so the returned reference lasts as long
    // as that container.
    auto* panel = new PanelArticulosSimilares(*form.picFields);
    panel->alElegir = [&form](const QString& codigo) {
        // Only the chosen code goes back, and the window hides as its accept does.
        form.ValorDevuelto = platform::Variant(codigo);
        // ValorDevuelto is set first, so it is already there when the dialog ends.
        form.done(QDialog::Accepted);
    };
    // The statement is tested at each click, not at installation, so a window that receives its
    // sql later still works.
    QObject::connect(form.ListView1, &QTreeView::clicked, panel, [&form, panel] {
        if (form.sql.contains(QLatin1String("articulos"), Qt::CaseInsensitive))
            TieneSimilares(form, *panel);
    });
    return *panel;
}

void TieneSimilares(Lib_FrmCons3& form, PanelArticulosSimilares& panel)
{
    // The column index counts from 1 and the row texts from 0: a title found at 3 is read from
    // column 2.
    const int c = form.IndiceColumna(QStringLiteral("idarticulo"));
    const int fila = form.filaSeleccionada();
    QString codigo;
    if (c >= 1 && fila >= 0 && c - 1 < form.filas().columnCount())
        codigo = form.filas().texto(fila, c - 1);

    const platform::ui::Twips t(form);
    const QRect l = form.ListView1->geometry();
    const ArticulosSimilares::Caja lista{t.twips(l.x()), t.twips(l.y()), t.twips(l.width()), t.twips(l.height())};
    // With no row selected both stay 0 and the code stays empty, and the panel is still asked.
    int topItem = 0;
    int altoItem = 0;
    if (fila >= 0) {
        const QRect r = form.ListView1->visualRect(form.ListView1->model()->index(fila, 0));
        // The row's top as the list itself counts it: below the column headers.
        topItem = t.twips(r.top() + form.ListView1->viewport()->y());
        altoItem = t.twips(r.height());
    }
    panel.TieneSimilares(codigo, lista, topItem, altoItem);
}
