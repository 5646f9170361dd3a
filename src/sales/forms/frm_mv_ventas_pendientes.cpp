// The load toolbar and the keys F12, F7, F8 and F9: a new voucher loaded from
// a pending quote, work order, delivery note or order note through the sale's
// load command; the window hands it the voucher query and shows the cancel
// command as the sale leaves it.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/widgets/vendrix_widget.h"
#include "common/columnas_grillas.h"
#include "voucher/consultas_comprobantes.h"

#include "platform/grid/widgets/flex_grid_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

void FrmMvVentas::ConectaCargaPendientes()
{
    // A load from another document leaves an open cell first, as the
    // voucher's other commands do.
    TbrCargaCpte_ButtonClick = [this](int boton) {
        DejaCeldasAbiertas();
        CargaPendiente(boton);
    };
    CreaBotonComision();
    for (int b = 1; b <= 6; ++b)
        connect(TbrCargaCpteBoton[std::size_t(b)], &QAction::triggered, this, [this, b] { TbrCargaCpte_ButtonClick(b); });
}

// The "Recalcular" button of the consignment commission sits on the
// other-concepts grid, at the end of row 4's detail cell, beside its amount.
void FrmMvVentas::CreaBotonComision()
{
    cmdRecalComision = new QPushButton(QStringLiteral("Recalcular"), vistaGrilla3->viewport());
    cmdRecalComision->setObjectName(QStringLiteral("cmdRecalComision"));
    cmdRecalComision->setProperty("pdvFlotaSobreHermanos", true);   // over the grid's cells, by design
    cmdRecalComision->hide();
    connect(cmdRecalComision, &QPushButton::clicked, this, [this] { cmdRecalComision_Click(); });
    // The button follows its cell when the grid scrolls, a column or row is
    // resized, or the tab comes to the front.
    const auto sigue = [this] { MuestraComision(); };
    connect(vistaGrilla3->verticalScrollBar(), &QScrollBar::valueChanged, this, sigue);
    connect(vistaGrilla3->horizontalScrollBar(), &QScrollBar::valueChanged, this, sigue);
    connect(vistaGrilla3->horizontalHeader(), &QHeaderView::sectionResized, this, sigue);
    connect(vistaGrilla3->verticalHeader(), &QHeaderView::sectionResized, this, sigue);
    connect(SSTab1, &QTabWidget::currentChanged, this, sigue);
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
    bool visible = cpte.pantalla.cmdRecalComisionVisible && MSFlexGrid3.Rows() > 4;
    if (visible) {
        // At the right end of the detail cell, as tall as the row: the word
        // "Comision" on its left and the amount on its right stay readable;
        // hidden while the row is scrolled out of sight.
        const QRect celda = vistaGrilla3->visualRect(vistaGrilla3->model()->index(4, ColOtros::Detalle));
        visible = celda.isValid() && celda.intersects(vistaGrilla3->viewport()->rect());
        if (visible) {
            const int ancho = std::min(cmdRecalComision->sizeHint().width(), celda.width() / 2);
            cmdRecalComision->setGeometry(celda.right() + 1 - ancho, celda.top(), ancho, celda.height());
            cmdRecalComision->raise();
        }
    }
    cmdRecalComision->setVisible(visible);
}

void FrmMvVentas::CargaPendiente(int boton)
{
    // The sale repaints the window from its notification; a refusal was
    // already shown to the cashier.
    // The load names the tab its lines went to (coupon books, claims and a
    // supplier's credit note land on the other concepts): that tab comes to
    // the front. A load that names none leaves the cashier's tab alone.
    const int mostrada = SSTab1->currentIndex();
    ventas::EdicionVenta(*venta).muestraSolapa(mostrada);
    venta->cargaPendiente(boton);
    const int pedida = ventas::EdicionVenta(*venta).solapaActual();
    if (pedida != mostrada && pedida >= 0 && pedida < SSTab1->count() && SSTab1->isTabVisible(pedida))
        SSTab1->setCurrentIndex(pedida);
    MuestraComision();
}
