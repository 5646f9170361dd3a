#pragma once
// The voucher being entered on the sales screen: everything the screen knows
// about it apart from its widgets. The window (src/sales/forms) shows this
// object and hands it every value the cashier types; the rules here run
// without a window, which is how the tests drive them.
//
// One name per flag. The screen's routines grew up calling the same value by
// several names; this object keeps one of them and these are the others:
//
//   mHayError           = mErrorValidacion = mFalloValidacion = HayError
//                         (the validator's failure flag)
//   mValidacionMasiva   = mRevalidando (the program itself validates fields or
//                         lines again: the pre-save checks, GRABAR, the grid
//                         re-totalling all set and clear the same flag)
//   mEsCpteInterno      = mEsInterno
//   mEsFacturaAnticipo  = mEsAnticipo
//   mTablaCuentas       = mVistaCuentas
//   mCircuito           = mTipoLista = mTipoListaPrecios ("V" sales, "C" supplier side)
//   mCuentaYOrden       = mFacturaCuentaOrden
//   mCondivaEmpresa     = mCondIvaEmpresa
//   mControlActivo      = mEditorActivo
//   mDetalleBloqueado   = mDetalleNoModificable = mBloqueaDetalle
//   mEncabezadoBloqueado= mEncabezadoNoModificable = mBloqueaEncabezado
//   mCargandoDetalle    = mCargandoLineas (the program itself enters lines)
//   mIdRepartoOrigen    = mIdRepartoRM (the source's delivery round; -98 and
//                         -99 are the load's markers on the way in)
//   mLugarEntrega       = mDatosTransporte (transport name in characters
//                         1-100, its address from 101)
//   mRepartoDeRemito    = mRepartoPorRemito; the grids' editing state keeps
//                         its twin EdicionGrilla::mRemitoEnReparto
//   EdicionGrilla::mCantidadesFijas = mLineasFijas
//   mRemitosConsolidados = mCargaRemitosSelectiva = the grids'
//                         mDesdeRemitosSeleccionados (several delivery notes
//                         copied into this voucher; their lines' quantities
//                         stay as the notes gave them)
//   mUnegocioDestino    = mUNegocioDestino
//   mMonedaCpte         = mMoneda;  mCotizacionCpte = mCotizacion
//   mCpteBloqueado      = mBloquearCpte
//   mDetalleDeViaje     = mCargadoDesdeViaje = the grids' mRemitoDesdePedido
//                         (an order's lines re-priced for a trip's delivery note)
//   mModoNCBonos        = the grids' mBonosCargados (the screen credits
//                         received coupons)
//   mPideDepositoEnCptes= mPideDeposito
//   mListaPreciosPorItem= mListaPorItem
//   mAcotaLargoOCenFC   = mAcotaLargoOC
//   mUsaTipoArtEnDescripcion = mTipoArtEnDescripcion
//   mSaldoClienteTexto  = mSaldoCuenta ("No Obtenido" until read)
//   mAvisoCreditoMostrado = mCreditoExcedido
//   mChoferEntrega      = mChofer
//   mEnComodato         = mModoComodato
//   mDevolucionEnComodato = mDevolucionComodato
//   mTotales            = the form's clsTotales (released by every reset)
//   mCmnCptes           = the form's ClsCmnCptes (kept for the whole run)
//
// `mEsProveedor` (the voucher works on the supplier side) and
// `mCuentaEsProveedor` (the account typed was found among the suppliers) are
// two different facts and stay two flags.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/status_panels.h"
#include "sales/pedidos_preparados.h"
#include "sales/resultado_grabacion.h"
#include "sales/resultado_venta.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DB_Dll;
class Session;
namespace platform { class Currency; }
namespace platform::db { class Recordset; }
class ClsCmnCptes;
class clsTotales;
namespace CorvPrint2 { class Progreso; class Utiles; }
namespace platform::ui { class DialogService; }

