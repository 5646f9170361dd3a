// The keys of the totals screen and its two buttons: the screen sees every key
// before its controls (F2 accept, ESC cancel, F5 look-up, Shift+Enter next
// tab), then the code box, the amount box and the cell editor get theirs. The
// acceptance and the cancel themselves are the payment engine's
// (payment/acepta_pagos.h).

#include "payment/forms/frm_mv_ventas_totales.h"

#include "payment/acepta_pagos.h"
#include "payment/edicion_grilla_pagos.h"
#include "payment/valida_pagos.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/keys.h"
#include "session/session_state.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ventanas {

namespace {

// The screen's key preview and the focus events of the payment boxes.
class TeclasPagos : public QObject {
public:
    explicit TeclasPagos(FrmMvVentasTotales& f) : QObject(&f), f_(f) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress)
            return tecla(o, static_cast<QKeyEvent*>(ev));
        if (ev->type() == QEvent::FocusIn)
            focoEntra(o);
        else if (ev->type() == QEvent::FocusOut)
            focoSale(o, static_cast<QFocusEvent*>(ev));
        return QObject::eventFilter(o, ev);
    }

private:
    bool tecla(QObject* o, QKeyEvent* ev)
    {
        const int codigo = platform::ui::vbKeyCode(ev->key(), ev->modifiers());
        const int shift = platform::ui::vbShiftMask(ev->modifiers());
        int k = codigo;
        f_.Form_KeyDown(k, shift);
        // A key without a VB code ("%", "&" of a card track) is only typed, never taken.
        if ((k == 0 && codigo != 0) || codigo == 113 || codigo == 27 || codigo == 116)
            return true;  // the screen took it (the dialog's own Escape never runs)
        if (o == f_.TxtAux1) {
            pagos::TxtAux1_KeyDown(f_.estado, f_.ep, k, shift);
            f_.MuestraPagos();
            if (codigo == 13) {
                int ascii = 13;
                f_.TxtAux1_KeyPress(ascii);
                return true;
            }
        } else if (o == f_.TxtAux2) {
            if (codigo == 13) {
                int ascii = 13;
                f_.TxtAux2_KeyPress(ascii);
                return true;
            }
        } else if (o == f_.txtEdit2) {
            if (codigo == 13 || codigo == 27 || codigo == 38 || codigo == 40) {
                f_.txtEdit2_KeyDown(k, shift);
                return true;
            }
        }
        return false;
    }

    void focoEntra(QObject* o)
    {
        if (o == f_.TxtAux1)
            pagos::TxtAux1_GotFocus(f_.estado, f_.ep);
        else if (o == f_.TxtAux2)
            pagos::TxtAux2_GotFocus(f_.estado, f_.ep);
        else if (o == f_.txtEdit2)
            pagos::txtEdit2_GotFocus(f_.estado, f_.ep);
        else
            return;
        f_.MuestraPagos();
    }

    void focoSale(QObject* o, QFocusEvent* ev)
    {
        if (o == f_.TxtAux1) {
            pagos::TxtAux1_LostFocus(f_.estado, f_.ep);
            // The cashier leaving the box (mouse, Tab) for a control that
            // validates commits the code; "[ESC] Cancelar" and "[F5] Consultar" do not.
            QWidget* destino = QApplication::focusWidget();
            const bool porOperador = ev->reason() == Qt::MouseFocusReason || ev->reason() == Qt::TabFocusReason
                || ev->reason() == Qt::BacktabFocusReason;
            if (porOperador && destino != f_.CmdCancelar && destino != f_.CmdConsulta) {
                bool cancel = false;
                f_.estado.TxtAux1.Text = f_.TxtAux1->text();
                pagos::TxtAux1_Validate(f_.estado, f_.ep, cancel);
                f_.Refrescar();
            }
        } else if (o == f_.TxtAux2) {
            pagos::TxtAux2_LostFocus(f_.estado, f_.ep);
        } else if (o == f_.txtEdit2) {
            pagos::txtEdit2_LostFocus(f_.estado, f_.ep);
        } else {
            return;
        }
        f_.MuestraPagos();
    }

    FrmMvVentasTotales& f_;
};

} // namespace

void FrmMvVentasTotales::InstalaTeclasPagos()
{
    auto* filtro = new TeclasPagos(*this);
    installEventFilter(filtro);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(filtro);
    if (!estado.ventana.foco) {
        estado.ventana.foco = [this](const QString& control) {
            QWidget* w = nullptr;
            if (control.compare(QStringLiteral("TxtAux1"), Qt::CaseInsensitive) == 0)
                w = TxtAux1;
            else if (control.compare(QStringLiteral("TxtAux2"), Qt::CaseInsensitive) == 0)
                w = TxtAux2;
            else if (control.compare(QStringLiteral("txtEdit2"), Qt::CaseInsensitive) == 0)
                w = txtEdit2;
            else if (control.compare(QStringLiteral("MSFlexGrid2"), Qt::CaseInsensitive) == 0)
                w = VistaGrilla2;
            if (w && w->isVisible() && w->isEnabled())
                w->setFocus(Qt::OtherFocusReason);
        };
    }
    if (SSTab1)
        connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
            solapaMostrada_ = SSTab1->currentIndex();
            if (estado.TabActual != SSTab1->currentIndex()) {
                const int anterior = estado.TabActual;
                SSTab1_Click(anterior);
            }
        });
}

void FrmMvVentasTotales::Form_KeyDown(int& KeyCode, int Shift)
{
    recogeTextos();
    if (TxtAux1)
        estado.TxtAux1.Text = TxtAux1->text();
    if (TxtAux2)
        estado.TxtAux2.Text = TxtAux2->text();
    pagos::Form_KeyDown(estado, ep, KeyCode, Shift, [this] {
        if (CmdConsulta && CmdConsulta->isEnabled())
            CmdConsulta->click();
    });
    Refrescar();
    MuestraPagos();
}

void FrmMvVentasTotales::CmdAceptar_Click()
{
    recogeTextos();
    // Error trap ("CmdAceptar_Click"): an error during an acceptance from the button is
    // reported; the screen stays.
    platform::ErrorTrap(QStringLiteral("CmdAceptar_Click"), platform::TrapStyle::ReportAndLeave,
                        sesion.gDB().reportador())
        .run({[this] { pagos::CmdAceptar_Click(estado, ep); }});
    Refrescar();
    MuestraPagos();
}

void FrmMvVentasTotales::CmdCancelar_Click()
{
    pagos::CmdCancelar_Click(estado, ep);
}

void FrmMvVentasTotales::Aceptar()
{
    pagos::Aceptar(estado, ep);
    MuestraPagos();
}

bool FrmMvVentasTotales::DatosValidos() { return pagos::DatosValidos(estado, ep); }
void FrmMvVentasTotales::CargarValores() { pagos::CargarValores(estado); }
bool FrmMvVentasTotales::CargoMediosDePago() { return pagos::CargoMediosDePago(estado); }

} // namespace ventanas
