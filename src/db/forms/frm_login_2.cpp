/*
 * Implements the start-up login form and the helpers other login forms share for loading,
 * centring, key handling and the executable's name. The constructor builds the widgets, installs
 * the key filters and then runs Form_Load, whose steps go through cargaOmitiendo380. Enter moves
 * from the name to the password and from there to Aceptar, which copies the boxes into public
 * members, saves the name in the INI file and closes. PideLogin wraps all this: it shows a fresh
 * form and turns those members into a trimmed result.
 */
#include "db/forms/frm_login_2.h"

#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/os/program_version.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/forms/configura_formulario.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace login_forms {

namespace {

// Turns a control's key presses into character codes for a handler that may change them through
// the reference. alTeclear makes the filter a child of the control it watches, so both go
// together.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QObject* parent, std::function<void(int&)> manejador)
        : QObject(parent), manejador_(std::move(manejador)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Return and the keypad's Enter both become 13, whatever text the event carries, so
        // handlers test a single value.
        int ascii = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
                        ? 13
                        : platform::ui::vbKeyAscii(tecla->text());
        // Code 0 means there is no character to offer, so the key goes on to the control without
        // the handler seeing it.
        if (ascii == 0)
            return false;
        manejador_(ascii);
        // True stops the event here. That happens when the handler sets 0, and also for a 13 it
        // leaves alone, so Enter never reaches the control or the dialog. Other codes are not
        // written back to the event: a handler changing 97 to 65 would still let the original "a"
        // through.
        return ascii == 0 || ascii == 13;
    }

private:
    std::function<void(int&)> manejador_;
};

} // namespace

void cargaOmitiendo380(const std::vector<std::function<void()>>& pasos)
{
    for (const auto& paso : pasos) {
        try {
            paso();
        } catch (const platform::VbError& e) {
            // In a load of six steps, a 380 raised by the third still lets the fourth to sixth
            // run; another number there leaves them undone. Nothing thrown by a step gets out, so
            // a constructor that loads its form this way still completes, and the caller gets no
            // sign of the failure.
            if (e.Number() != 380)
                return;
        } catch (...) {
            return;
        }
    }
}

void centraEnPantalla(QWidget& form)
{
    platform::ui::widenForTitle(form);
    form.adjustSize();
    // Centring comes last because the position depends on the size settled by the two calls before
    // it.
    platform::ui::centerOnScreen(form);
}

void alTeclear(QWidget* control, std::function<void(int&)> manejador)
{
    // The control owns the filter, so nobody has to delete it. A second call for the same control
    // adds another filter rather than replacing the first, and Qt asks the newest one first.
    control->installEventFilter(new FiltroTeclas(control, std::move(manejador)));
}