namespace ventas {

// ---------------------------------------------------------------------------
// One text box as the rules see it: the header boxes `txtfields`, the
// delivery box, the cell editors and the quick-entry boxes. These are the
// boxes; a screen only shows them. What the cashier types reaches them as it
// is typed through the sale's typing commands (`Venta::tecleaCampo`,
// `tecleaCajaRapida`, `tecleaCelda`…), entering and leaving one are the
// commands `entraEnCampo` and `saleDeCampo`, and the screen paints them back
// from the sale's change notification; nothing is copied in before a rule runs.
struct CampoVenta {
    QString Name;          // control name: "txtfields", "txtReparto", "TxtEdit", "txtEdit2", "txtEdit3", "TxtAux1"…
    int Index = -1;        // index inside txtfields; -1 for a single control
    QString DataField;     // the column it edits; selects the validator's rule
    QString Tag;           // the table of its code, or a lookup keyword ("fecha")
    QString Text;
    QString ToolTipText;   // the code's description, written by the code-table check
    bool Enabled = true;
    bool Visible = true;
    bool Locked = false;
    bool TabStop = true;
    int MaxLength = 0;
    int SelStart = 0;
    int SelLength = 0;
};

// The 31 header boxes, by index: data field, lookup tag, and how the window
// shows the box: its caption, the characters it shows at least (the column's
// length, or as much of a long text as a line holds) and the header row it
// sits on (0 = the observations frame, hidden from the first reset on).
struct DefinicionCampo {
    const char* dataField;
    const char* tag;
    const char* rotulo;   // UTF-8
    int ancho;
    int fila;
};
extern const std::array<DefinicionCampo, 31> kCamposEncabezado;

// A description label beside a header code box (`lblDesc` 0-5).
struct EtiquetaDescripcion {
    QString DataField;   // the data field of the code box it describes
    QString Tag;         // the column of the code table holding the description
    QString Caption;
};

// What the screen shows of the voucher besides its boxes: captions, switches
// and visibility that the reset and the type layout decide. The window paints
// them after each call.
struct PresentacionVenta {
    QString Caption;                 // the form's caption
    // Every write of the caption, the same text included: the window shows
    // each one, also over a title its load put up itself.
    int CaptionEscrito = 0;
    void ponCaption(const QString& texto)
    {
        Caption = texto;
        ++CaptionEscrito;
    }
    QString LblMsj;                  // message line: the connection banner, the save's progress
    // The terminal-server line the load and the reset write; the message line
    // shows it again once a save has ended, stored or refused.
    QString AvisoServidor;
    QString LblTotal;
    QString TxtCliente = QStringLiteral("...");
    QString lblTC = QStringLiteral("...");  // type of the applied voucher
    bool lblTCVisible = true;
    QString lblTituloAplicacion = QStringLiteral("Aplic.");
    QString lblTituloNombreClases = QStringLiteral("Clase Precio");
    QString lblDescVencimiento;
    QString LblDescAux;
    QString LBLDetalle;
    std::array<QString, 3> SolapaCaption;   // tabs 0 services, 1 articles, 2 other concepts
    std::array<bool, 3> SolapaVisible{false, true, false};
    int SolapaActual = 0;
    QString lblEncabezadoTAB3;               // label over tab 3 ("Control de Totales")
    bool lblDevolucionesVisible = false;
    bool lblOCVisible = false;
    bool lblRepartoVisible = false;
    bool CmdListaVisible = false;
    bool lblTituloIdListaVisible = false;
    bool cmdRecalComisionVisible = false;
    bool cmdAbrirInfoRepVisible = false;
    bool frmInfoRepVisible = false;
    bool FrmObservVisible = true;
    // TbrCargaCpte: the toolbar of loads from source documents, buttons 1-6.
    bool TbrCargaCpteVisible = false;
    bool TbrCargaCpteEnabled = false;
    std::array<bool, 7> TbrCargaCpteBoton{true, true, true, true, true, true, true}; // [1..6] used
    // TbarImp: 1 "Imprimir Comprobante", 2 "Fijar Fecha de Facturación", 3 "Fijar Cliente".
    std::array<int, 4> TbarImp{0, 0, 0, 0};
    QString TBarTipoConsultaTag = QStringLiteral("NAA");
    // VAT-exempt boxes and the delivery-round box.
    bool ChkServiciosExentos = false;
    bool ChkInsumosExentos = false;
    bool ChkOtrosExentos = false;
    int ChkReparto = 0;
    bool ChkRepartoVisible = false;
    bool ChkRepartoEnabled = true;
    int ChkCodigoBarra = 0;          // barcode entry mode (0 off)
};

// What the rules ask the screen to show while the cashier works, held here
// for a view to paint: where the focus goes, the tab order the type sets, the
// quick-entry box in focus colours, the commands' availability, the busy
// pointer, the item counters and the account alert. A request is counted: a
// view applies each one once, so a later repaint neither steals the focus
// back nor undoes what the cashier or the view did since. Without a view
// nothing reads it.
template <class T>
struct PedidoPantalla {
    T valor{};
    int veces = 0;    // how many times it was asked
    void pide(T v)
    {
        valor = std::move(v);
        ++veces;
    }
};

struct FocoPedido {
    QString nombre;   // "CmbTC", "txtfields", "TxtAux1".."TxtAux3"
    int indice = -1;  // the txtfields index, -1 for a single control
};

// A control moved to a position of the tab order, as a TabIndex does: the
// controls from that position on move one place back.
struct PosicionTab {
    QString nombre;   // "CmbTC", "txtfields", "txtReparto", "TxtAux1", "MSFlexGrid1"…
    int indice = -1;
    int posicion = 0;
};

// The status panels the item counters, the current line and the running
// total are written to: "DETALLE", "ITEMS", "UDS", "LINEA", "Stock",
// "TOTAL". Each panel counts its changes, for a view to copy only those.
class PanelesVenta : public platform::ui::StatusPanels {
public:
    PanelesVenta();
    int cambios(int indice) const
    {
        return indice >= 0 && indice < int(cambios_.size()) ? cambios_[std::size_t(indice)] : 0;
    }

protected:
    void panelChanged(int index) override;

private:
    std::vector<int> cambios_;
};

struct EstadoPantallaVenta {
    PedidoPantalla<FocoPedido> foco;
    // The moves of the last tab-order pass of the type, in their order.
    PedidoPantalla<std::vector<PosicionTab>> ordenTab;
    // Quick-entry boxes 1 to 3 shown in the focus colours.
    std::array<bool, 3> cajaAuxConFoco{};
    // The toolbar's CONSULTAR and CANCELAR availability.
    PedidoPantalla<bool> consultaHabilitada;
    PedidoPantalla<bool> cancelarHabilitado;
    // An article code was accepted: the Save command on, the New command off.
    PedidoPantalla<bool> grabarPorArticulo;
    // The hourglass while a device is asked (true), the default pointer again (false).
    PedidoPantalla<bool> punteroEspera;
    // The accepted account whose active alert is shown beside the pointer.
    PedidoPantalla<QString> alertaCuenta;
    // The save under way: the commands' busy flag (false while it runs), the
    // screen locked (true while the voucher is stored) and its progress text
    // on the message line ("GRABANDO DATOS... ESPERE..").
    PedidoPantalla<bool> listo;
    PedidoPantalla<bool> pantallaBloqueada;
    PedidoPantalla<QString> mensajeGrabacion;
    // Lines going in from a file: the whole window takes no keys or clicks
    // (its shortcuts included), which would edit the grid being filled.
    PedidoPantalla<bool> importando;
    // The detail line (PresentacionVenta::LBLDetalle) to be shown at once:
    // the article just entered, before any message about it.
    int detalleAlDia = 0;
    PanelesVenta paneles;
};

// What changed on the screen state since a view was last told: the sale
// takes these into its change notification.
struct PantallaPendiente {
    bool foco = false;
    bool presentacion = false;   // EstadoPantallaVenta
    bool total = false;          // pantalla.LblTotal
};

// The steps of a routine only a screen has, that are not painting. Every
// member has a do-nothing default, so the engine runs (and is tested)
// without a window; the sale implements them on the voucher alone and hands
// the screen's part to the screen it is shown on.
class VistaVenta {
public:
    virtual ~VistaVenta() = default;
    // Entry on or off by voucher type (DetalleOn).
    virtual void DetalleOn(bool /*activar*/) {}
    // The grid layout for the base type, with the cell editors of whoever edits them.
    virtual void InicializaGrillas(const QString& /*TC*/) {}
    virtual void GuardaAnchoColumnas() {}
    virtual void CargaAnchoColumnas() {}
    // Whether the base type takes stock out (EsEgresoStock).
    virtual bool EsEgresoStock(const QString& /*TC*/) { return false; }
    // Loads the account's bonus coupons not yet invoiced (the load toolbar's button 5).
    virtual void CargaBonosPendientes() {}
    // Whether the signed-in user may change the price list (the article-in-list check reads it).
    virtual bool ModificaListaPrecios() { return false; }
    // The occasional-customer form, opened when the account box holds a text no
    // account or document matches (MnuCliEventual_Click; the form writes the
    // header of the voucher it is given).
    virtual void MnuCliEventual_Click() {}
};

class ComprobanteVenta;
class PasadaDeReprecio;

// One validation under way: the working values of the validator frame.
struct ValidacionCampo {
    CampoVenta* control = nullptr;
    QString ValorCampo;
    QString NombreCampo;
    QString ClaveAplicada;
    bool FacturaDeRemito = false;
    bool FacturaDePedido = false;
    bool FacturaDeOT = false;
    QString CondIvaEncabezado;
    std::int16_t ClasePrecioCpte = 0;
    QString ListaPrecioCpte;
    QString MensajeValidacion;
};

// How a field rule ends: on to the success path, or to the failure path.
enum class FinRegla { Exito, Fallo };

// A rule of one data field. It may set mHayError and MensajeValidacion and
// answer Fallo; an exception it raises is the fault the frame reports.
using ReglaCampo = std::function<FinRegla(ComprobanteVenta&, ValidacionCampo&)>;

// The data fields of the validator's dispatch, in their order. Fields that
// share a rule are listed together ("CUENTA" and "SUCURSALCUENTA").
extern const std::vector<std::vector<QString>> kOrdenDespacho;

class ComprobanteVenta {
public:
    // The voucher works on this session's database, configuration and dialogs
    // for its whole life; it never reaches for the program's global session.
    explicit ComprobanteVenta(Session& sesion);
    ~ComprobanteVenta();
    ComprobanteVenta(const ComprobanteVenta&) = delete;
    ComprobanteVenta& operator=(const ComprobanteVenta&) = delete;

