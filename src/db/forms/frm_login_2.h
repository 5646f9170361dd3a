#pragma once
// The start-up login: collects a user name and a password and remembers the
// last name typed. The entry checks them against the user table afterwards.

#include "common/resultado.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class Frm_Login_2 : public QDialog {
public:
    explicit Frm_Login_2(QWidget* parent = nullptr);

    // Read by the opener after the modal show; they keep their values after the form closes.
    bool OK = false;
    QString Usuario;   // as typed, not trimmed
    QString Password;  // as typed, not trimmed

    QLabel* lblTitulo = nullptr;
    QLabel* lblSubtitulo = nullptr;
    QLabel* lblUsuario = nullptr;
    QLabel* lblContrasenia = nullptr;
    QLabel* lblRecuerde = nullptr;
    QLabel* LblVersion = nullptr;
    QLineEdit* txtUsuario = nullptr;
    QLineEdit* txtContrasenia2 = nullptr;
    QPushButton* cmdAceptar2 = nullptr;
    QPushButton* CmdCancelar2 = nullptr;

    void Form_Load();
    void cmdAceptar2_Click();
    void CmdCancelar2_Click();
    void txtUsuario_KeyPress(int& KeyAscii);
    void txtContrasenia2_KeyPress(int& KeyAscii);

    // INI file, key and default of the remembered login name; the section is the executable's name.
    static QString archivoIni() { return QStringLiteral("QT582xb.INI"); }
    static QString claveUltimoLogin() { return QStringLiteral("UltimoLogin3"); }
    static QString loginPorDefecto() { return QStringLiteral("Administrador"); }
};

// What the login gave: accepted, or refused without a message when cancelled
// (also a window closed by its title bar), and the name and password trimmed as
// the entry uses them.
struct ResultadoLogin {
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    QString Usuario;
    QString Password;
};

// Shows a fresh login form modally through the session's dialog service.
ResultadoLogin PideLogin();

namespace login_forms {

// Runs a form's load: error 380 (invalid property value) passes over its step,
// any other error ends the load silently with the form as far as it got.
void cargaOmitiendo380(const std::vector<std::function<void()>>& pasos);
void centraEnPantalla(QWidget& form);
// Hands Enter (and every other key) typed in `control` to `manejador` as a
// character code; a handler that sets it to 0 swallows the key.
void alTeclear(QWidget* control, std::function<void(int&)> manejador);
// The executable's name without folder or extension.
QString nombreEjecutable();

} // namespace login_forms
