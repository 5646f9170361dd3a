// Where a cashier new to the window would go astray: print switches written in
// a place this workstation never reads, and the customer box.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/entrada_rapida.h"
#include "sales/tipos_comprobante.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>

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

// The header frame holds the focus after a click on the closed customer box.
// What is typed there goes nowhere, a customer's digits least of all; but a
// reader that types its codes (12 or 13 digits and Enter) is scanning an
// article, and its code goes into the code box as if scanned there.
class FiltroMarcoEncabezado : public QObject {
public:
    explicit FiltroMarcoEncabezado(FrmMvVentas& f) : QObject(&f), f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != f_.FrmEnc)
            return false;
        if (evento->type() == QEvent::FocusOut) {
            tecleado_.clear();
            return false;
        }
        if (evento->type() != QEvent::KeyPress || QApplication::focusWidget() != f_.FrmEnc)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            const QString codigo = std::exchange(tecleado_, QString());
            if (!ventas::PareceCodigoLeido(codigo)) {
                f_.sbStatusBar->setText(QStringLiteral("MENSAJE"),
                                        QStringLiteral("El cliente se cambia con Ctrl+D (Buscar Cliente)"));
                return true;
            }
            f_.TxtAux1Caja->setFocus(Qt::OtherFocusReason);
            ventas::EdicionVenta(*f_.venta).ingresaCodigoLeido(codigo.trimmed());
            return true;
        }
        const QString t = tecla->text();
        if (t.size() == 1 && t.at(0).isPrint() && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            tecleado_ += t;
            return true;
        }
        return false;
    }

private:
    FrmMvVentas& f_;
    QString tecleado_;
};

} // namespace

void FrmMvVentas::ConectaCajaCuenta()
{
    if (QLineEdit* cuenta = caja(QStringLiteral("CUENTA")))
        cuenta->installEventFilter(new FiltroCajaCuenta(*this, *cuenta));
    if (FrmEnc)
        FrmEnc->installEventFilter(new FiltroMarcoEncabezado(*this));
}

void FrmMvVentas::AvisaImpresionMalUbicada()
{
    Session& s = Session::actual();
    const QString aviso = ventas::AvisoImpresionMalUbicada(s);
    if (!aviso.isEmpty())
        s.services.dialogs->msgBox(aviso, platform::ui::mb::Exclamation, QStringLiteral("Impresión de comprobantes"));
}