    void setVista(VistaVenta* vista) { vista_ = vista; }
    VistaVenta& vista();

    // ---- what the screen shows of the entry under way (EstadoPantallaVenta)
    EstadoPantallaVenta estadoPantalla;
    // What changed since the sale last told its view; the sale takes it.
    const PantallaPendiente& pantallaPendiente() const { return pendiente_; }
    PantallaPendiente tomaPantallaPendiente();
    // Tells the view now, in the middle of a routine, what the screen must
    // show before the routine goes on (the detail line before a message,
    // the hourglass before a device is asked). The sale sets it.
    std::function<void()> avisaPantalla;
    void muestraAhora();
    // A rule's refusal in the command under way, handed to the sale as its
    // answer: the last one stands (a rule that refuses after another one
    // gives the reason the command ended on). Showing it to the cashier is
    // the rule's own business; the sale never reads a message box back.
    void rechaza(const QString& mensaje, int numero = 0) { rechazo_ = Resultado::Rechazado(mensaje, numero); }
    std::optional<Resultado> tomaRechazo() { return std::exchange(rechazo_, std::nullopt); }
    const std::optional<Resultado>& rechazoPendiente() const { return rechazo_; }
    bool hayRechazo() const { return rechazo_.has_value(); }
    // The rules' requests: the focus to a control (by the names of
    // FocoPedido), a tab-order pass, a quick-entry box's colours, the
    // commands' availability, the busy pointer, the account alert; and the
    // running total and the detail line changed.
    void pideFoco(const QString& nombre, int indice = -1);
    void pideOrdenTab(std::vector<PosicionTab> movimientos);
    void marcaCajaAux(int caja, bool conFoco);
    void habilitaConsulta(bool habilitada);
    void habilitaCancelar(bool habilitado);
    void habilitaGrabarArticulo();
    void ponPunteroEspera(bool espera);
    void pideAlertaCuenta(const QString& cuenta);
    // The save's state, each shown at once: it runs while the screen waits.
    void ponListo(bool listo);
    void bloqueaPantalla(bool bloqueada);
    void bloqueaImportacion(bool importando);
    void muestraMensajeGrabacion(const QString& texto);
    void totalCambiado();
    void detalleCambiado();
    platform::ui::StatusPanels& barraEstado() { return estadoPantalla.paneles; }

    // The session the voucher was made on; the save and the rules' helpers reach it here.
    Session& sesion() const { return sesion_; }

    // The dialogs the voucher's rules speak to the cashier through: the ones
    // its sale was given, else the session's (a voucher worked on outside a
    // sale). Two sales on one session each keep their own.
    void ponDialogos(std::shared_ptr<platform::ui::DialogService> dialogos);
    std::shared_ptr<platform::ui::DialogService> dialogos() const;
    // A message box through those dialogs; 0 without any.
    int msgBox(const QString& texto, int estilo, const QString& titulo = {}) const;
    // An input box through those dialogs; no answer without any.
    std::optional<QString> inputBox(const QString& pregunta, const QString& titulo = {}) const;
    // The helper library's utilities, whose error box goes through those dialogs.
    CorvPrint2::Utiles& utiles() const;
    // The progress window the rules close before they speak to the cashier:
    // the one the sale's screen shows, else one of the voucher's own.
    void ponProgreso(CorvPrint2::Progreso* progreso) { progreso_ = progreso; }
    CorvPrint2::Progreso& progreso();

    // ---- controls the rules read and write
    std::array<CampoVenta, 31> txtfields;
    CampoVenta txtReparto;
    CampoVenta TxtEdit, txtEdit2, txtEdit3;
    CampoVenta TxtAux1, TxtAux2, TxtAux3;
    std::array<EtiquetaDescripcion, 6> lblDesc;
    PresentacionVenta pantalla;
    // The voucher-type list `CmbTC`: each entry the caption, 30 blanks and the code.
    QStringList CmbTC;
    int CmbTCListIndex = -1;
    QString CmbTCText() const;
    // The currency list `CmbMoneda` ("1" is the first entry) and its choice.
    QStringList CmbMoneda;
    int CmbMonedaListIndex = -1;
    // A loaded voucher's currency cannot be changed: the list is then disabled.
    bool CmbMonedaEnabled = true;
    // The list shows only where the shop works with several currencies.
    bool CmbMonedaVisible = true;
    // The detail grids, kept here so the rules can read and fill lines.
    platform::FlexGridModel MSFlexGrid1;  // services (tasks)
    platform::FlexGridModel MSFlexGrid2;  // articles
    platform::FlexGridModel MSFlexGrid3;  // other concepts
    platform::FlexGridModel MSFlexGrid4;  // replenishment information
    // The form's own Tag: the table of the field being validated.
    QString FormTag;

    // Header box by data field, without regard to case; -1 when none.
    int IndiceCampo(const QString& dataField) const;
    CampoVenta* campo(const QString& dataField);
    QString texto(const QString& dataField) const;
    void ponTexto(const QString& dataField, const QString& valor);

    // ---- voucher-scoped state (every reset gives these a fresh value)
    bool mReiniciando = false;
    bool mRemitosConsolidados = false;   // several delivery notes consolidated here
    // What the consolidation took of each note, line by line.
    TomasDeRemitos mCantidadesRemitos;
    QString mSaldoClienteTexto = QStringLiteral("No Obtenido");
    double mSaldoCliente = 0;      // amount
    double mLimiteCredito = 0;     // amount
    bool mAvisoCreditoMostrado = false;
    QString mLugarEntrega;
    QString mFechaEntrega;
    QString mChoferEntrega;
    bool mRepartoDeRemito = false;
    QString mFechaAnterior;
    QString mCuentaAnterior;
    bool mGrabando = false;
    double mPorcDescuento1 = 0, mPorcDescuento2 = 0, mPorcDescuento3 = 0, mPorcDescuento4 = 0;
    bool mCuentaEsProveedor = false;
    double mAlicuotaIVAOrigen = 0;
    bool mDetalleBloqueado = false;
    bool mDetalleDeViaje = false;
    bool mDetalleCargado = false;
    bool mEncabezadoBloqueado = false;
    bool mCpteBloqueado = false;
    bool mConsultaNotaPedido = false;
    bool mEsContado = true;
    bool mVerSolapaServicios = false;
    bool mVerSolapaArticulos = true;
    bool mVerSolapaOConceptos = false;
    QString mMonedaCpte;
    platform::Currency mCotizacionCpte;
    QString mSQLFormulario;
    bool mModificandoPedido = false;
    // Delivery round of a voucher loaded as source; a new voucher starts without one.
    std::int32_t mIdRepartoOrigen = 0;
    std::int32_t mIdReparto = 0;
    QString mUltimaLetra;
    // "FacturaNPPreparadas" as the last load of an order note read it.
    bool mFacturaNPPreparadas = false;
    // "FacRMConsDefault" / "FacRMConsOpcional" are "SI" (read by the sale's load).
    bool mFacRMConsDefault = false;
    bool mFacRMConsOpcional = false;

