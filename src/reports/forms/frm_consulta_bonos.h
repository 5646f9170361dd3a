#pragma once
// "Consulta de Chequeras de Bonos": the modal window in which the cashier ticks
// the bonus-coupon books of a customer that a new voucher is made from. The
// caller sets the IN_ values, shows it and reads OUT_NroComprobante back (the
// books joined by ","; empty when nothing was chosen); a fresh window per call.

#include "voucher/consultas_comprobantes.h"

#include <QDialog>

class QPushButton;
class ListaComprobantes;

class frmConsultaBONOS : public QDialog, public DialogoConsultaBonos {
    Q_OBJECT
public:
    explicit frmConsultaBONOS(QWidget* parent = nullptr);
    ~frmConsultaBONOS() override;

    void MostrarModal() override;

    // The load: caption, statement and the list filled once.
    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdAceptar = nullptr;
    ListaComprobantes* ListView1 = nullptr;

    QString ultimaSentencia() const { return mSentencia; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Form_Unload();
    bool mCargado = false;
    QString mSentencia;
};
