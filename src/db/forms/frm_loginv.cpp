/*
 * Signs a user in by picking a name from a list and typing the password. Form_Load fills the list
 * from TA_USUARIOS; CmdAceptar_Click reads the chosen user's row again and has the password
 * verified against it. Only a successful check writes the user and the caja to the session and
 * closes the form, while a failed one shows a message and leaves it open. Loading and key handling
 * come from the login_forms helpers.
 */
#include "db/forms/frm_loginv.h"

#include "db/clave_usuario.h"
#include "db/forms/frm_login_2.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/forms/configura_formulario.h"
#include "session/session_state.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mb = platform::ui::mb;

namespace {

// Null and empty fields both become an empty string, so callers need no test of their own before
// using the text.
QString textoCampo(platform::db::Recordset& rs, const QString& campo)
{
    const platform::Variant v = rs.Fields(campo).Value();
    return (v.isNull() || v.isEmpty()) ? QString() : v.toText();
}

} // namespace

Frm_LoginV::Frm_LoginV(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_LoginV"));
    setWindowTitle(QStringLiteral("Introduzca contraseña"));
    // CustomizeWindowHint lets the title bar's parts be chosen one by one, here keeping the title
    // and dropping the close button.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    lblUsuarios = new QLabel(QStringLiteral("Usuarios del Sistema"), this);
    LstUsuarios = new QListWidget(this);
    LstUsuarios->setObjectName(QStringLiteral("LstUsuarios"));
    lblContrasenia = new QLabel(QStringLiteral("Contraseña"), this);
    txtContrasenia = new QLineEdit(this);
    txtContrasenia->setObjectName(QStringLiteral("txtContrasenia"));
    txtContrasenia->setEchoMode(QLineEdit::Password);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Neither button takes Enter by itself; in the password box the key filter handles it through
    // txtContrasenia_KeyPress.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar->setAutoDefault(false);

    auto* clave = new QHBoxLayout;
    clave->addWidget(lblContrasenia);
    clave->addWidget(txtContrasenia);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblUsuarios);
    todo->addWidget(LstUsuarios);
    todo->addLayout(clave);
    todo->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    login_forms::alTeclear(txtContrasenia, [this](int& k) { txtContrasenia_KeyPress(k); });

    Form_Load();
}

void Frm_LoginV::Form_Load()
{
    // Three kinds of step, opening, reading and closing, need the same recordset, so each lambda
    // holds a shared pointer to it.
    auto rs = std::make_shared<platform::db::Recordset>();
    login_forms::cargaOmitiendo380({
        [this] { ModGlobal::ConfiguraFormulario(*this); },
        [this] { login_forms::centraEnPantalla(*this); },
        [rs] {
            // If this fails with an error other than 380, the load stops and the list stays empty;
            // Aceptar then answers that no user is selected.
            Session::actual().gDB().AbrirRecordset(
                QStringLiteral("SELECT * FROM TA_USUARIOS WHERE SISTEMA = '%1' AND ESGRUPO = 0 ORDER BY NOMBRE")
                    .arg(sistema()),
                *rs);
        },
        [this, rs] {
            LstUsuarios->clear();
            // Eof is tested before the first read, so a query without rows simply leaves the list
            // empty.
            for (; !rs->Eof(); rs->MoveNext())
                LstUsuarios->addItem(textoCampo(*rs, QStringLiteral("Nombre")));
        },
        [this] {
            // Choosing the first row lets the operator go straight to the password; an empty list
            // has no row to choose.
            if (LstUsuarios->count() > 0)
                LstUsuarios->setCurrentRow(0);
        },
        [rs] { rs->Close(); },
    });
}

void Frm_LoginV::CmdAceptar_Click()
{
    Session& s = Session::actual();
    auto& dialogos = *s.services.dialogs;
    const QListWidgetItem* elegido = LstUsuarios->currentItem();
    // With no current item the name becomes empty, so a missing choice and a blank entry end in
    // the same message.
    const QString nombre = platform::vb::Trim(elegido ? elegido->text() : QString());
    if (nombre.isEmpty()) {
        dialogos.msgBox(QStringLiteral("No ha seleccionado un Usuario"), mb::Critical, QStringLiteral("Contraseñas"));
        return;
    }

    platform::db::Recordset rs;
    // Starts as false and changes only through the check below, so a missing row counts as a
    // failed attempt and shows the same message as a wrong password.
    bool valida = false;
    QString caja;
    try {
        // The name is quoted: a user name holding an apostrophe is looked up as it is.
        s.gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '%1' AND SISTEMA = '%2'")
                                   .arg(DB_Dll::SQLTexto(nombre), sistema()),
                               rs);
        if (!rs.Eof()) {
            // Set before the password is checked, so after a failed attempt it holds the name that
            // was tried. Only OK tells whether the user was accepted.
            Usuario = platform::vb::Trim(textoCampo(rs, QStringLiteral("Nombre")));
            valida = db::VerificaClaveDeUsuario(s.gDB(), textoCampo(rs, QStringLiteral("Nombre")), txtContrasenia->text(),
                                                textoCampo(rs, QStringLiteral("Password")));
            caja = textoCampo(rs, QStringLiteral("idcaja"));
        }
    } catch (const platform::VbError&) {
        // A lookup that cannot run is a failed attempt; the form stays open for another try.
        valida = false;
    }
    OK = valida;
    if (!OK) {
        dialogos.msgBox(QStringLiteral("Clave Incorrecta"), mb::Information, QStringLiteral("Atención"));
        // The lookup may have failed before the recordset opened, so it is closed only when its
        // state is not 0, the closed state.
        if (rs.State() != 0)
            rs.Close();
        return;
    }
    // The session is touched only from here on, after the check has passed; a failed attempt
    // leaves its user and caja as they were.
    s.gUsuarioLogeado = platform::vb::Trim(Usuario);
    s.gCaja = s.gObjUtil().FormatoCodigo(caja, 4);
    Clave = platform::vb::Trim(txtContrasenia->text());
    rs.Close();
    accept();
}

void Frm_LoginV::CmdCancelar_Click()
{
    OK = false;
    reject();
}

void Frm_LoginV::txtContrasenia_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        // Zero makes the filter swallow the Enter. After a failed attempt the typed password stays
        // in the box, ready to be corrected.
        KeyAscii = 0;
        CmdAceptar_Click();
    }
}
