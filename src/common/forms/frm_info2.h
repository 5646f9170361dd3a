#pragma once
// The system information window: program version, server, database and its
// size, server version, computer and user; on request it also follows the
// activity that code reports through Aviso, and keeps that activity in
// ControlTimer.log.

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class FrmInfo2 : public QDialog {
    Q_OBJECT
public:
    explicit FrmInfo2(QWidget* parent = nullptr);

    QLabel* LblMensaje;
    QPushButton* CmdAceptar;
    QCheckBox* ChkActividad;
    QLabel* LblInfo;
    QListWidget* LstActividad;

    // Shows and logs an activity message while the monitor is on; a secondary
    // message only changes the step indicator's caption.
    void Aviso(const QString& mensaje, bool secundario);
    // Sizes the window for the information alone or with the activity list.
    void AjustaPantalla();

    void Form_Load();
    void Form_Unload();
    void CmdAceptar_Click();
    void ChkActividad_Click();
    // Aceptar and the close box both unload the window.
    void done(int result) override;

    // True exactly while the window is loaded and ChkActividad is checked.
    bool MostrarActividad() const { return mostrarActividad_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool cargado_ = false;
    bool mostrarActividad_ = false;
    std::int16_t paso_ = 0;
};
