#pragma once
// "Tarjeta de Credito": the card-choice window of a card number whose issuer
// prefix is unknown. It shows and works Rt_Tarjetas::EleccionTarjeta (list,
// code check, learning the prefix); Enter in the code box validates it, a
// click on the list puts the account's code in the box, the buttons act when
// clicked (F2 and Esc do nothing on this window; its close box is Cancel).

#include "payment/rt_tarjetas.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

class frmTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit frmTarjeta(Rt_Tarjetas::EleccionTarjeta& eleccion, QWidget* parent = nullptr);

    // Shows the window modally through the session's dialog service.
    void Mostrar();

    Rt_Tarjetas::EleccionTarjeta& e;

    // ---- controls
    QLabel* lblInfo = nullptr;
    QLabel* Label6_0 = nullptr;
    QLabel* Label6_1 = nullptr;
    QLineEdit* TxtAux1 = nullptr;
    QLabel* LblDescAux = nullptr;
    QListWidget* LstTarjetas = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QLabel* lblmsg = nullptr;

    // ---- events, callable as the events call them
    void TxtAux1_KeyPress(int& KeyAscii);
    void LstTarjetas_Click(int indice);
    void cmdAceptar_Click();
    void cmdCancelar_Click();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresca();
    QString validado_;
};

// Installs the three card windows (frmTarjeta, FrmDatosTarjeta, FrmCuotas) as
// the payment engine asks for them.
void InstalaVentanasTarjetas(Session& s);
