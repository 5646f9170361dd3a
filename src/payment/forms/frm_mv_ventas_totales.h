#pragma once
// The totals and payment screen. Tab 0 shows the voucher's totals and lets
// the cashier adjust discounts, rates and nets; tab 1 takes the payments into
// the payment grid. The window is the payment screen of the engine
// (payment/pantalla_cobro.h) shown: the figures, the payment grid and the
// accessors the totals engine drives are the screen's; the window copies what
// is typed into its state, runs the engine's rules and repaints what they leave. It loads at the engine's first touch, is
// hidden (not unloaded) while the save reads its grid, and is discarded by
// the sales screen after each save attempt.

#include "payment/estado_totales.h"
#include "payment/pantalla_cobro.h"
#include "payment/totales_pagos.h"
#include "totals/pantalla_totales.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QShowEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class Session;

namespace platform { class FlexGridView; }

namespace ventanas {

class FrmMvVentasTotales : public QDialog, public pagos::PantallaCobro {
    Q_OBJECT
public:
    // alMostrar runs once the screen is first shown and active (a sale puts
    // the payments it already holds on the grid).
    explicit FrmMvVentasTotales(Session& sesion, QWidget* parent = nullptr, AlMostrar alMostrar = {});
    ~FrmMvVentasTotales() override;

    // The factory the program hands the totals engine.
    static FabricaPantallaTotales Fabrica(Session& sesion);

    // Builds a screen, hidden, paints both its tabs to an image and drops it:
    // the first F2 of the day then finds the fonts, glyphs, styles and memory
    // the screen draws with ready, as every later F2 does. No sale is read,
    // nothing is kept but what Qt caches.
    static void Precalienta(Session& sesion);

    // ---- the engine's operations the window adds to the screen's
    void Show() override;
    void Hide() override;
    void Unload() override;

    // ---- public members of the screen
    void CalcularTotales(bool CalcularIVA, bool RecalculaNeto);
    void InicializaGrids();
    void MediosPagoDefault();
    void ObtieneTotales(bool& lerror);
    void BlanqueaFila(platform::FlexGridModel& grid, int fila, int desde);
    void CampoValida(pagos::Control& Texto);
    void Resalta(int lIndex, bool Resaltado);

    // Repaints every control from the engine state.
    void Refrescar();
    // Brings the tab the engine shows to the front.
    void MuestraSolapa();
    // True from the moment the tab widget starts a switch until the engine
    // has been told of it.
    bool CambiandoSolapa() const;

    // ---- controls
    QTabWidget* SSTab1 = nullptr;
    std::array<QLineEdit*, pagos::CantidadCamposTotales> TxtFields{};
    std::array<QLabel*, 22> lblTotales{};
    std::array<QLabel*, 3> lblPorcDto{};
    QLabel* lbldescServicios = nullptr;
    QLabel* lbldescArticulos = nullptr;
    QLabel* LblOtrosConceptos = nullptr;
    QLabel* lblTotalDescontado = nullptr;
    QGroupBox* FrameMultiples = nullptr;   // the cascaded discounts
    QLabel* lblAlicIva2 = nullptr;      // row label with data field "ALICIVA2"
    QLabel* lblAlicIva3 = nullptr;      // row label with data field "ALICIVA3"
    QCheckBox* ChkNoPasarACosto = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLineEdit* TxtAux1 = nullptr;
    QLineEdit* TxtAux2 = nullptr;
    QLabel* LblDescAux = nullptr;
    QLabel* LBLTOTAL = nullptr;
    QLabel* lblVuelto = nullptr;
    platform::FlexGridView* VistaGrilla2 = nullptr;   // shows MSFlexGrid2
    QLineEdit* txtEdit2 = nullptr;
    QLineEdit* TxtTot_Debitos = nullptr;
    QLineEdit* TxtTot_Cobrado = nullptr;
    QLineEdit* TxtTot_Creditos = nullptr;
    QLineEdit* TxtTot_Descuentos = nullptr;
    QLineEdit* TxtImporteRecargo = nullptr;
    QLineEdit* TxtAnticipo = nullptr;
    QCheckBox* ChkImprimeCobranza = nullptr;
    QPushButton* CmdConsulta = nullptr;
    QPushButton* CmdCorrigeTJ = nullptr;
    QTimer* Timer1 = nullptr;

