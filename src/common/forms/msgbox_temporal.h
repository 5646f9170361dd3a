#pragma once
// A message box that closes itself after a number of seconds, for warnings the
// operator must see but need not answer (the scale form's article checks).

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget* parent = nullptr);

    // Set by the caller before the box is shown.
    QString Titulo;
    QString mensaje;
    std::int16_t Espera = 0;  // seconds before the box closes by itself; 0 or less waits for the user

    QLabel* LblMensaje;
    QPushButton* CmdAceptar;

    void Form_Load();
    // Starts the wait of a timed box; the waiting time counts from the first activation.
    void Form_Activate();
    void CmdAceptar_Click();
    // Lets a caller change the texts of an open box.
    void ActualizarLeyenda();

    // When the waiting time of this box runs out, on the steady count of the
    // session's clock (platform::Clock::steadyMs); -1 until the box has been shown
    // with Espera > 0.
    qint64 plazo() const { return plazo_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The box has no cancel button: Esc does nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool cargado_ = false;
    bool cerrada_ = false;  // closed by the operator: the time running out no longer hides it
    qint64 plazo_ = -1;
};

namespace MsgBoxTemporal {

// Shows the message in a fresh FrmMsgBox. With espera > 0 the call returns when
// that many seconds have passed since the box showed, also when the operator
// closed it earlier; otherwise it returns when the box is closed.
void MuestraMsgBoxTemporal(const QString& mensaje, const QString& titulo, std::int16_t espera);

} // namespace MsgBoxTemporal