QString nombreEjecutable()
{
    // The session's name wins when a session is installed; the fallback lets the helper work
    // without one. completeBaseName cuts only the last extension, so "caja.v2.exe" gives
    // "caja.v2".
    if (Session::instalada())
        return Session::actual().nombreEjecutable();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace login_forms

namespace {

// The suite's family title and subtitle, shown when the program runs under the suite's own name.
const char* const TituloFamilia = "Sistema de Gestion Comercial";
const char* const SubtituloFamilia = "Punto de venta";

QString textoVersion()
{
    const auto v = platform::os::ProgramVersion::current();
    return QStringLiteral("Version: %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace

Frm_Login_2::Frm_Login_2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Login_2"));
    setWindowTitle(QStringLiteral("Ingrese su Nombre y su Contraseña"));

    lblTitulo = new QLabel(QStringLiteral("Terminal punto de venta"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    lblTitulo->setFont(grande);
    lblSubtitulo = new QLabel(this);
    lblSubtitulo->setObjectName(QStringLiteral("lblSubtitulo"));
    lblUsuario = new QLabel(QStringLiteral("Usuario"), this);
    lblContrasenia = new QLabel(QStringLiteral("Contraseña"), this);
    txtUsuario = new QLineEdit(this);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    // The name is looked up in the user table: the form set-up holds the box to that column's length.
    platform::ui::ControlInfo infoUsuario;
    infoUsuario.Name = QStringLiteral("txtUsuario");
    infoUsuario.DataField = QStringLiteral("NOMBRE");
    infoUsuario.DataTable = QStringLiteral("TA_USUARIOS");
    // This must be attached before Form_Load runs, since ConfiguraFormulario is its first step and
    // works on the controls as they are then.
    platform::ui::setControlInfo(txtUsuario, infoUsuario);
    txtContrasenia2 = new QLineEdit(this);
    txtContrasenia2->setObjectName(QStringLiteral("txtContrasenia2"));
    txtContrasenia2->setEchoMode(QLineEdit::Password);
    // The reminder says what the sign-in does: the password is compared
    // without regard to letter case.
    lblRecuerde = new QLabel(
        QStringLiteral("Recuerde que el sistema no diferencia el uso de minúsculas y mayúsculas para la contraseña"), this);
    lblRecuerde->setObjectName(QStringLiteral("lblRecuerde"));
    lblRecuerde->setWordWrap(true);
    LblVersion = new QLabel(this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    cmdAceptar2 = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar2->setObjectName(QStringLiteral("cmdAceptar2"));
    CmdCancelar2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar2->setObjectName(QStringLiteral("CmdCancelar2"));
    // Enter belongs to the boxes' own handlers, not to a default button.
    cmdAceptar2->setAutoDefault(false);
    CmdCancelar2->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(lblUsuario, 0, 0);
    campos->addWidget(txtUsuario, 0, 1);
    campos->addWidget(lblContrasenia, 1, 0);
    campos->addWidget(txtContrasenia2, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(LblVersion);
    botones->addStretch();
    botones->addWidget(cmdAceptar2);
    botones->addWidget(CmdCancelar2);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblTitulo);
    todo->addWidget(lblSubtitulo);
    todo->addLayout(campos);
    todo->addWidget(lblRecuerde);
    todo->addLayout(botones);

    connect(cmdAceptar2, &QPushButton::clicked, this, [this] { cmdAceptar2_Click(); });
    connect(CmdCancelar2, &QPushButton::clicked, this, [this] { CmdCancelar2_Click(); });
    login_forms::alTeclear(txtUsuario, [this](int& k) { txtUsuario_KeyPress(k); });
    login_forms::alTeclear(txtContrasenia2, [this](int& k) { txtContrasenia2_KeyPress(k); });

    Form_Load();
}

void Frm_Login_2::Form_Load()
{
    // The order matters because an error other than 380 drops the steps after it: if reading the
    // INI file failed that way, the version, the titles and the white background would all be
    // missing, yet the form would still open.
    login_forms::cargaOmitiendo380({
        [this] { ModGlobal::ConfiguraFormulario(*this); },
        [this] { login_forms::centraEnPantalla(*this); },
        [this] {
            const CorvPrint2::Ini ini;
            // The section is the executable's name, so copies of the program under different names
            // each remember their own last login. cmdAceptar2_Click writes with the same file,
            // section and key; change them together.
            txtUsuario->setText(ini.LeerIni(archivoIni(), login_forms::nombreEjecutable(), claveUltimoLogin(),
                                            loginPorDefecto()));
        },
        [this] { LblVersion->setText(textoVersion()); },
        [this] {
            // Letter case is ignored in the match. Under another name the title set in the
            // constructor stays and the subtitle remains empty.
            if (login_forms::nombreEjecutable().compare(QStringLiteral("QT582XB"), Qt::CaseInsensitive) == 0) {
                lblTitulo->setText(QString::fromLatin1(TituloFamilia));
                lblSubtitulo->setText(QString::fromLatin1(SubtituloFamilia));
            }
        },
        [this] {
            QPalette p = palette();
            p.setColor(QPalette::Window, Qt::white);
            setPalette(p);
            setAutoFillBackground(true);
        },
    });
}

void Frm_Login_2::cmdAceptar2_Click()
{
    // Each step goes on whatever the one before did: a failed INI write must not stop the login.
    const auto paso = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    paso([this] { Usuario = txtUsuario->text(); });
    paso([this] { OK = true; });
    paso([this] { Password = txtContrasenia2->text(); });
    paso([this] {
        CorvPrint2::Ini ini;
        ini.GrabarIni(archivoIni(), login_forms::nombreEjecutable(), claveUltimoLogin(), txtUsuario->text());
    });
    // Closing comes last, so Usuario, OK and Password are already stored when the modal show
    // returns to the opener.
    paso([this] { accept(); });
}

void Frm_Login_2::CmdCancelar2_Click()
{
    // Esc and the title bar reach reject() without passing here; they rely on OK still having its
    // initial false, which holds because PideLogin builds a new form each time.
    OK = false;
    reject();
}

void Frm_Login_2::txtUsuario_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        // Zero tells the key filter to swallow the Enter once the focus has moved.
        KeyAscii = 0;
        txtContrasenia2->setFocus();
    }
}

void Frm_Login_2::txtContrasenia2_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdAceptar2_Click();
    }
}

ResultadoLogin PideLogin()
{
    Frm_Login_2 form;
    Session::actual().services.dialogs->showModal(form, QStringLiteral("Frm_Login_2"));
    // The result starts as refused with empty texts, and only an accepted form changes it. The
    // members are copied out here because the form is destroyed on return. A name typed as " Ana "
    // comes back as "Ana".
    ResultadoLogin r;
    if (form.OK) {
        r.resultado = comun::Resultado::Hecho();
        r.Usuario = platform::vb::Trim(form.Usuario);
        r.Password = platform::vb::Trim(form.Password);
    }
    return r;
}
