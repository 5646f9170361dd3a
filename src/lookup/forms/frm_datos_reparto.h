#pragma once
// "Datos de Entrega": the driver, the estimated delivery date, the two lines of
// the delivery place and the zone of the voucher being saved. The save command
// fills the boxes, shows the form and, when the operator accepts, takes the
// driver, the date and the place back into the voucher. Accept and cancel only
// hide the form, so a cancelled form shows the same texts at the next save.

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmDatosReparto : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosReparto(QWidget* parent = nullptr);

    // Shows the form modally through the session's dialog service and returns
    // Aceptar. Aceptar is cleared first, so only an accept of this showing counts.
    bool Mostrar();

    // ---- public variables
    bool Aceptar = false;     // the operator accepted
    bool lHayError = false;   // the last field validation failed

    // ---- controls; txtfields(0) date, (1) place 1, (2) place 2 ("Patente"), (3) driver, (4) zone
    std::array<QLineEdit*, 5> txtfields{};
    std::array<QLabel*, 5> lblCampos{};
    QLabel* LblChofer = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdConsultar = nullptr;

    // ---- methods
    void CampoValida(QLineEdit* caja);
    void Consultar();

    // ---- events, callable as the events call them
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    void txtfields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtfields_KeyPress(int Index, int& KeyAscii);
    void CmdConsultar_GotFocus();
    void CmdConsultar_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    int indiceActual() const { return mIndiceActual; }

    // Esc and the window's close box are the cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indiceDe(const QObject* o) const;
    // Enter on a box: its key-down handling with the key code of Enter and no shift.
    void enterEn(int Index);

    int mIndiceActual = 0;
    QLineEdit* mCampoActual = nullptr;
};
