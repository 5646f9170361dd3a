// The window's keys (previewed before the focused control), its activation
// and resizing, and the detail tabs with their hidden item counters.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/basic/error_trap.h"
#include "platform/corvprint2/controles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

namespace vbkey = platform::ui::vbkey;

// The window previews every key of its controls, and sees its own activation
// and resizing.
class PreviewTeclas : public QObject {
public:
    explicit PreviewTeclas(FrmMvVentas* f) : QObject(f), f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            auto* w = qobject_cast<QWidget*>(objeto);
            if (w && (w == f_ || f_->isAncestorOf(w)) && w == QApplication::focusWidget()) {
                auto* k = static_cast<QKeyEvent*>(evento);
                const int codigo = codigoWindows(k->key());
                if (codigo != 0) {
                    int shift = 0;
                    if (k->modifiers() & Qt::ShiftModifier) shift |= 1;
                    if (k->modifiers() & Qt::ControlModifier) shift |= 2;
                    if (k->modifiers() & Qt::AltModifier) shift |= 4;
                    f_->Form_KeyDown(codigo, shift);
                    // F6 does nothing at all, not even in the focused control.
                    if (codigo == vbkey::F6)
                        return true;
                    // A key whose command moved the focus (F2's save and the
                    // reset after it, a lookup) was the command's: the box the
                    // cashier left must not take it as its own key afterwards,
                    // as the grid would, claiming the lookup for its editor.
                    if (QApplication::focusWidget() != w && f_->focusWidget() != w)
                        return true;
                }
            }
        } else if (objeto == f_ && evento->type() == QEvent::WindowActivate) {
            f_->Form_Activate();
        } else if (objeto == f_ && evento->type() == QEvent::Resize) {
            f_->Form_Resize();
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    static int codigoWindows(int tecla)
    {
        if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F24)
            return vbkey::F1 + (tecla - Qt::Key_F1);
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return vbkey::Return;
        case Qt::Key_Escape: return vbkey::Escape;
        case Qt::Key_Up: return vbkey::Up;
        case Qt::Key_Down: return vbkey::Down;
        default: return 0;
        }
    }
    FrmMvVentas* f_;
};

} // namespace

void FrmMvVentas::InstalaTeclas()
{
    auto* filtro = new PreviewTeclas(this);
    qApp->installEventFilter(filtro);
}

void FrmMvVentas::Form_KeyDown(int KeyCode, int Shift)
{
    platform::ErrorTrap(QStringLiteral("Form_KeyDown"), platform::TrapStyle::SkipStep).run({
        [&] {
            if (CorvPrint2::Controles().EsTeclaNavegacion(KeyCode) && Shift == 1)
                return;
            switch (KeyCode) {
            case vbkey::F12: TbrCargaCpte_ButtonClick(1); break;
            case vbkey::F7: TbrCargaCpte_ButtonClick(2); break;
            case vbkey::F8: TbrCargaCpte_ButtonClick(3); break;
            case vbkey::F9: TbrCargaCpte_ButtonClick(4); break;
            case vbkey::F6: break;
            case vbkey::F11:
                // The lookup is told the special-articles table for this one
                // search; the box keeps its own table for the next ones.
                mTablaConsulta = QStringLiteral("V_MA_ARTICULOSESP");
                CmdConsultar();
                mTablaConsulta.clear();
                break;
            default: {
                int codigo = KeyCode;
                Vendrix1->ProcesarTecla(codigo);
                break;
            }
            }
        },
    });
}

void FrmMvVentas::Form_Activate()
{
    platform::ErrorTrap(QStringLiteral("Form_Activate"), platform::TrapStyle::SkipStep).run({
        [&] {
            // The type's settings applied again; the account box shows the
            // default account it may have set from the sale's notification,
            // so that the first activation checks that one. Coming back from a
            // message box, a print dialog or a lookup changes nothing of the
            // voucher: the account box stays open or closed as it was.
            if (mPrimeraActivacion)
                ventas::EdicionVenta(*venta).aplicaTipo();
            else
                ventas::EdicionVenta(*venta).reaplicaTipo();
        },
        [&] {
            if (!mPrimeraActivacion)
                return;
            mPrimeraActivacion = false;
            txtfields[0]->setFocus();
            // The default account the load put into the box is checked once.
            CampoValida(txtfields[0]);
            // Once the window is up: print switches this workstation never reads.
            QTimer::singleShot(0, this, [this] { AvisaImpresionMalUbicada(); });
        },
        [&] {
            // A cell left open (a value its check refused, whose box has just
            // closed) keeps the cashier in it to correct it; anything else
            // starts again from the code box.
            for (const ventas::Grilla g : {ventas::Grilla::Tareas, ventas::Grilla::Articulos, ventas::Grilla::Otros})
                if (edicion.editor(g).Visible && editorDe(g)->isVisible()) {
                    editorDe(g)->setFocus();
                    return;
                }
            if (TxtAux1Caja)
                TxtAux1Caja->setFocus();
        },
        [&] { CargaAnchoColumnas(); },
    });
}

