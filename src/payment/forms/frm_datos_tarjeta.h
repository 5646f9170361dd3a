#pragma once
// "Datos Tarjeta de Crédito": the card data dialog of a card payment row. It
// shows and works ModMediosDePago::DatosTarjeta: Enter in the card-number
// field reads a reader's swipe (the number kept masked, the cardholder into
// the remarks) and moves on; Aceptar asks before closing with mandatory data
// missing; Esc, Cancelar and the close box empty the data.

#include "payment/datos_tarjeta.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class Session;

class FrmDatosTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(ModMediosDePago::DatosTarjeta& datos, QWidget* parent = nullptr);

    void Mostrar();

    ModMediosDePago::DatosTarjeta& d;

    // ---- controls; TxtFields by their index: 0 CUPONNRO, 1 SOCIO, 2 AUTORIZACION, 4 CUOTAS
    QLabel* lblTarjeta = nullptr;
    QLineEdit* TxtSocio = nullptr;          // TxtFields(1)
    QPlainTextEdit* TxtObservaciones = nullptr; // TxtFields(3)
    QLineEdit* TxtCupon = nullptr;          // TxtFields(0)
    QLineEdit* TxtCuotas = nullptr;         // TxtFields(4)
    QLineEdit* TxtAutorizacion = nullptr;   // TxtFields(2)
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // The field of a data field ("SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION"); null otherwise.
    QLineEdit* campo(const QString& campoDatos) const;

    // ---- events, callable as the events call them
    // A navigation key (Enter) in the field of `campoDatos`.
    void TxtFields_KeyDown(const QString& campoDatos, int KeyCode);
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aCampos();
    void deCampos();
};

void InstalaVentanaDatosTarjeta(Session& s);
