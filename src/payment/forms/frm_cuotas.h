#pragma once
// "Cobranzas con Tarjetas de Crédito. ": the instalment dialog. It shows and
// works ModMediosDePago::EdicionCuotas: Enter in CUOTAS picks the plan and
// proposes the amount with its surcharge, Enter in IMPORTE checks a lowered
// amount; Aceptar and F2 check both before accepting; Cancelar, Esc and the
// close box cancel.

#include "payment/cuotas.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;

class FrmCuotas : public QDialog {
    Q_OBJECT
public:
    explicit FrmCuotas(ModMediosDePago::EdicionCuotas& edicion, QWidget* parent = nullptr);

    void Mostrar();

    ModMediosDePago::EdicionCuotas& e;

    // ---- controls: TxtFields(0..7) by index, 0 CUOTAS, 1 IMPORTE, 2 RECARGO,
    // 3 TOTAL, 4 SOCIO, 5 CUPONNRO, 6 AUTORIZACION, 7 PERCEPCIONES
    std::array<QLineEdit*, 8> TxtFields{};
    QLabel* LBLTARJETA = nullptr;
    QFrame* FrmBillete = nullptr;
    std::array<QLineEdit*, ModMediosDePago::EdicionCuotas::Slots> TxtBilletes{};
    std::array<QLineEdit*, ModMediosDePago::EdicionCuotas::Slots> TxtCantidad{};
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // The box of a data field ("CUOTAS", "IMPORTE", …); null for another.
    QLineEdit* campo(const QString& campoDatos) const;

    // ---- events, callable as the events call them
    // A navigation key (Enter) in the box of `campoDatos`.
    void TxtFields_KeyDown(const QString& campoDatos, int KeyCode);
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresca();
    void deCampos();
};

void InstalaVentanaCuotas(Session& s);
