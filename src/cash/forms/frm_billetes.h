#pragma once
// "Apertura de Caja": the cashier counts the bank notes and coins of each cash
// account for the day's cash closing. The first tab lists the accounts that have
// denominations with what each has counted; the second shows one account's
// denominations with the pieces typed beside them and the running total.
// [Grabar y Volver] stores the account's count; [F2] reports the counted cash
// to the opener, or stores the boxes as a load guide. The form also proposes
// and keeps the day's opening change. No window of the program opens it yet: an
// opener sets the public variables, shows it and reads them back. What it
// computes and stores is in cash/billetes.h.

#include "cash/billetes.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace platform::ui {
class StatusBar;
}

class FrmBilletes : public QDialog {
    Q_OBJECT
public:
    explicit FrmBilletes(QWidget* parent = nullptr);

    // ---- what the opener sets and reads
    bool Aceptar = false;            // true once [F2] did its work; false on Esc and on the frame's close
    QString NroGuia;                 // a load guide's number; empty for an ordinary count
    platform::Currency ImporteBilletes;   // the counted cash, after [F2] in ordinary mode
    bool NoEsGuiaCarga = false;      // true: [F2] reports the count; false: [F2] stores the guide NroGuia
    QString FechaOperativa;          // the operating date as text, set before the form loads

    // ---- controls
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    std::array<QLineEdit*, 1> txtFields{};   // txtFields(0): the date, data field "FHOPERATIVA" (hidden)
    QToolButton* CmdSearch = nullptr;        // hidden
    QTabWidget* SSTab1 = nullptr;            // 0 "Moneda", 1 "Cantidad"
    QTreeWidget* ListView1 = nullptr;        // Cuenta, Descripcion, Cantidad
    QPushButton* CmdSiguiente = nullptr;
    QGroupBox* FrmBillete = nullptr;
    QLabel* LblEfectivo = nullptr;
    std::array<QLineEdit*, Billetes::CantidadPares> TxtBilletes{};   // 12-23 in the hidden Frame1
    std::array<QLineEdit*, Billetes::CantidadPares> TxtCantidad{};
    QLineEdit* TxtTotal = nullptr;
    QPushButton* Command1 = nullptr;         // "&Grabar y Volver"
    QPushButton* CmdAnterior = nullptr;
    QGroupBox* Frame1 = nullptr;             // never shown
    QLabel* LblUsuario = nullptr;
    QLabel* LblFechaHora = nullptr;
    platform::ui::StatusBar* sbStatusBar = nullptr;

    // Loads the form once (what showing it does first).
    void Cargar();

    // ---- routines
    void Form_Load();
    void CargarArqueo();
    QString ObtieneCantidad(platform::Currency Denominacion, const QString& Cuenta);
    // An empty account becomes the cash account's code.
    void CargaBillCuenta(QString& Cuenta);
    void Inicializa();
    void Totaliza();
    void GrabaBilletes(QString& Cuenta);
    QString ObtieneCambio2(platform::Currency Denominacion) const;
    QString ObtieneInicial(platform::Currency Denominacion);
    void CargarCierreCaja();
    void GrabaCambio();
    QString ObtieneCambio(platform::Currency Denominacion, const QString& Cuenta);
    void DatosObligatorios();
    QDate UltimaFecha();
    QDate UltimaFechaConMov();
    void ValidaFhOperativa();
    void CampoValida(QObject* Control);

    // ---- events
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdSiguiente_Click();
    void SSTab1_Click(int PreviousTab);
    void Command1_Click();
    void CmdSearch_Click();
    void Form_KeyDown(int& KeyCode, int Shift);
    void TxtCantidad_GotFocus(int Index);
    void TxtCantidad_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);

    // The boxes' texts, all 24 pairs.
    Billetes::Pares pares() const;
    void ponPares(const Billetes::Pares& p);

    // Seen by tests: where the form's saves stand, to make another till act at that moment.
    Billetes::Vigia vigiaGrabacion;

    std::int32_t idCierre() const { return mIdCierre; }
    const QString& cuentaMoneda() const { return mCuentaMoneda; }
    bool fallaValidacion() const { return mFallaValidacion; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool cargado_ = false;
    std::int32_t mIdCierre = 0;
    bool mFallaValidacion = false;
    int mIndiceCampo = 0;
    QString mCuentaMoneda;
};