    // ---- read from configuration at every reset
    bool mRobaIvaProforma = false;
    bool mPideOrdenDeCompraFC = false;
    bool mAcotaLargoOCenFC = false;
    bool mUsaTipoArtEnDescripcion = false;
    bool mUsaFacturaProformaSinRegistracion = false;
    QString mCondivaEmpresa;
    bool mConsultaNoSelectiva = false;
    bool mVentasModificaDescuento = false;
    bool mVentasModificaPrecio = false;
    bool mPideDepositoEnCptes = false;
    bool mListaPreciosPorItem = false;
    bool mNPReposicionFiltro = false;
    QString mCuentaCtroDist;
    bool mPideNroReparto = false;
    bool mConfirmaUDEquiv = false;

    // ---- shared flags of the screen
    bool mHayError = false;
    bool mValidacionMasiva = false;
    bool mCargandoDetalle = false;
    CampoVenta* mControlActivo = nullptr;
    QString mTasaIVAGeneral;
    QString mTCActual;
    QString mClaveCpteActual;
    QString mIdCpteActual;
    // Variant flags of the chosen type (FNTC).
    bool mEsCpteInterno = false;
    bool mEsFacturaContado = false;
    bool mEsFacturaYRemito = false;
    bool mEsFacturaAnticipo = false;
    bool mEsRemitoTransporte = false;
    // Customer or supplier side (DetalleAplicacion).
    bool mEsProveedor = false;
    QString mCircuito = QStringLiteral("V");
    QString mTablaMotivos = QStringLiteral("V_TA_MotivoVta");
    QString mTablaCuentas = QStringLiteral("VT_Clientes");
    bool mCuentaYOrden = false;
    // Start modes.
    bool mEnComodato = false;
    bool mDevolucionEnComodato = false;
    bool mModificacionRemitos = false;
    bool mModificacionPedidos = false;
    // The screen makes the credit notes of received coupons; set once, never
    // cleared while the screen lives (no reset touches it).
    bool mModoNCBonos = false;
    QString mTablaActiva = QStringLiteral("V_MV_CPTE");
    // The form's recordset (AbrirRecordset); the validator reuses it for stored vouchers.
    std::shared_ptr<platform::db::Recordset> mLrcs;

    // The totals object; released by every reset, made again on first use.
    std::shared_ptr<clsTotales> mTotales;
    // The voucher records object; made on first use, kept for the whole run.
    ClsCmnCptes& mCmnCptes();

    // ---- type folding and header layout
    // The base type of the chosen CmbTC entry; sets the variant flags.
    QString FNTC();
    void DetalleAplicacion();
    // The account box holds no customer yet: empty, or only the customers' prefix.
    bool sinCuenta() const;
    // The stored voucher this one applies: its type (what lblTC shows) and its
    // key (branch, number and letter, 13 characters) in the application boxes.
    void AplicaComprobante(const QString& TC, const QString& SucNroLetra);

    // ---- numbering
    // Fills SUCURSAL, NUMERO and LETRA (and their enabled state) and the
    // deposit default. Reasignar: the books' number is already stored, take
    // the highest stored number of the point of sale plus one.
    void AsignarNumeroComprobante(bool Reasignar);
    // The form's recordset on "SELECT TOP 1 * FROM " + lTablaActiva.
    void AbrirRecordset(const QString& lTablaActiva);

    // ---- reset for a new voucher (the values; window steps go through the view)
    void Inicializa();
    // The header boxes that belong to the voucher just ended (its customer's
    // name, CUIT, VAT condition, letter and the rest) emptied, so that the next
    // voucher takes them only from its own customer. The account and the date
    // are the reset's own to set; the point of sale, the number and the deposit
    // follow the type and the user; a bulk re-validation of the last voucher
    // ends with it.
    void LimpiaEncabezadoAnterior();

    // ---- tab order and type index
    void ObtieneTabIndex(bool Leer);
    int ObtieneIndexTC(const QString& TcDefault) const;
    std::array<int, 24> posicionesTab{};   // in the order of the Sec_ keys

    // ---- the field validator
    // Answers whether the value was accepted; mHayError says the same for the
    // voucher's own rules that check several fields and read it afterwards.
    // Most callers here run it for what it does to the voucher, so the answer
    // may be left unread.
    bool CampoValida(CampoVenta& control);
    // The dispatch table: later rules register themselves by data field.
    void registraRegla(const QString& dataField, ReglaCampo regla);
    // Code-table check over the validation under way; false: failure path due.
    bool CompruebaCodigoTabla(ValidacionCampo& v);
    // Writes v.ValorCampo into the deposit column of every article line with a code.
    void PropagaDeposito(const ValidacionCampo& v);
    // Checks a code against the table named by Tag; reports through lHayError
    // and mensaje, writes the description into Texto's tool tip.
    void ValidaCodigoTabla(const QString& DtF, const QString& Campo, const QString& Tag, bool& lHayError,
                           QString& mensaje, CampoVenta& Texto);
    // Refreshes the six description labels; reports codes their table lacks.
    void VerRelacion();

    // ---- article lines: unit coefficient, calculator, timber, filling, family rules
    // (bodies in equivalencias.cpp, linea_articulo.cpp, maderera.cpp, reglas_familia.cpp)
    // The current row's equivalent quantity (column 10) from s_ta_equiv; only
    // with mConfirmaUDEquiv. Sets mCoefEquivalencia.
    void ObtieneCoeficienteEquivalencia();
    // Coefficient of the current line's unit equivalence, in ten-thousandths
    // (a fixed-point amount; 10000 is 1).
    std::int64_t mCoefEquivalencia = 10000;
    // Banner and the four information labels of the current article line;
    // recomputes column 74 (quantity in the base unit).
    void MuestraMarca();
    std::array<QString, 4> lblStockInfo;   // barcode, brand, presentation, base unit or equivalence
    // Timber mode: copies length, unit and pricing cells (8, 5, 14, 12, 13) of the
    // first other line with the same code into row Fila.
    void CopiaDatosLineaRepetida(const QString& Codigo, int Fila);
    // Prices the current article row: unit or timber conversion, prices without
    // and with VAT, line totals, running total. false: refused (mHayError set,
    // message shown).
    bool CalculaLineaArticulo(bool CambioLargo = false);
    // Timber lines: the quantity in the price unit (column 10) of the current
    // row. false: a measure or factor it divides by is 0 or missing (message
    // shown, mHayError set, column 10 emptied).
    bool CalculaMedidasMaderera(bool CambioLargo = false);
    // Copies the article record into the hidden columns of the current row and
    // runs the family rules (may set mHayError).
    void AsignaRSArtic(platform::db::Recordset& LrcsTemp);
    // A quantity that came with the code (scale label, "3*"): into TxtAux2 and column 7.
    void EspecialPDV(double CantidadEsp);
    // Nets a negative quantity on row Fila against the other lines of its article.
    void RestaNegativo(int Fila);
    // Whether a voucher of base type tc takes stock out.
    bool EsEgresoStock(const QString& tc);
    // Family-mixing check and mark-up base of the current row (may set mHayError).
    void ValidaFamilia();
    // Blanks code, description, price and total of article lines of quantity 0.
    void LimpiarGrid();
    // Running total over the three grids into pantalla.LblTotal, then the view shows it.
    void RefrescaTotalCorriente();

