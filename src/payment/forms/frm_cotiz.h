#pragma once
// The currency dialog of a foreign-currency payment: the account's currency
// (fixed), the proposed quote, the quantity received (keyboard or on-screen
// keypad) and the local amount, quantity × quote. Its content and rules are
// ModMediosDePago::DatosCotizacion; the window shows and edits them.

#include "payment/cotizacion_moneda.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UCTecladoNum;

class FrmCotiz : public QDialog {
    Q_OBJECT
public:
    explicit FrmCotiz(ModMediosDePago::DatosCotizacion& datos, QWidget* parent = nullptr);

    // Aceptar passed its checks; reset at every opening, so a dialog closed
    // any other way counts as Cancelar.
    bool pAcepto = false;

    QComboBox* CmbMoneda = nullptr;
    QLineEdit* TxtCotiz = nullptr;
    QLineEdit* TxtCantidad = nullptr;
    QLineEdit* TxtImporte = nullptr;
    UCTecladoNum* UCTecladoNum1 = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void CmdOK_Click();
    void CmdCancelar_Click();
    // The keypad's events, as the dialog handles them.
    void UCTecladoNum1_TeclaPulsada(const QString& valor);
    void UCTecladoNum1_TeclaOK();

    ModMediosDePago::DatosCotizacion& datos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void CargarMonedas();
    void ObtieneTxtImporte();
    // Box texts into the content, and back.
    void recoge();
    void muestra();
    void alEntrar(QLineEdit* caja);
    void alSalir(QLineEdit* caja);
    void mueveFoco(QWidget* desde);

    bool muestrando_ = false;
};

// Installs this window as the one PideCotizacionMoneda shows.
void InstalaFrmCotiz();
