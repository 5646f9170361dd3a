#pragma once
// The connection form: the operator types or corrects the login, the database
// and the server, or picks a connection registered in BASES.TXT; "Registrar"
// tests the typed connection and registers it; "Crear Acceso Directo" puts a
// launcher for the chosen connection on the desktop.

#include "db/db_dll.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    // Loads the form: centres it, fills the list from BASES.TXT (the first entry
    // chosen) and puts each box's prompt where the box is blank.
    explicit frmAcceso(QWidget* parent = nullptr);

    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

    // True when the form was closed with Aceptar.
    bool Aceptar = false;

    // Where "Crear Acceso Directo" writes its launcher; the desktop folder when empty.
    QString carpetaEscritorio;

    void Form_Load();
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    // Applies the selected entry of the list to the boxes.
    void lstBases_Click();
    void lstBases_DblClick();
    void TxtUserId_GotFocus();

    // Refills the list from BASES.TXT and chooses its first entry.
    void LlenaLista();

    // The prompts the boxes show when blank.
    static QString promptUsuario() { return QStringLiteral("Ingrese el usuario"); }
    static QString promptBase() { return QStringLiteral("ingrese el nombre de la base de datos"); }
    static QString promptServidor() { return QStringLiteral("ingrese el nombre del servidor e instancia"); }

    // The launcher file's text: the executable with one argument naming the
    // server, database and user. The password never goes into it: the login
    // form asks it when the launcher starts the terminal.
    static QString contenidoAccesoDirecto(const QString& nombre, const QString& ejecutable,
                                          const QString& servidor, const QString& base, const QString& usuario);
    // One argument of an Exec line, quoted and escaped per the Desktop Entry rules.
    static QString argumentoExec(const QString& argumento);

    // Escape and the title bar's close button count as Cancelar.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aplicaPrompt(QLineEdit* caja, const QString& prompt);
    // The box's text, blank when it still shows its prompt.
    static QString valorSinPrompt(const QLineEdit* caja, const QString& prompt);
    void registraFuenteDeDatos(const QString& servidor, const QString& base);
};

// Shows the form with the current values and returns what the operator
// accepted; nullopt when cancelled.
std::optional<DatosAcceso> PideDatosAcceso(const DatosAcceso& actuales);

// Makes the session's database instances ask this form when they must ask for
// connection parameters.
void instalaFormularioAcceso(Session& sesion);
