#pragma once
// "Consulta de Comprobantes": the modal window in which the cashier picks a
// stored or pending voucher (a quote, work order, delivery note, order note,
// invoice, supplier document or purchase orders) to load into the voucher
// being made. The caller sets TC and filtro, shows it, and reads
// NroComprobante, IdComplemento and Proveedor back; a fresh window per call.

#include "reports/consulta_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <QDialog>
#include <memory>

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
    // The first row made current and selected, when the list has rows and
    // none is selected: the row the cursor stands on is the one Enter takes.
    void eligePrimeraFila();

    ListaComprobantes* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QPushButton* CmdBuscar = nullptr;

    // Rows read when a run starts, and at a time as the cashier scrolls near the
    // last one read.
    static constexpr int FilasPrimeraPagina = 128;
    static constexpr int FilasPorPagina = 256;
    // Whether rows of the last run are still to be read.
    bool quedanFilas() const { return mLector && mLector->quedan(); }

    // The statement of the last run, as sent.
    QString ultimaSentencia() const { return mSentencia; }
    // Whether a run is filling the list.
    bool llenando() const { return mLlenando; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Form_Unload();
    // Reads up to `cuantas` further rows into the list.
    void leePagina(int cuantas);
    // The list scrolled within a page of its last row read: the next page.
    void sigueSiHaceFalta();
    // Reads every row left, the list repainting and Cancelar answering while it
    // fills; false when Cancelar stopped it.
    bool leeResto();
    std::unique_ptr<consultas::LectorConsulta> mLector;
    bool mLeyendoPagina = false;
    // The kind the caller asked for: every run starts from it, so a search
    // keeps listing pending vouchers only.
    QString mTCDado;
    bool mCargado = false;
    bool mLlenando = false;
    bool mDetener = false;
    QString mSentencia;
};
