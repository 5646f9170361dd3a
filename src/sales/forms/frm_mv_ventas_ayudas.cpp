// Where a cashier new to the window would go astray: print switches written in
// a place this workstation never reads, and the customer box.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/tipos_comprobante.h"
#include "session/session_state.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class FiltroCajaCuenta : public QObject {
public:
    FiltroCajaCuenta(FrmMvVentas& f, QLineEdit& caja) : QObject(&f), f_(f), caja_(caja) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != &caja_)
            return false;
        switch (evento->type()) {
        case QEvent::FocusIn:
            // The box's own press handling puts the caret where the click was
            // after the focus came: the text is selected once the button is up.
            seleccionAlSoltar_ = static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::MouseButtonRelease:
            if (seleccionAlSoltar_ && caja_.isEnabled()) {
                seleccionAlSoltar_ = false;
                caja_.selectAll();
            }
            break;
        case QEvent::MouseButtonPress:
            if (!caja_.isEnabled()) {
                // A closed box takes no focus: whatever had it would get the
                // digits meant for the customer. The header frame takes it,
                // and keys typed there go nowhere.
                if (QWidget* foco = QApplication::focusWidget(); foco && foco != f_.FrmEnc)
                    f_.FrmEnc->setFocus(Qt::MouseFocusReason);
                f_.sbStatusBar->setText(QStringLiteral("MENSAJE"),
                                        QStringLiteral("El cliente se cambia con Ctrl+D (Buscar Cliente)"));
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    FrmMvVentas& f_;
    QLineEdit& caja_;
    bool seleccionAlSoltar_ = false;
};

} // namespace

void FrmMvVentas::ConectaCajaCuenta()
{
    if (QLineEdit* cuenta = caja(QStringLiteral("CUENTA")))
        cuenta->installEventFilter(new FiltroCajaCuenta(*this, *cuenta));
}

void FrmMvVentas::AvisaImpresionMalUbicada()
{
    Session& s = Session::actual();
    const QString aviso = ventas::AvisoImpresionMalUbicada(s);
    if (!aviso.isEmpty())
        s.services.dialogs->msgBox(aviso, platform::ui::mb::Exclamation, QStringLiteral("Impresión de comprobantes"));
}
