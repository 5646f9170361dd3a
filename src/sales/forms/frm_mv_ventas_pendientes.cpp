// The load toolbar and the keys F12, F7, F8 and F9: a new voucher loaded from
// a pending quote, work order, delivery note or order note through the sale's
// load command; the window hands it the voucher query and its cancel command.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/widgets/vendrix_widget.h"
#include "voucher/consultas_comprobantes.h"

#include "platform/grid/widgets/flex_grid_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>

void FrmMvVentas::ConectaCargaPendientes()
{
    TbrCargaCpte_ButtonClick = [this](int boton) { CargaPendiente(boton); };
    CreaBotonComision();
    for (int b = 1; b <= 6; ++b)
        connect(TbrCargaCpteBoton[std::size_t(b)], &QAction::triggered, this, [this, b] { TbrCargaCpte_ButtonClick(b); });
    venta->dialogoComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return DialogoComprobantes ? DialogoComprobantes() : nullptr;
    };
    venta->cancelarHabilitado = [this](bool habilitado) {
        Vendrix1->control().cancelarenabled = habilitado;
        Vendrix1->Refrescar();
    };
    venta->eventosCarga = [] { QCoreApplication::processEvents(); };
    venta->dialogoBonos = [this]() -> std::unique_ptr<DialogoConsultaBonos> {
        return DialogoBonos ? DialogoBonos() : nullptr;
    };
}

// The "Recalcular" button of the consignment commission sits on the
// other-concepts grid, at the end of the amount cell of row 4.
void FrmMvVentas::CreaBotonComision()
{
    cmdRecalComision = new QPushButton(QStringLiteral("Recalcular"), vistaGrilla3->viewport());
    cmdRecalComision->setObjectName(QStringLiteral("cmdRecalComision"));
    cmdRecalComision->setProperty("pdvFlotaSobreHermanos", true);   // over the grid's cells, by design
    cmdRecalComision->hide();
    connect(cmdRecalComision, &QPushButton::clicked, this, [this] { cmdRecalComision_Click(); });
}

void FrmMvVentas::cmdRecalComision_Click()
{
    // A refusal was already shown; the window repaints from the sale.
    venta->recalculaComision();
}

void FrmMvVentas::MuestraComision()
{
    if (!cmdRecalComision)
        return;
    const bool visible = cpte.pantalla.cmdRecalComisionVisible && MSFlexGrid3.Rows() > 4;
    if (visible) {
        cmdRecalComision->adjustSize();
        const int x = vistaGrilla3->columnViewportPosition(1) + vistaGrilla3->columnWidth(1)
                      - 2 * cmdRecalComision->width() + 10;
        cmdRecalComision->move(std::max(0, x), vistaGrilla3->rowViewportPosition(4));
        cmdRecalComision->raise();
    }
    cmdRecalComision->setVisible(visible);
}

void FrmMvVentas::CargaPendiente(int boton)
{
    // The sale repaints the window from its notification; a refusal was
    // already shown to the cashier.
    venta->cargaPendiente(boton);
    // Coupon books and claims land on the other-concepts tab: it comes to the front.
    if ((boton == 5 || boton == 6) && cpte.pantalla.SolapaActual == 2 && SSTab1->isTabVisible(2))
        SSTab1->setCurrentIndex(2);
}