    // ---- article code, line recalculation by price, price checks

    // ---- detail cells, lookups, surcharge line
    // The user's right V_CantidadNegativa (granted when the user row is missing);
    // the window copies it in with the user's other rights.
    bool mPermiteCantidadNegativa = true;
    // The price-list code last entered in an article line's list cell.
    QString mUltimaListaArticulo;

    // ---- header key fields, fiscal destination, deleting a stored voucher
    // The fiscal printer issues the voucher and supplies its key and date.
    bool PEnControladorFiscal = false;
    bool mTieneImpresoraFiscal = false;      // this workstation has a fiscal printer record
    bool mValidaNumeroFiscalAlGrabar = false; // PFValidaNumeroAlGrabar = "SI" (read by every reset)
    QString mDepositoAnterior;               // the deposit accepted last
    QString LblDestinoDefault;               // "Destino: " + the type's default destination
    QString LblImputacion;                   // description of the imputation account
    // The stored voucher row the letter rule found for the key.
    std::shared_ptr<platform::db::Recordset> mRsComprobante;
    // A stored voucher that the new one replaces: the key, and the statements
    // (action log row first, then the deletes) the save runs at the head of its
    // batch, in its one transaction. Every reset forgets it, so abandoning the
    // new voucher leaves the stored one whole.
    struct ReemplazoCpte {
        QString TC, Sucursal, Numero, Letra;
        QStringList Sentencias;
    };
    std::optional<ReemplazoCpte> mReemplazoCpte;
    // The statements of mReemplazoCpte, each followed by CR LF; "" when none.
    QString SqlReemplazoCpte() const;
    // The printer modules the fiscal destination step asks (the session's
    // unless a test or the program gave others).
    void setMotorFiscal(std::shared_ptr<class MotorDestinoFiscal> motor);
    MotorDestinoFiscal& motorFiscal();
    std::shared_ptr<MotorDestinoFiscal> mMotorFiscal;
    // The fiscal destination step (run after an accepted account or letter).
    // False: refused, the caller takes the failure path.
    bool DestinoFiscal(ValidacionCampo& v, const QString& PuntoVenta, const QString& Numero);
    // Puts the deletes of the voucher in the header in front of the save batch.
    void SqlEliminaCpte(QString& SqlTemp);
    // Records the replacement of the stored voucher of that key (mReemplazoCpte).
    void AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

    // ---- customer, terms of the sale, price list
    // Kept from the accepted account: its main account (the carrier the
    // delivery form and the stored header name) and its discount.
    QString mCuentaPrincipal;
    double mDescuentoCuenta = 0;
    // Copies a customer record into the header boxes (all but the account box).
    void AsignaDatosclienteTXT(platform::db::Recordset& LrcsTemp);
    // Cash or current account for invoices, proformas and ticket-invoices; the answer goes to mEsContado.
    void ConfirmaCondicionVenta();
    // Marks article line `fila` exempt by law (column 16 "1") for IVA "3" and legend "EXENTO LEY".
    void ExentoPorLey(int fila, const QString& leyenda, const QString& condicionIva);
    // After a change of list (EsLista) or of customer, offers to price the article
    // lines again; a refused customer change puts the previous customer back and sets mHayError.
    void ValidoSiRecalculaArticulos(bool EsLista);
    // Deposit and sale condition that belong to the account, seller, voucher type and user.
    void CargarDeposito();
    // Empties the customer boxes of the header; TxtCliente shows "...".
    void Blanquea_Encabezado();

    // ---- re-totalling, credit limit, pre-save checks
    // Runs every article line through the validator again (priced again from
    // the list first when Calcular) and shows the voucher total. ClasePrecio
    // receives the header's price class of the last priced line; IdLista is
    // not read (the list comes from the line or the header box).
    void TotalizarDetalleArticulos(bool Calcular, std::int16_t& ClasePrecio, const QString& IdLista = {});
    // Every task line through the validator again; a refused line does not stop it.
    void TotalizarDetalleTareas();
    // Other-concept amounts with VAT again for the letter of the two conditions.
    void TotalizarDetalleOtrosConceptos(const QString& CondivaEmpresa, const QString& CondivaCliente);
    // The voucher total through the totals object, shown in pantalla.LblTotal.
    void MuestraTotalComprobante();
    // The totals object, made when the voucher has none.
    clsTotales& totales();

    // Whether the customer goes over a credit limit with this voucher (see
    // credito.h). Cuenta receives the real code when found by optional code.
    bool CreditoExcedido(QString& Cuenta);
    // The save's credit check: clears the latch and the kept balance, so the
    // balance is read again at the save, then runs CreditoExcedido.
    bool CreditoExcedidoAlGrabar(QString& Cuenta);

    // The whole voucher checked again before the totals screen (see datos_validos.h).
    bool DatosValidos();
    // After the payments: the first article line whose forced price is refused stops the save.
    bool DatosValidos2();
    // Default warehouse and stock reason configured and present; mensaje the last failure.
    bool ValidacionesPrevias(QString& mensaje);
    // The lots of a line that carry a quantity, joined by ";".
    QString LotesReales(const QString& LoteSerieNVO, const QString& CantidadesNvo);
    // The dispatch origin of a lot as an other-concept line, once per text.
    void AgregaOrigenLote(const QString& lote);
    // Some line's quantity differs from what remained to apply from its origin.
    bool mHayPendientes = false;
    // "MarkUpBase" is "SI": every type is checked against the family's base mark-up.
    bool mControlMarkUpBase = false;

    // ---- quick entry
    // (bodies in entrada_rapida.cpp) The strip TxtAux1 (code), TxtAux2
    // (quantity), TxtAux3 (price): the window forwards its focus and key events.
    void TxtAux1_GotFocus();
    void TxtAux1_KeyPress(int& KeyAscii);   // Enter (13) runs the code; the barcode poll calls it too
    void TxtAux1_LostFocus();
    void TxtAux2_GotFocus();
    void TxtAux2_KeyPress(int& KeyAscii);
    void TxtAux2_LostFocus();               // refreshes the running total
    void TxtAux3_GotFocus();
    void TxtAux3_KeyPress(int& KeyAscii);
    void TxtAux3_LostFocus();
    // A code the barcode reader sent: it takes the place of what is selected
    // in the code box (all of a refused code, nothing after a typed "3*"),
    // or, while a weighed line waits for its price, goes in after that line.
    void IngresaCodigoLeido(const QString& codigo);
    // A weighed line entered by its short code waits in the price box.
    bool mPrecioPendiente = false;
    // That line committed at the price it shows, then `codigo` entered as the next one.
    void ingresaTrasPendiente(const QString& codigo);
    // Whether the article grid holds a line with a code.
    bool HayArticulos() const;
    // "HabilitaGridTPV" = "SI" (the window copies its load-time value here).
    bool mHabilitaGridTPV = false;
    // The terminal's code ("TPV_CODIGO", else "TPV_SUCURSAL" when a central
    // server is configured); the entry rows carry it. Empty: none.
    QString TPVCodigo;

