/*
 * Shows a notice that can close itself and keeps its caller waiting for the full time.
 * MuestraMsgBoxTemporal fills a new box and shows it modally; the first showEvent loads the texts,
 * then fixes the deadline plazo_ and books a callback to hide the box. When the operator closes it
 * early, the caller waits out what is left up to that same deadline. Box and caller must read the
 * same clock, hence the shared reloj().
 */
#include "common/forms/msgbox_temporal.h"

#include "platform/basic/error_trap.h"
#include "platform/os/system_clock.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/msgbox_layout.h"
#include "platform/ui/ui_pump.h"
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

using platform::ui::Twips;

// The session's clock, which tests drive; the system's when no session has one.
platform::Clock& reloj()
{
    static platform::os::SystemClock sistema;
    if (Session::instalada() && Session::actual().services.clock)
        return *Session::actual().services.clock;
    return sistema;
}

} // namespace

FrmMsgBox::FrmMsgBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMsgBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Aviso al operador"));
    const Twips t(*this);
    setFixedSize(t.px(6060), t.px(1860));

    LblMensaje = new QLabel(QStringLiteral("Atencion!"), this);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setGeometry(t.caja(120, 120, 5775, 1095));
    LblMensaje->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LblMensaje->setWordWrap(true);
    // Keeps QLabel from reading a message that holds tags as rich text.
    LblMensaje->setTextFormat(Qt::PlainText);
    QFont letra = LblMensaje->font();
    letra.setPointSizeF(9.75);
    LblMensaje->setFont(letra);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(t.caja(1343, 1320, 3375, 495));
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });

}

void FrmMsgBox::Form_Load()
{
    cargado_ = true;
    platform::ui::centerOnScreen(*this);
    setWindowTitle(Titulo);
    LblMensaje->setText(platform::ui::messageTextForDisplay(mensaje));
}

void FrmMsgBox::Form_Activate()
{
    // The deadline rests on the clock's steady count, so a wait across midnight or
    // a change of the wall clock still lasts exactly Espera seconds.
    if (Espera <= 0 || plazo_ >= 0)
        return;
    // For example, Espera 5 at a count of 120000 gives plazo_ 125000; a later showing finds plazo_
    // set and starts no second wait.
    platform::Clock& r = reloj();
    const qint64 espera = qint64(Espera) * 1000;
    plazo_ = r.steadyMs() + espera;
    r.callAfter(espera, this, [this] {
        if (!cerrada_)
            hide();
    });
}

void FrmMsgBox::CmdAceptar_Click()
{
    // Set before done(), so a callback that comes due later leaves the box alone.
    cerrada_ = true;
    done(QDialog::Accepted);
}

void FrmMsgBox::ActualizarLeyenda()
{
    setWindowTitle(Titulo);
    LblMensaje->setText(platform::ui::messageTextForDisplay(mensaje));
    // Paints at once, so the new text appears even if the caller is busy and does not return to
    // the event loop.
    LblMensaje->repaint();
}

void FrmMsgBox::showEvent(QShowEvent* event)
{
    // Loading comes first so the box is centred and has its texts before it is displayed, and only
    // on the first showing.
    if (!cargado_)
        Form_Load();
    QDialog::showEvent(event);
    Form_Activate();
}

void FrmMsgBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key ends its journey here; QDialog would otherwise answer Esc with
        // reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace MsgBoxTemporal {

void MuestraMsgBoxTemporal(const QString& mensaje, const QString& titulo, std::int16_t espera)
{
    std::unique_ptr<FrmMsgBox> caja;
    const platform::ErrorTrap trap(QStringLiteral("MuestraMsgBoxTemporal"), platform::TrapStyle::SkipStep);
    // Later steps test caja because the first may not have made it. With no dialog service the box
    // never shows, plazo() stays -1 and the wait is skipped.
    trap.run({
        [&] {
            caja = std::make_unique<FrmMsgBox>();
            caja->mensaje = mensaje;
            caja->Titulo = titulo;
            caja->Espera = espera;
        },
        [&] {
            if (caja)
                if (const auto& dialogos = Session::actual().services.dialogs)
                    dialogos->showModal(*caja, QStringLiteral("FrmMsgBox"));
        },
        [&] {
            // Closed before its time: the caller still waits the rest, with the
            // event loop running so other windows keep working.
            if (espera > 0 && caja && caja->plazo() >= 0)
                platform::ui::UiPump::waitUntil(reloj(), caja->plazo());
        },
        [&] { caja.reset(); },
    });
}

} // namespace MsgBoxTemporal