    // ---- payment entry (frm_mv_ventas_totales_pagos.cpp, _grilla.cpp, _teclas.cpp)
    // InstalaPagos() runs once, after the controls exist (end of the
    // constructor): it builds the quick buttons ImgMP/LblCod and routes the
    // keys of the form (F2, ESC, F5, Shift+Enter), the code and amount boxes,
    // Timer1, the grid and its editor to the payment engine (state in `ep`).
    // CargaBotonesRapidos() fills the buttons and their pictures;
    // MuestraPagos() repaints tab 1 from the state.
    std::array<QLabel*, 10> ImgMP{};
    std::array<QLabel*, 10> LblCod{};
    void InstalaPagos();
    void CargaBotonesRapidos();
    void MuestraPagos();
    void ImgMP_Click(int Index);
    void TxtAux1_KeyPress(int& KeyAscii);
    void TxtAux2_KeyPress(int& KeyAscii);
    void Timer1_Timer();
    void SSTab1_Click(int tabAnterior);
    void MSFlexGrid2_KeyPress(int& KeyAscii);
    void MSFlexGrid2_DblClick();
    void txtEdit2_KeyDown(int& KeyCode, int Shift);
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void Aceptar();
    bool DatosValidos();
    void CargarValores();
    bool CargoMediosDePago();
    // The quick buttons' pictures, by their identifiers "101".."109"; a null
    // pixmap for any other text.
    static QPixmap ImagenBotonPago(const QString& id);
    void InstalaGrillaPagos();
    void InstalaTeclasPagos();

    // ---- cards (frm_tarjeta, frm_datos_tarjeta, frm_cuotas)
    // "&Corrige": re-chooses the card account of the current payment row (frm_tarjeta.cpp).
    void CmdCorrigeTJ_Click();

    // ---- cheques and currency (frm_mv_ventas_totales_cheques.cpp, frm_cotiz)
    // F5 / "[F5] Consultar": the look-up the tag of the control under
    // validation chooses; the value is written and committed as if typed.
    void CmdConsultar();
    // Writes a portfolio cheque into the current payment row.
    void AgregaCheque(QString& CodBanco, QString& NroCheque);
    // Connects CmdConsulta; runs once, after the controls exist.
    void InstalaCheques();

    // ---- account questions and a receipt of the screen's own (frm_mv_ventas_totales_recibo.cpp)
    // The voucher type the screen numbers: always "CB".
    QString FNTC() const { return QStringLiteral("CB"); }
    // Whether the account is a capital-goods account, with its two depreciation accounts.
    bool EsBiendeUso(const QString& QueCuenta, QString& CDAcum, QString& CdEjer);
    QString ObtieneEQCpteCont(const QString& tc);
    QString ObtieneTipoRegCont();
    QString NumerarEnBaseA(const QString& tc);
    // Puts the next receipt's branch, number and letter into the screen's
    // "SUCURSAL", "NUMERO" and "LETRA" fields for the account in "CABCUENTA";
    // the totals fields carry none of them, so nothing is written nor shown.
    void AsignarNumeroComprobante();

protected:
    int AnchoTexto(const QString& texto) override;
    void Repinta() override { Refrescar(); }
    void showEvent(QShowEvent* evento) override;
    void alAcceder(Acceso acceso, const QString& nombre, const QString& valor) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void construyeControles();
    void construyeSolapaTotales();
    void construyeSolapaPagos();
    void conectaCampos();
    // Copies the texts typed in the widgets into the engine state.
    void recogeTextos();
    int indiceDe(const QObject* control) const;

    bool refrescando_ = false;
    bool mostrada_ = false;
    // Each row caption of the totals tab with the fields of its row.
    std::vector<std::pair<QLabel*, std::vector<int>>> rotulosDeFila_;
    // The tab whose switch the engine was last told of.
    int solapaMostrada_ = 0;
    // The field whose focus entry ran last and whose exit has not; a window
    // switch moves Qt's focus without entering or leaving a field.
    int campoConFoco_ = -1;
};

} // namespace ventanas