    // ---- the save: flags the GRABAR command and the save share
    // The voucher delivers its order note only in part / the order note is to be closed.
    bool PedidoParcial = false;
    bool FinalizarPedido = false;
    // "LimiteCreditoSoloAviso" = "SI": an excess is only a warning.
    bool CreditoSoloAviso = false;
    // Type and IDCOMPROBANTE of the voucher saved last (the action log, the reload).
    QString UltimoTC, UltimoIdComprobante;
    // The record of the fiscal document a save of this sale left unsettled (the
    // printer did not say whether it closed it, or the commit failed after the
    // close): the next save settles it first; 0 when none.
    qint64 mDocumentoFiscalPendiente = 0;
    // The command is saving a voucher it generated from the one it has just
    // saved (lblTC and the application boxes name that one).
    bool EsCpteGenerado = false;

    // ---- save rows: the voucher's header row and trip rows (cabecera_cpte.cpp, viaje.cpp)
    // Destination business unit of an order note or transfer; blank: the user's own.
    QString mUnegocioDestino;
    // IDCOMPROBANTE of the advance invoice this voucher applies; blank when none.
    QString mNroAnticipo;
    // Appends the voucher's V_MV_CPTE row, then the advance-invoice update,
    // the new trip of a transport delivery note (ActualizaViaje) and the link
    // to an existing trip typed in txtReparto (ActualizaVinculoViaje). Runs
    // nothing itself; every text is quoted and kept whole, apostrophes
    // included. The transport code is the customer's main account
    // (mCuentaPrincipal); mFechaEntrega takes the voucher date when it holds
    // none. A FECHA that is no date raises error 13.
    void ActualizaDetalleComprobante(std::vector<QString>& ListaDeSentencias, const QString& TC,
                                     const QString& SucNroLetra, const QString& CondIVA, const QString& CondVta,
                                     const QString& AP_SucNroLetra, QString AP_TC, platform::Currency Cotiza,
                                     bool DescargaStock, bool EnComodato);
    // (viaje.cpp) A transport delivery note (TC "RM") opens a new trip: the
    // trip's number taken inside the save's transaction, its mv_VIAJES row, the
    // "VJ" application tying the note to it and the "VJ" book advanced to the
    // number used, as one batch entry. Any other TC appends nothing.
    void ActualizaViaje(std::vector<QString>& ListaDeSentencias, const QString& TC, const QString& SucNroLetra);
    // (viaje.cpp) The trip link of a voucher put into an existing trip (the
    // header row's delivery round -2): deletes the voucher's earlier "VJ"
    // applications and ties it to the trip whose key is in txtReparto. False,
    // with Mensaje, when txtReparto does not hold a 13-character trip key.
    bool ActualizaVinculoViaje(std::vector<QString>& ListaDeSentencias, const QString& SucNroLetra,
                               QString& Mensaje);

    // ---- a stored voucher's header copied into this one (encabezado_origen.cpp)
    // Copies the header of the row LrcsTemp stands on into the header boxes:
    // account and branch (validated, which loads the customer), then the
    // row's own name, address and conditions over the customer's, document
    // type and number only into empty boxes, the warehouse (the user's own
    // when the row's belongs to another business unit), the Null-guarded
    // codes, the currency found by its code (a code the list lacks is told
    // and leaves the currency as it was) and the four discounts. The
    // recordset is neither moved nor closed.
    void AsignaDatosEncabezadoCpte(platform::db::Recordset& LrcsTemp);
    // Whether the delivery note of the applied-voucher boxes, or the one of
    // that key, goes out on a delivery round (its IdReparto -1 or -2). The
    // load and the save both ask it.
    bool RepartoPorRemito();
    bool RepartoPorRemito(const QString& IdRemito);

    // ---- save rows: reservations, service lines and small save helpers (reservas.cpp, tareas_grabacion.cpp)
    // (reservas.cpp) The V_MV_RESERVAS statements of the voucher: an order's
    // reservations moved to it (INSERT…SELECT then DELETE, both in the batch)
    // or released, or new ones per article line / per lot when marked for the
    // delivery round (pantalla.ChkReparto). Writes "0" into empty cells of
    // columns 46 and 61. Throws platform error 13 for a flag cell that is not a number.
    void GeneraReservas(std::vector<QString>& ListaDeSentencias, const QString& TC, const QString& SucNroLetra,
                        const QString& AP_TC, const QString& AP_SucNroLetra);
    // (tareas_grabacion.cpp) One V_MV_CPTETAREAS insert per task line of
    // MSFlexGrid1 with a code (a code of only blanks is no line).
    void Actualiza_Tareas(std::vector<QString>& ListaDeSentencias, const QString& TC, const QString& SucNroLetra);
    // (tareas_grabacion.cpp) The discount with VAT the fiscal printing gets for
    // tickets and B vouchers, from the totals object.
    platform::Currency fnImpDtoConIVA();
    // (tareas_grabacion.cpp) The line that balances an entry: false (outputs
    // untouched) when debe equals haber; else the rounding account (or the
    // discounts-granted one), |debe - haber| and the side "D"/"H".
    bool CalculaAjusteRedondeo(const platform::Currency& debe, const platform::Currency& haber, QString& cuenta,
                               platform::Currency& importe, QString& lado, bool sentidoDirecto);
    // (tareas_grabacion.cpp) Condenses the lot list (column 21) and the
    // quantity list (column 22) of row fila of a perishable, sized or lot-asking
    // line into "|L1|L2|" and "|6|3|"; both empty for any other line. False when
    // a condensed text, trimmed, is longer than the 50 characters Nro_Lote /
    // Nro_Serie hold: Mensaje (when given) then names the line, and the caller
    // stops the save instead of storing a cut text.
    bool ObtieneSeriesLotesLinea(const platform::FlexGridModel& grilla, QString& lotes, QString& cantidades, int fila,
                                 QString* Mensaje = nullptr);
    // Width of Nro_Lote and Nro_Serie in V_MV_CPTEINSUMOS.
    static constexpr int LargoLotesLinea = 50;

    // ---- save rows: account balances (acumulador.cpp)
    // With a central server ("TPV_SERVER"), appends the statements that move
    // the customer's MA_CUENTAS_SALDOS rows (overall and the header's seller)
    // by the voucher total with the sign of TC, then back by what was
    // collected. TC is the voucher's own base type ("FC", "NC"…), never the
    // numbering or the receipt's type. False: the type has no sign (the
    // operator was told once); the caller stops the save.
    bool ActualizaAcumulador(std::vector<QString>& ListaDeSentencias, const QString& TC);

