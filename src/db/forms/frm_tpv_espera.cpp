/*
 * Locks the sales terminal behind a frameless modal dialog until the signed-in user's password is
 * accepted. PuntoDeVentaEnEspera creates the dialog and shows it in a loop; the dialog itself
 * checks nothing, it just leaves its answer in iAceptar and iPASS and hides. The loop then reads
 * the stored password, compares, and either returns or shows the same dialog again. The
 * constructor builds the widgets before it calls Form_Load, which fills them and starts the
 * one-second timer.
 */
#include "db/forms/frm_tpv_espera.h"

#include "common/fecha_servidor.h"
#include "db/forms/frm_login_2.h"
#include "platform/basic/dates.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/timer.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTime>

namespace mb = platform::ui::mb;

namespace {

// The screen is laid out in twips, as designed.
constexpr int AnchoTwips = 9360;
constexpr int AltoTwips = 6540;
constexpr int FranjaTwips = 135;
const QColor VerdeFranja(0, 128, 0);
// Serves both to write the elapsed label and to read it back, so it must keep parsing what it
// prints; without an AM/PM mark, hh runs from 00 to 23.
const QString FormatoTranscurrido = QStringLiteral("hh:mm:ss");

// The sales window the screen covers, when one is open; a visible one first.
QWidget* ventanaVentas()
{
    QWidget* cargada = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matched by class name through Qt's meta-object, which spares this code the sales
        // window's header; renaming that class would break the match without a compile error.
        if (!w->inherits("FrmMvVentas"))
            continue;
        if (w->isVisible())
            return w;
        // Remembers the first hidden match as a fallback while the search goes on for a visible
        // one; with no match at all the result is null.
        if (!cargada)
            cargada = w;
    }
    return cargada;
}

// Whether the typed text unlocks against the stored password: compared as the
// sign-in compares it. An empty stored password asks for nothing.
bool claveDesbloquea(const QString& almacenada, const QString& tecleada)
{
    // VerificarClave takes the typed text first and the stored one second, the reverse of this
    // function's own parameters.
    return almacenada.isEmpty() || Session::actual().gObjUtil().VerificarClave(tecleada, almacenada);
}

} // namespace

// Scaled for this widget's own screen: at 96 dpi a pixel is 15 twips, so the 9360 by 6540 design
// becomes 624 by 436 pixels.
int FrmTPVEspera::aPixeles(int twips) const
{
    return platform::ui::Twips(*this).px(twips);
}

