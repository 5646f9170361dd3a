#pragma once
// "Consulta de Comprobantes": the modal window in which the cashier picks a
// stored or pending voucher (a quote, work order, delivery note, order note,
// invoice, supplier document or purchase orders) to load into the voucher
// being made. The caller sets TC and filtro, shows it, and reads
// NroComprobante, IdComplemento and Proveedor back; a fresh window per call.

#include "reports/consulta_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class ListaComprobantes;

class FrmConsComprobantes : public QDialog, public DialogoConsultaComprobantes {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget* parent = nullptr);
    ~FrmConsComprobantes() override;

    void MostrarModal() override;

    // The load: the first run of the query.
    void Form_Load();
    // Fills the list: the kind decoded, the columns laid, the statement run.
    void ConsultaCptes();
    void CmdBuscar_Click();
    // The choice of the selected or ticked rows, then the window closes.
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    ListaComprobantes* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QPushButton* CmdBuscar = nullptr;

    // The statement of the last run, as sent.
    QString ultimaSentencia() const { return mSentencia; }
    // Whether a run is filling the list.
    bool llenando() const { return mLlenando; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Form_Unload();
    // The kind the caller asked for: every run starts from it, so a search
    // keeps listing pending vouchers only.
    QString mTCDado;
    bool mCargado = false;
    bool mLlenando = false;
    bool mDetener = false;
    QString mSentencia;
};