    // ---- voiding a stored voucher, pending credit notes (anula_cpte.cpp)
    // Voids a voucher stored and committed whose fiscal printing failed: header
    // ANULADA, stock ANULADO, entry rows zeroed with the marked name and
    // detail, applications both ways gone, linked coupons and claims freed, a
    // settled pending credit note opened again. Appends the statements to
    // Sentencias (none run here): the caller runs them together with the rest
    // of the voiding in one transaction. Every value is quoted.
    void AnulaComprobante(const QString& TC, const QString& SucNroLetra, std::vector<QString>& Sentencias);
    // The name and detail texts the voided entry rows carry.
    QString TextoNombreAnulado() const;
    QString TextoDetalleAnulado() const;
    // A debit note settling the pending credit note of the AP_ boxes: asks when
    // the amounts differ (No sets mHayError and appends nothing), then appends
    // the removal of the credit note's applications, its counter-entry and its
    // conciliation mark.
    void ConciliaNotaCreditoPendiente(std::vector<QString>& ListaDeSentencias);

    // ---- GRABAR: checks, payment, save attempts, twin voucher, closing steps (grabar.cpp)
    // What GRABAR needs from above this library: the save itself and the
    // window's steps. The defaults work on the voucher alone (no window).
    class PasosGrabar {
    public:
        virtual ~PasosGrabar() = default;
        // The save of the voucher on screen, and how it ended.
        virtual ResultadoGrabacion ActualizarDatos(ComprobanteVenta& cv) = 0;
        // The delivery form with its four boxes, shown modally; false when it
        // was not accepted.
        virtual bool DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer)
        {
            (void)FechaEntrega, (void)Lugar1, (void)Lugar2, (void)Chofer;
            return false;
        }
        // How the settlement of the fiscal documents a save of this till left
        // unsettled ended, asked before a fiscal voucher is checked and numbered.
        enum class PendientesFiscales {
            Sigue,      // none left: the command goes on
            Grabada,    // the one this sale left was closed by the printer: booked now, the sale is saved
            Detenida,   // one stays unsettled (the cashier was told): nothing is printed
        };
        virtual PendientesFiscales AsientaPendientesFiscales(ComprobanteVenta& cv)
        {
            (void)cv;
            return PendientesFiscales::Sigue;
        }
        // The toolbar's busy flag.
        virtual void PonListo(bool listo) { (void)listo; }
        // The save step: header, tabs and toolbar locked (true) or free again.
        virtual void BloqueaPantalla(bool bloqueada) { (void)bloqueada; }
        // Progress text of the status label.
        virtual void Mensaje(const QString& texto) { (void)texto; }
        // The window copies its boxes into the voucher (Toma) or paints it (Muestra).
        virtual void Toma() {}
        virtual void Muestra() {}
        // The next voucher after the save, as every ending starts it: the
        // reset, the account checked again and the ticket type where the
        // list has one (the first type shortcut).
        virtual void IniciaSiguiente(ComprobanteVenta& cv) = 0;
        // Chooses an entry of the type list as a click on it does.
        virtual void SeleccionaTC(ComprobanteVenta& cv, int indice) = 0;
        // The account box validated again.
        virtual void ValidaCuenta(ComprobanteVenta& cv) = 0;
        // The order note saved was blocked by its checks: tell the user.
        virtual void AvisaBloqueoPedido(ComprobanteVenta& cv) { (void)cv; }
        // The totals and payment screen unloaded (DescargarFormTotales).
        virtual void DescargarFormTotales(ComprobanteVenta& cv) { cv.mTotales.reset(); }
        // Command-line mode after a save: the opener gets the screen back, accepted.
        virtual void DevuelvePantalla() {}
        // The configured number of vouchers was reached: a new copy of the program.
        virtual void Reinicia() {}
        // The print switch (TbarImp button 1), kept across the twin voucher.
        virtual int BotonImprimir(ComprobanteVenta& cv) { return cv.pantalla.TbarImp[1]; }
        virtual void PonBotonImprimir(ComprobanteVenta& cv, int valor) { cv.pantalla.TbarImp[1] = valor; }
        // The fiscal printer's maximum for a ticket type; 0 is no limit.
        virtual platform::Currency ImporteMaximoTique(ComprobanteVenta& cv, const QString& tipo);
        // The totals object before its screen is shown (the window hands it
        // the factory of the totals and payment screen).
        virtual void PreparaTotales(clsTotales& t) { (void)t; }
        // Every article line's quantity entered again in its cell and
        // validated, row by row (the timber twin invoice of a delivery note).
        virtual void ValidaCantidades(ComprobanteVenta& cv) { (void)cv; }
    };
    // The timber twin: the grids laid out anew and loaded with the saved
    // delivery note's lines, their quantities validated again, the voucher
    // totalled without its payment screen.
    void CargaFacturaDelRemito(PasosGrabar& pasos, const QString& identificador);
    // The step a GRABAR ended on: where it stopped, or Grabado.
    enum class FinGrabar { Ninguno, RepartoCancelado, DatosInvalidos, TotalesCancelados, CobroIncorrecto,
                           PrecioForzado, MaximoTique, NumeracionDuplicada, ErrorGrabacion, Grabado };
    // The GRABAR command from the first check to the next voucher. Every way
    // out, refusals included, clears mValidacionMasiva and mGrabando and leaves
    // the toolbar ready. Answers the step it ended on (Grabado: stored), which
    // it also leaves in mFinGrabar.
    [[nodiscard]] FinGrabar GRABAR(PasosGrabar& pasos);
    // Form caption: title, ten blanks, type caption, " ** ", key, " **".
    void ActualizaTituloCpte();
    // Form caption while a voucher is entered: "Carga de Comprobantes", 25
    // blanks, the type's caption. Left as it is without a type chosen.
    void PonTituloCarga();
    // Sale-condition days of the header's condition (0 for cash; 0 days on
    // account count as 2).
    int DiasCondicionVenta();
    // Whether payments are taken for this voucher (the cash decision).
    bool CalculaEsContado(int Dias);
    // Vouchers saved since the screen loaded; "LimiteMemFac" (0: never restarts).
    int mCptesGrabados = 0;
    int mLimiteMemFac = 0;
    // The screen was opened for a voucher named on the command line.
    bool mCpteDesdeParametros = false;
    // Save attempts allowed in one command before the duplicate message.
    static constexpr int MaxIntentosGrabar = 6;
    // Step reached by the last GRABAR (tests and the bench read it).
    FinGrabar mFinGrabar = FinGrabar::Ninguno;

    // ---- consignment commission (comision_consignacion.cpp)
    // The commission of an invoice issued on a supplier's behalf: the
    // account's percentage ("MA_CUENTASADIC.CONSIGNACION") of the voucher's
    // net sales as row 4 "Comision" of the other-concepts grid, negative,
    // committed as if typed, with the base in rows 2 and 3; the previous
    // commission is added back first, so running it again gives the same.
    // False, with the message shown, when row 4 holds another concept.
    bool RecalculaComisionConsignacion();
    // The voucher's three grids totalled on its header's condition, letter,
    // exemptions and perceptions: shown on the totals screen (GRABAR) or only
    // counted (the commission).
    void TotalizaGrillas(clsTotales& t, bool muestraPantalla);
    // GRABAR stopped because the commission row was taken by another concept.
    bool mComisionRechazada = false;

