#pragma once
// The lock screen of the terminal: it covers the sales window, shows who is
// signed in, when the terminal was locked and how long it has been locked, and
// collects the password typed to unlock it. The check of that password is the
// opener's (PuntoDeVentaEnEspera below).

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Timer;
}

class FrmTPVEspera : public QDialog {
    Q_OBJECT
public:
    explicit FrmTPVEspera(QWidget* parent = nullptr);

    // Empty until Aceptar is pressed, then the text form of true.
    QString iAceptar;
    // The password box's text, trimmed, taken when Aceptar is pressed.
    QString iPASS;

    QLabel* lblTitulo = nullptr;
    QLabel* ImgLogo = nullptr;
    QLabel* LblEspera = nullptr;
    QLabel* LblUsuario = nullptr;
    QLabel* LblIngrese = nullptr;
    QLineEdit* TxtContrasenia = nullptr;  // objectName "TxtContraseña"
    QPushButton* CmdAceptar = nullptr;
    QLabel* LblHoraBloqueo = nullptr;
    QPushButton* CmdSalir = nullptr;
    QLabel* LblTiempo = nullptr;
    QLabel* LblTranscurrido = nullptr;
    platform::ui::Timer* Timer1 = nullptr;

    void Form_Load();
    void Form_Resize();
    void Timer1_Timer();
    void CmdAceptar_Click();
    // Leaving the program from a locked terminal would bypass the password: the button does nothing.
    void CmdSalir_Click() {}
    void TxtContrasenia_KeyPress(int& KeyAscii);

    // Only Aceptar leaves the screen: Escape and the window system's close do nothing.
    void reject() override {}

    // Twips of the design to pixels of this screen.
    int aPixeles(int twips) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The sales screen's "Punto de Venta en Espera": shows a fresh lock screen
// modally until the signed-in user's password is typed into it, saying
// "Contraseña Incorrecta" after each wrong one; a user without a stored password
// unlocks with anything. Returns true once unlocked (the screen is then
// destroyed), false when the modal display ended without Aceptar, which only
// happens when the program itself is ending.
bool PuntoDeVentaEnEspera();
