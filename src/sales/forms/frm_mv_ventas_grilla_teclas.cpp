// The keys of a detail grid without an open editor: Delete removes the line,
// Insert opens an empty one below, End moves the focus on.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/venta/edicion_venta.h"

#include <QApplication>
#include <QLineEdit>

using ventas::Grilla;

void FrmMvVentas::MsflexKey(platform::FlexGridModel& grid, int KeyCode)
{
    const Grilla g = &grid == &MSFlexGrid1 ? Grilla::Tareas : &grid == &MSFlexGrid2 ? Grilla::Articulos
                                                                                    : Grilla::Otros;
    if (&grid != &edicion.grilla(g))
        return;
    ventas::AccionTecla accion = ventas::AccionTecla::Ninguna;
    ventas::EdicionVenta(*venta).teclaGrilla(g, KeyCode, &accion);
    if (accion == ventas::AccionTecla::SalirDeGrilla)
        focusNextPrevChild(true);
}

bool FrmMvVentas::focusNextPrevChild(bool next)
{
    // Out of a detail grid the cashier goes on with the code box above it:
    // the focus chain would otherwise wrap round to the header, into a box
    // whose selected text the next key replaces.
    QWidget* foco = QApplication::focusWidget();
    const bool enGrilla = foco && (foco == vistaGrilla1 || foco == vistaGrilla2 || foco == vistaGrilla3);
    if (enGrilla && TxtAux1Caja && TxtAux1Caja->isVisible() && TxtAux1Caja->isEnabled()) {
        TxtAux1Caja->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QMainWindow::focusNextPrevChild(next);
}
