#pragma once
// The supervisor check: the operator picks one of the program's users and types
// that user's password; on success the session's logged user and cash box
// become that user's.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Frm_LoginV : public QDialog {
public:
    explicit Frm_LoginV(QWidget* parent = nullptr);

    // Read by the opener after the modal show.
    bool OK = false;
    QString Usuario;  // the chosen user's stored name, trimmed
    QString Clave;    // the typed password, trimmed

    QLabel* lblUsuarios = nullptr;
    QLabel* lblContrasenia = nullptr;
    QListWidget* LstUsuarios = nullptr;
    QLineEdit* txtContrasenia = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void txtContrasenia_KeyPress(int& KeyAscii);

    // System code of this program's rows in the user table.
    static QString sistema() { return QStringLiteral("QT582XB"); }
};