    // ---- two tills on one database
    // Numbers the save reassigned itself or a renumbering changed since the screen loaded.
    int mRenumeraciones = 0;

    // ---- changing a stored delivery note or order note (modificacion_cpte.cpp)
    // A stored order note named by the header's key, loaded back: grids,
    // account (validated) and the header locked, detail entry on. When other
    // vouchers (trips aside) apply it, `mensaje` lists them and the cashier is
    // told it can only be viewed. An order the key does not name loads nothing.
    void ValidacionesNotasPedidos(QString& mensaje);
    // The invoice a credit note refers to: it exists, is not voided, is the
    // header customer's and is worth at least the voucher's total. A refusal
    // sets mHayError and leaves its reason in `mensaje` (the last one when
    // several checks fail); LrcsTemp is left on the invoice's row.
    void ValidacionesFactura(QString& mensaje, QString& AP_Sucursal, QString& AP_Numero, QString& AP_Letra,
                             platform::db::Recordset& LrcsTemp);
    // The query of today's order notes of this business unit, not prepared,
    // voided or finished, that hold the article of the current article line:
    // line id, order key and quantity.
    QString SentenciaSQL1();
    // Why the stored voucher of the key may not be changed in the start mode
    // ("El Comprobante ya fue Facturado... "…); empty when it may. Reads only.
    QString MotivoRemitoNoModificable(const QString& TC, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra);
    QString MotivoPedidoNoModificable(const QString& TC, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra);
    // The stored voucher of the key loaded into the grids and the header to be
    // changed and saved again under the same key.
    void CargaCpteAModificar(const QString& TC, const QString& SucNroLetra);
    // A new order note's article line: another of today's unprepared order
    // notes already asks for the article; the cashier may change that order's
    // quantity to the one typed.
    void PreguntaCantidadPedido(const QString& cantidad);

    // ---- the advance invoice this invoice applies (sales/loading/miembros_formulario.h)
    // Importe_S_IVA of the advance invoice in mNroAnticipo, as stored; empty
    // when none was chosen. The reset clears both.
    QString mImporteAnticipo;

    // ---- an order's delivery note for a trip (detalle_viaje.cpp)
    // Each article line the trip in `txtReparto` brought is priced from the
    // first of the trip's purchase vouchers ("RMC", "FCC"), in the order the
    // trip applied them, that carries the article: its amount and internal
    // taxes, the line recomputed and the amount validated as typed. Lines of
    // articles no purchase carries keep their price; without a trip nothing
    // changes.
    void CargaDetalleViaje();

    // ---- the credit note of received coupons (bonos_recepcionados.cpp)
    enum class FinBonos { Cargados, Cancelado, SinCuenta };
    // The screen turned into the credit note of received coupons: the type
    // list holds the credit note only, the final consumer ("CuentaConsunmidorFinal")
    // is validated and locked, and each reception date the cashier ticks
    // gives one line per credit account with the coupons' total net of VAT
    // (`porcIva`, `porcIvaRec` in percent). SinCuenta: the account is not
    // configured or not found (the cashier was told); Cancelado: no date list
    // was accepted.
    FinBonos CargaBonosRecepcionados(platform::Currency porcIva, platform::Currency porcIvaRec);
    // The save's marks: the coupons its lines summed take the note's key.
    QString MarcaBonosEnNotaCredito(const QString& idNotaCredito) const;
    // The lines whose coupons another credit note took since they were
    // loaded, as the save's refusal; empty when all are still pending.
    QString BonosYaAcreditados();

private:
    DB_Dll& db() const;

    // ---- the steps of GRABAR (grabar.cpp). Those answering a FinGrabar end
    // the command there (the closing steps still to run); nothing: go on.
    // The renumbering attempts the voucher and its twin share.
    struct IntentosGrabar {
        int intentos = 0;
        QString numeroAsignado;
    };
    // The closing steps: the totals screen unloaded, the flags down, the toolbar ready.
    void GrabarCierre(PasosGrabar& pasos, FinGrabar fin);
    // A refusal shown and handed to the sale as the reason the save ended.
    int GrabarRechazo(const QString& texto, int estilo, const QString& titulo);
    // The status band's text, for the screen (the large label under the code
    // box carries the same progress).
    void GrabarAviso(PasosGrabar& pasos, const QString& texto);
    // The save's texts gone: the band shows the terminal-server line again,
    // the large label is empty.
    void GrabarAvisoFin(PasosGrabar& pasos);
    // 1-3: the delivery place and form; false: the form was not accepted.
    [[nodiscard]] bool GrabarDatosReparto(PasosGrabar& pasos);
    // 7: the notice of a voucher in another currency, at the save's rate.
    void GrabarAvisoMoneda(const QString& base);
    // 9: an order note left with pending articles, closed or not.
    void GrabarFinalizaPedido(const QString& aplicado);
    // 10-14: the totals and payment screen.
    std::optional<FinGrabar> GrabarTotales(PasosGrabar& pasos, bool EsContado);
    // The payment checked against the total, and the drawer opened.
    std::optional<FinGrabar> GrabarControlCobro(PasosGrabar& pasos, const QString& base, bool EsContado);
    // One save: the screen locked, the ticket maximum, the save; false: over the maximum.
    [[nodiscard]] bool GrabarPaso(PasosGrabar& pasos, ResultadoGrabacion& grabacion);
    // The save, numbered anew as often as it asks, up to MaxIntentosGrabar.
    std::optional<FinGrabar> GrabarIntentos(PasosGrabar& pasos, IntentosGrabar& estado);
    // The twin voucher of an "FC-R" invoice or an "RM-F" delivery note, when confirmed.
    std::optional<FinGrabar> GrabarComprobanteGemelo(PasosGrabar& pasos, const QString& identificador,
                                                     IntentosGrabar& estado);
    // The reset for the next voucher.
    void GrabarReinicio(PasosGrabar& pasos, const QString& base);

    void caminoFallo(ValidacionCampo& v);
    void marcaCeldaCodigoBarra(const ValidacionCampo& v);

    friend class PasadaDeReprecio;
    // The innermost pass under way on this voucher (each pass knows the one it is inside).
    PasadaDeReprecio* pasadaEnCurso_ = nullptr;

    Session& sesion_;
    std::shared_ptr<platform::ui::DialogService> dialogos_;
    mutable std::unique_ptr<CorvPrint2::Utiles> utiles_;
    CorvPrint2::Progreso* progreso_ = nullptr;
    std::unique_ptr<CorvPrint2::Progreso> progresoPropio_;
    std::optional<Resultado> rechazo_;
    PantallaPendiente pendiente_;
    VistaVenta* vista_ = nullptr;
    std::unique_ptr<VistaVenta> vistaNula_;
    std::unique_ptr<ClsCmnCptes> cmnCptes_;
    std::map<QString, ReglaCampo> reglas_;   // key: data field in upper case
};

} // namespace ventas