FrmTPVEspera::FrmTPVEspera(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTPVEspera"));
    setWindowTitle(QStringLiteral("Punto de Venta Bloqueado"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // Qt holds back the resize event of a widget not yet shown, so this call does not reach
    // Form_Resize while lblTitulo is still null.
    setFixedSize(aPixeles(AnchoTwips), aPixeles(AltoTwips));

    const auto caja = [this](QWidget* w, int x, int y, int ancho, int alto) {
        w->setGeometry(aPixeles(x), aPixeles(y), aPixeles(ancho), aPixeles(alto));
    };
    const auto etiqueta = [this](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nombre);
        return l;
    };
    const auto fuente = [](QLabel* l, double escala) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * escala);
        f.setBold(true);
        l->setFont(f);
    };

    lblTitulo = etiqueta(QStringLiteral("lblTitulo"), QStringLiteral("Terminal punto de venta"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    fuente(lblTitulo, 1.2);
    caja(lblTitulo, 0, FranjaTwips + 60, AnchoTwips - 100, 360);

    ImgLogo = etiqueta(QStringLiteral("ImgLogo"), {});
    ImgLogo->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(aPixeles(960), aPixeles(960)));
    ImgLogo->setAlignment(Qt::AlignCenter);
    caja(ImgLogo, 480, 840, 1200, 1200);

    LblEspera = etiqueta(QStringLiteral("LblEspera"), QStringLiteral("PUNTO DE VENTA EN ESPERA"));
    fuente(LblEspera, 1.8);
    caja(LblEspera, 1920, 840, 7200, 600);

    LblUsuario = etiqueta(QStringLiteral("LblUsuario"), {});
    fuente(LblUsuario, 1.4);
    caja(LblUsuario, 1920, 1560, 7200, 480);

    LblIngrese = etiqueta(QStringLiteral("LblIngrese"), QStringLiteral("Ingrese su contraseña para desbloquear"));
    caja(LblIngrese, 1920, 2400, 6000, 300);

    TxtContrasenia = new QLineEdit(this);
    TxtContrasenia->setObjectName(QStringLiteral("TxtContraseña"));
    TxtContrasenia->setEchoMode(QLineEdit::Password);
    caja(TxtContrasenia, 1920, 2760, 4320, 390);

    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Centred on the password box: 2715 + 240 and 2760 + 195 both give 2955 twips.
    caja(CmdAceptar, 6480, 2715, 2160, 480);

    LblHoraBloqueo = etiqueta(QStringLiteral("LblHoraBloqueo"), {});
    caja(LblHoraBloqueo, 1920, 3600, 4320, 300);

    CmdSalir = new QPushButton(QStringLiteral("Salir del Sistema"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    caja(CmdSalir, 6480, 3510, 2160, 480);

    LblTiempo = etiqueta(QStringLiteral("LblTiempo"), QStringLiteral("Tiempo Transcurrido :"));
    caja(LblTiempo, 1920, 4560, 2400, 360);
    LblTranscurrido = etiqueta(QStringLiteral("LblTranscurrido"), QStringLiteral("00:00:00"));
    fuente(LblTranscurrido, 1.2);
    caja(LblTranscurrido, 4440, 4520, 2400, 400);

    // Enter belongs to the password box's own handler, not to a default button.
    CmdAceptar->setAutoDefault(false);
    CmdSalir->setAutoDefault(false);

    Timer1 = new platform::ui::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->onTimer([this] { Timer1_Timer(); });

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
    login_forms::alTeclear(TxtContrasenia, [this](int& k) { TxtContrasenia_KeyPress(k); });

    // Has to come last, because it writes to the labels, the password box and the timer created
    // above.
    Form_Load();
}

void FrmTPVEspera::Form_Load()
{
    LblUsuario->setText(Session::actual().gUsuarioLogeado);
    if (QWidget* ventas = ventanaVentas())
        move(ventas->pos());
    // Taken once, when the dialog is built; a wrong password shows the same dialog again, so the
    // lock time stays as it was.
    LblHoraBloqueo->setText(QStringLiteral("Hora de Bloqueo :")
                            + platform::dates::generalText(ModGlobal::FechaServidor(Session::actual())));
    LblTranscurrido->setText(QStringLiteral("00:00:00"));
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
    TxtContrasenia->setFocus();
}

void FrmTPVEspera::Form_Resize()
{
    lblTitulo->setGeometry(0, lblTitulo->y(), width() - aPixeles(100), lblTitulo->height());
}

// The label's text is the counter itself: "00:00:59" is parsed, gets one second and is written
// back as "00:01:00". Text that does not parse restarts from zero, and after "23:59:59" QTime
// wraps to "00:00:00".
void FrmTPVEspera::Timer1_Timer()
{
    // The elapsed time is a count of ticks shown as a time of day.
    QTime t = QTime::fromString(LblTranscurrido->text(), FormatoTranscurrido);
    if (!t.isValid())
        t = QTime(0, 0);
    LblTranscurrido->setText(t.addSecs(1).toString(FormatoTranscurrido));
}

void FrmTPVEspera::CmdAceptar_Click()
{
    // Both results are set before accept() ends the modal display, since the opener reads them as
    // soon as it returns.
    iAceptar = platform::Variant(true).toText();
    iPASS = platform::vb::Trim(TxtContrasenia->text());
    // Hidden, not destroyed: the opener may show the same screen again.
    accept();
}

void FrmTPVEspera::TxtContrasenia_KeyPress(int& KeyAscii)
{
    // 13 is the carriage return; the key is zeroed through the reference before the dialog is
    // accepted.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        CmdAceptar_Click();
    }
}

void FrmTPVEspera::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void FrmTPVEspera::paintEvent(QPaintEvent* event)
{
    // The base paints first so that the green frame lands on top; at 96 dpi the strips are 9
    // pixels wide and the bottom one starts at 436 - 9 = 427.
    QDialog::paintEvent(event);
    QPainter p(this);
    const int f = aPixeles(FranjaTwips);
    p.fillRect(0, 0, width(), f, VerdeFranja);
    p.fillRect(0, height() - f, width(), f, VerdeFranja);
    p.fillRect(0, 0, f, height(), VerdeFranja);
    p.fillRect(width() - f, 0, f, height(), VerdeFranja);
}

void FrmTPVEspera::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

bool PuntoDeVentaEnEspera()
{
    Session& s = Session::actual();
    // Owned by the sales window when there is one, so that it stays over it and out of the task bar.
    const QPointer<FrmTPVEspera> form = new FrmTPVEspera(ventanaVentas());
    // Destroys the dialog on whichever return is taken. It refers to the QPointer, which is null
    // if the owning window has already deleted the dialog, and deleting null does nothing.
    struct Descarga {
        const QPointer<FrmTPVEspera>& f;
        ~Descarga() { delete f.data(); }
    } descarga{form};
    for (;;) {
        if (!form)
            return false;
        // Cleared before each display, so that a display ended some other way is not taken for the
        // previous round's Aceptar.
        form->iAceptar.clear();
        s.services.dialogs->showModal(*form, QStringLiteral("FrmTPVEspera"));
        // The pointer is tested first, because the dialog may have been destroyed along with its
        // owner during the modal display.
        if (!form || form->iAceptar.isEmpty() || !platform::Variant(form->iAceptar).toBool())
            return false;
        // Read after each attempt rather than once, so a password changed while the terminal is
        // locked counts at the next try.
        const QString almacenada =
            s.gDB()
                .DatosTabla(QStringLiteral("TA_USUARIOS"), s.gUsuarioLogeado, QStringLiteral("Password"),
                            QStringLiteral("NOMBRE"))
                .toText();
        // An empty password opens the screen only for a user whose row is there: a read that
        // failed, or a user no longer in the table, keeps the terminal locked.
        const bool sinClave = almacenada.isEmpty();
        // With an empty stored password the typed text is not looked at and the row's existence
        // decides; otherwise the comparison does. Failing either one leads to the message and
        // another round.
        if (sinClave ? s.gDB().ExisteEnTabla(QStringLiteral("TA_USUARIOS"), s.gUsuarioLogeado, QStringLiteral("NOMBRE"))
                     : claveDesbloquea(almacenada, form->iPASS))
            return true;
        s.msgBox(QStringLiteral("Contraseña Incorrecta"), mb::Critical, QStringLiteral("Aviso al Operador"));
    }
}