void FrmMvVentas::Form_Resize()
{
    CargaAnchoColumnas();
}

void FrmMvVentas::SSTab1_Click(int /*PreviousTab*/)
{
    ClsCmnCptes& cmn = cpte.mCmnCptes();
    platform::ErrorTrap(QStringLiteral("SSTab1_Click"), platform::TrapStyle::SkipStep).run({
        [&] {
            const auto enGrilla = [&](platform::FlexGridModel& g, platform::FlexGridView* vista) {
                g.setCol(0);
                if (g.Rows() > 1)
                    g.setRow(1);
                vista->setFocus();
            };
            switch (SSTab1->currentIndex()) {
            case 0:
                enGrilla(MSFlexGrid1, vistaGrilla1);
                if (!cpte.mValidacionMasiva && StatB)
                    ClsCmnCptes::MuestraDetalleTareas(MSFlexGrid1, *StatB);
                break;
            case 1:
                enGrilla(MSFlexGrid2, vistaGrilla2);
                if (!cpte.mValidacionMasiva && StatB)
                    ClsCmnCptes::MuestraDetalleArticulos(MSFlexGrid2, *StatB, 4);
                break;
            case 2:
                enGrilla(MSFlexGrid3, vistaGrilla3);
                if (!cpte.mValidacionMasiva && StatB)
                    ClsCmnCptes::MuestraDetalleOtrosConceptos(MSFlexGrid3, *StatB);
                break;
            default: break;
            }
        },
        [&] {
            if (cpte.mValidacionMasiva || !StatB)
                return;
            std::int64_t tareas = 0, articulos = 0, otros = 0;
            double unidades = 0;
            const std::int64_t items
                = cmn.CuentaItems(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, tareas, articulos, otros, unidades);
            ClsCmnCptes::MuestraDetalle(QStringLiteral("Items:  ") + QString::number(items), *StatB, 2);
            ClsCmnCptes::MuestraDetalle(QStringLiteral("Uds: ") + QString::number(unidades), *StatB, 3);
        },
    });
}

void FrmMvVentas::SSTab1_GotFocus()
{
    platform::ErrorTrap(QStringLiteral("SSTab1_GotFocus"), platform::TrapStyle::SkipStep).run({
        [&] {
            switch (SSTab1->currentIndex()) {
            case 1:
                MSFlexGrid2.setCol(0);
                vistaGrilla2->setFocus();
                break;
            case 2:
                MSFlexGrid3.setCol(0);
                if (MSFlexGrid3.Rows() > 1)
                    MSFlexGrid3.setRow(1);
                vistaGrilla3->setFocus();
                break;
            case 0:
                MSFlexGrid1.setCol(0);
                if (MSFlexGrid1.Rows() > 1)
                    MSFlexGrid1.setRow(1);
                // The services tab works on its own grid.
                vistaGrilla1->setFocus();
                break;
            default: break;
            }
        },
    });
}

void FrmMvVentas::StatB_PanelDblClick(int Index)
{
    if (Index != 2)
        return;
    std::int64_t tareas = 0, articulos = 0, otros = 0;
    double unidades = 0;
    cpte.mCmnCptes().CuentaItems(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, tareas, articulos, otros, unidades);
    const std::int64_t cuentas[3] = {tareas, articulos, otros};
    QString texto = QStringLiteral("Detalle de la Cantidad de Item's según Sección") + QStringLiteral("\r\n\r\n");
    for (int i = 0; i < 3; ++i)
        texto += SSTab1->tabText(i) + QStringLiteral(": ") + QString::number(cuentas[i]) + QString(50, QLatin1Char(' '))
                 + QStringLiteral("\r\n");
    Session::actual().services.dialogs->msgBox(texto, platform::ui::mb::Question, QStringLiteral("Cantidad de Item's"));
}
