#pragma once
// "Movimientos de Caja": the cashier records cash paid out (the delivery man,
// a small purchase) or taken in (change money) outside a sale. The form shows
// the movement's voucher, the cash account, the counter-account, the date,
// amount, concept and business unit; F2 posts it as a two-line accounting
// entry and leaves the form ready for the next one. What it checks and posts
// is computed in cash/salida_caja.h.

#include "cash/salida_caja.h"

#include <QDialog>
#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class UCTecladoNum;

class FrmSalidaCaja : public QDialog {
    Q_OBJECT
public:
    explicit FrmSalidaCaja(QWidget* parent = nullptr);

    // ---- what the opener sets and reads
    QString TC_DEFAULT;       // replaces the configured type when not empty
    QString CUENTA_DEFAULT;   // fills "Medio de Pago" when not empty
    QString Importe;          // emptied by the opener; the form never reads it
    QString Recepcion;        // a reception voucher to apply the movement to; nobody sets it
    bool Aceptar = false;     // cleared by every action, never set

    // ---- controls
    // TxtFields(0..8): TC, SUCURSAL, NUMERO, LETRA, CuentaContra, Fecha, Importe,
    // Cuenta (line boxes) and Observaciones (a multi-line box).
    std::array<QWidget*, SalidaCaja::CantidadCampos> TxtFields{};
    QLabel* lblTC = nullptr;
    QLabel* lblcuenta = nullptr;
    QLabel* lblCuentaContra = nullptr;
    QComboBox* CmbTipo = nullptr;
    QComboBox* cboUNegocio = nullptr;
    QCheckBox* ChkImprimir = nullptr;
    QPushButton* CmdConsultarDatos = nullptr;
    QPushButton* CmdGuardar = nullptr;
    QPushButton* CmdSalir = nullptr;
    QToolBar* Toolbar1 = nullptr;   // hidden; its buttons carry the keys "Consultar", "Grabar", "Salir"
    UCTecladoNum* UCTecladoNum1 = nullptr;

    // The text of a field, and its change.
    QString Texto(int Index) const;
    void PonTexto(int Index, const QString& Texto);
    // The field of a data field (letter case aside); nullptr when none.
    QWidget* Campo(const QString& DataField) const;

    // ---- routines
    void Form_Load();
    void Inicializa(bool MantenerPrimerosCampos);
    void CargarUnidadesNegocio(const QString& codigo);
    void AsignarNumero();
    void CampoValida(QWidget* texto);
    bool ValidaDatos();
    void ConsultaCampo();
    void EjecutaAccion(const QString& accion);
    void GrabaMovimiento();

    // ---- events
    void TxtFields_GotFocus(int Index);
    void TxtFields_LostFocus(int Index);
    void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void TxtFields_KeyPress(int Index, int& KeyAscii);
    void Form_KeyDown(int& KeyCode, int Shift);
    void UCTecladoNum1_TeclaPulsada(const QString& valor);
    void UCTecladoNum1_TeclaOK();
    void ChkImprimir_LostFocus();

    bool errorValidacion() const { return ErrorValidacion; }
    QString mensajeNumero() const { return MensajeNumero; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void aplica(int Index, const SalidaCaja::ResultadoCampo& r);
    void muestraFalla(int Index, const SalidaCaja::ResultadoCampo& r);
    void mueveFoco(QWidget* desde, int KeyCode);
    SalidaCaja::Movimiento movimiento() const;

    bool ErrorValidacion = false;
    bool Validando = false;
    QWidget* CampoActual = nullptr;
    int IndiceActual = 0;
    bool NumeroDuplicado = false;
    QString MensajeNumero;
    QAction* accionConsultar_ = nullptr;
};

// Creates the form with the sales window's defaults, shows it modally through
// the session's dialog service and unloads it.
void MuestraSalidaCaja(QWidget* parent);
