// Field editing of tab 0: the events of TxtFields handed to the engine, which
// decides what each does; the window then repaints what it left.
#include "payment/forms/frm_mv_ventas_totales.h"

#include "platform/corvprint2/campos.h"
#include "platform/corvprint2/controles.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ventanas {

void FrmMvVentasTotales::conectaCampos()
{
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i) {
        QLineEdit* caja = TxtFields[std::size_t(i)];
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textEdited, this,
                [this, i](const QString& texto) { estado.TxtFields[std::size_t(i)].Text = texto; });
    }
}

int FrmMvVentasTotales::indiceDe(const QObject* control) const
{
    for (int i = 0; i < pagos::CantidadCamposTotales; ++i)
        if (TxtFields[std::size_t(i)] == control)
            return i;
    return -1;
}

bool FrmMvVentasTotales::eventFilter(QObject* objeto, QEvent* evento)
{
    const int i = indiceDe(objeto);
    if (i < 0 || refrescando_)
        return QDialog::eventFilter(objeto, evento);
    QLineEdit* caja = TxtFields[std::size_t(i)];
    switch (evento->type()) {
    case QEvent::FocusIn: {
        // Coming back from another window is no new entry into the field.
        if (campoConFoco_ == i)
            break;
        campoConFoco_ = i;
        pagos::TxtFields_GotFocus(estado, i);
        Refrescar();
        CorvPrint2::SeleccionarTexto(caja, true);
        break;
    }
    case QEvent::FocusOut: {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason || campoConFoco_ != i)
            break;
        campoConFoco_ = -1;
        // The cancel and look-up buttons do not cause validation.
        const QWidget* destino = QApplication::focusWidget();
        if (destino != CmdCancelar && destino != CmdConsulta)
            pagos::TxtFields_Validate(estado, i);
        pagos::TxtFields_LostFocus(estado, i);
        Refrescar();
        break;
    }
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Shift+Enter belongs to the form (it switches tabs).
        const bool conShift = tecla->modifiers().testFlag(Qt::ShiftModifier);
        const int KeyCode = platform::ui::vbKeyCode(tecla->key(), tecla->modifiers());
        if (CorvPrint2::Controles().EsTeclaNavegacion(KeyCode) && !(conShift && KeyCode == 13)) {
            if (KeyCode == 27)
                break;   // the form's cancel key
            pagos::TxtFields_KeyDown(estado, i, KeyCode);
            Refrescar();
            return true;
        }
        if (platform::ui::runKeyPress(*tecla, caja, [&](int& KeyAscii) {
                CorvPrint2::Controles().FiltrarTecla(caja, KeyAscii);
            })) {
            estado.TxtFields[std::size_t(i)].Text = caja->text();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace ventanas
