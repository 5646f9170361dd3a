#pragma once
// The sales screen's main window: a view of its sale (`venta`). The voucher
// being entered is the sale's engine object `cpte`; the save is the sale's,
// and the window repaints from the sale's change notification. What the
// cashier types reaches the voucher as it is typed, and every rule the
// cashier's keys set off is a command on the sale. Besides, its status bar
// shows where the
// terminal is connected, it loads the user's rights, changes the user after a
// supervisor check, restarts the program on the same session, and ends the
// session when it closes. One .cpp per topic: frm_mv_ventas_controles.cpp
// (controls and painting), _tipos.cpp (the type list and the fiscal printer
// probe), _detalle_on.cpp (entry on and off), _selectores.cpp (type and
// currency lists, price list button).

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/serial/comm_port.h"
#include "platform/ui/timer.h"
#include "sales/comprobante_venta.h"
#include "sales/navegacion_grilla.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CuadroPublicidad;
class DialogoConsultaComprobantes;
class FrmConfigLector;
class DialogoConsultaBonos;
class FrmPesaje;
class PantallaVentasBalanza;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace platform { class FlexGridView; }
namespace platform::ui { class StatusBar; }
namespace platform::toolbar { class VendrixWidget; }

class FrmMvVentas : public QMainWindow, public ventas::VistaGrabacion {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget* parent = nullptr);

    // ---- the sale the window shows and its voucher (declared before the grids they own)
    std::unique_ptr<ventas::Venta> venta;
    ventas::ComprobanteVenta& cpte;

    // ---- controls
    QToolBar* TbarImp = nullptr;            // print toolbar; its tool tip names the user
    QAction* CmdCambioUsuario = nullptr;    // TbarImp button "CambioUsuario"
    // Panels "VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE".
    platform::ui::StatusBar* sbStatusBar = nullptr;

    // The detail grids of the voucher being entered: engine models that the
    // views below only show (tasks, articles, other concepts, item count).
    platform::FlexGridModel& MSFlexGrid1 = cpte.MSFlexGrid1;
    platform::FlexGridModel& MSFlexGrid2 = cpte.MSFlexGrid2;
    platform::FlexGridModel& MSFlexGrid3 = cpte.MSFlexGrid3;
    platform::FlexGridModel& MSFlexGrid4 = cpte.MSFlexGrid4;
    platform::FlexGridView* vistaGrilla1 = nullptr;
    platform::FlexGridView* vistaGrilla2 = nullptr;
    platform::FlexGridView* vistaGrilla3 = nullptr;
    platform::FlexGridView* vistaGrilla4 = nullptr;
    // The floating cell editors of the tasks, articles and other-concepts grids.
    QLineEdit* TxtEdit = nullptr;
    QLineEdit* txtEdit2 = nullptr;
    QLineEdit* txtEdit3 = nullptr;

    // The hidden toolbar control: the source of the commands on the whole voucher.
    platform::toolbar::VendrixWidget* Vendrix1 = nullptr;
    // The voucher-type list: each entry the caption, 30 blanks and the code.
    QComboBox* CmbTC = nullptr;
    QComboBox* CmbMoneda = nullptr;
    // The 31 header boxes; each carries its data field and tag as the Qt
    // properties "DataField" and "Tag".
    std::array<QLineEdit*, 31> txtfields{};
    QPushButton* CmdLista = nullptr;        // ".." beside the price-list box
    QLabel* lblTC = nullptr;                // the applied voucher's type, beside its boxes
    // Loads from source documents; buttons 1 to 6 (index 0 unused).
    QToolBar* TbrCargaCpte = nullptr;
    std::array<QAction*, 7> TbrCargaCpteBoton{};
    QAction* TbarImpImprimir = nullptr;     // TbarImp button 1 "Imprimir Comprobante", a toggle
    QAction* TbarImpFijarFecha = nullptr;   // button 2 "Fijar Fecha de Facturación", a toggle
    QAction* TbarImpFijarCliente = nullptr; // button 3 "Fijar Cliente", a toggle
    QTabWidget* SSTab1 = nullptr;           // tabs 0 services, 1 articles, 2 other concepts
    QCheckBox* ChkServiciosExentos = nullptr;
    QCheckBox* ChkInsumosExentos = nullptr;
    QCheckBox* ChkOtrosExentos = nullptr;
    QWidget* FrmEnc = nullptr;              // header frame
    QWidget* FrmDetalle = nullptr;          // tabs and grids
    QWidget* FrmObserv = nullptr;           // observations
    // "Comprobante TICKET", "Comprobante TICKET FACTURA", "Comprobante FACTURA PROFORMA".
    std::array<QAction*, 3> MnuComprobante1{};
    std::array<QToolButton*, 15> Image1{};  // side buttons
    QWidget* BarraImagenes = nullptr;       // their column at the left edge
    // The save's progress and the terminal-server banner; the second line of the save.
    QLabel* LblMsj = nullptr;
    QLabel* lblDetalle = nullptr;
    // LblMsj's background: white while the save writes, grey at rest.
    void PintaLblMsj(bool grabando);
    QString mLblMsjPintado;                 // the voucher's banner as last painted
    int mCaptionPintado = 0;                // the voucher's caption writes painted

    // ---- form state of the type list and the user's rights it reads
    bool mModificaListaPrecios = false;
    int mLineasAnteriores = 0;

    // ---- the header box by data field (letter case ignored); nullptr when none
    QLineEdit* caja(const QString& dataField) const;
    // Binds the header boxes, the lists, the print toggles and the delivery-run
    // box to the voucher: what the cashier changes reaches it as it changes,
    // so nothing is copied in before a rule runs.
    void EnlazaComprobante();
    // Paints what the voucher object holds: texts, enabled state, the type
    // chosen, captions, load toolbar, exemption boxes, tabs.
    void MuestraComprobante();
    // The currency list shows the sale's currency and, once one was chosen, its quote.
    void MuestraMoneda();
    // What the sale's change notification repaints.
    void MuestraVenta(const ventas::CambiosVenta& cambios);
    // The save command (F2, GRABAR): the sale saves its voucher; every way out
    // leaves the toolbar ready.
    void Graba();

    // ---- the steps of a save only this screen has
    bool DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer) override;
    void AvisaBloqueoPedido() override;
    void DevuelvePantalla() override;
    void Reinicia() override;

    // Hands a header box's value to the sale (its field validator) and repaints
    // from the sale's notification; true when the value was accepted (the
    // focus may move on).
    bool CampoValida(QLineEdit* caja);

    // ---- type folding, numbering, reset
    QString FNTC();
    void AsignarNumeroComprobante(bool Reasignar);
    void Inicializa();

    // ---- type list and fiscal printer probe (part of the load)
    // Whether the type's V_TA_CPTE row has letters.
    bool TieneLetras(const QString& codigo);
    // The sale loads its type list by the start mode after probing the fiscal
    // printer; the window paints it from the notification, enables the ticket
    // and proforma shortcuts it offers and selects the starting entry.
    void CargaTiposComprobante();
    // Selects a CmbTC entry; a changed selection runs the click handling.
    void SeleccionaTC(int indice);

    // ---- selectors
    void CmbTC_KeyDown(int& KeyCode, int Shift);
    void CmbTC_KeyPress(int& KeyAscii);
    void CmdLista_Click();

    // ---- entry on and off by voucher type: the window's controls, then the sale's switch
    void DetalleOn(bool On);
    // The window's own part, which the sale asks of its screen.
    void DetalleOnPantalla(bool On) override;
    bool InicializaGrillas(const QString& TC) override
    {
        InicializaGrids(TC);
        return true;
    }
    // The header's tab order as it stands.
    QList<QWidget*> ordenTab() const { return ordenTab_; }
    // The start mode's choice of type, later in the load: the proforma asked on
    // the command line, an order note ("NP"), or a loan mode ("EnComodato",
    // "DevolucionEnComodato") that fixes the type.
    void SeleccionaTipoInicial(const QString& modo, bool proforma);

    // The width in twips of a text in the form's current font: the measure of
    // the grids' X units.
    int TextWidth(const QString& texto) const;
    // Lays the four grids out for the voucher type about to be entered; errors
    // reach the caller.
    void InicializaGrids(const QString& TC);

    // The text of a status bar panel by its key ("USUARIO", "CAJA"), letter case
    // ignored; "" for a key the bar does not have.
    QString panel(const QString& clave) const;

    // ---- what DatosUsuario loads from the user's row
    bool V_ModificaPrecio = false;
    bool V_CantidadNegativa = false;
    bool V_Descuentos = false;
    bool V_Recargos = false;
    bool V_Abrircajon = false;
    QString IdCaja;
    QString IdDeposito;
    platform::Currency PorcRecargo;
    QString IDLISTA;

    // The window's set-up when it is created: the connection panels of the status bar.
    void Form_Load();
    // Loads the row of the signed-in user; the print toolbar's tool tip names the user.
    void DatosUsuario();
    // A toolbar button, by its key.
    void TbarImp_ButtonClick(const QString& clave);
    // After a supervisor signs in, the session is opened again as that user and
    // the connection panels are filled again.
    void CambioUsuario();
    // Starts the program again on this session (restart path) and ends this one.
    void Autollamada();
    // Ends the session: the exit time of the access row, the shared objects released.
    void Form_Unload();

    // ---- load, keys, unload
    // Runs the load steps in order (the program calls it after sign-in);
    // false when a failed step was neither retried nor ignored: the program
    // has then been ended with that step's message.
    bool CargaFormulario();
    bool mPrimeraActivacion = true;
    int gLenDescripcion = 100;               // length of article descriptions
    int mImagenBajoCursor = 1000;
    bool mDetalleCargado = false;
    QString mUnidadNegocio;
    QString mUnidadNegocioDestino;
    QString mTipoLista = QStringLiteral("V");
    QString mTablaMotivo = QStringLiteral("V_TA_MotivoVta");
    QString mVistaCuentas = QStringLiteral("VT_ClientesVs");
    QString mStkNivel1, mStkNivel2, mStkNivel3, mStkNivel4;
    platform::Currency mTasaIVAGeneral;
    platform::Currency mTasaIVARecargo;
    bool mFacturaNPPreparadas = false;
    bool mValidaNumeroAlGrabar = false;
    bool mConsultaPorCodigo = false;
    bool PEsModificacionCpte = false;
    bool mReiniciando = false;
    bool mFalloValidacion = false;
    // The window's own close: the event loop ends the program when it closes.
    bool mCerrandoVentana = false;
    QCheckBox* ChkStockDeposito = nullptr;
    QCheckBox* ChkLote = nullptr;
    QCheckBox* ChkCodigoBarra = nullptr;
    QWidget* PctPercepciones = nullptr;
    QWidget* FrmCB = nullptr;
    QLineEdit* TxtAux1Caja = nullptr;       // the quick-entry code box
    QAction* MnuFecha = nullptr;
    platform::ui::StatusBar* StatB = nullptr; // hidden item counters
    // The load toolbar's command (buttons 1-6, also F12, F7, F8, F9); the
    // constructor points it at CargaPendiente, tests may replace it.
    std::function<void(int boton)> TbrCargaCpte_ButtonClick = [](int) {};
    void CargaPendiente(int boton);
    // Hands the toolbar's buttons and the voucher query to the sale's load.
    void ConectaCargaPendientes();
    // Stand-ins for later subsystems, replaceable by tests.
    std::function<void()> SincronizaTarjetasCierre = SincronizaTarjetasCierreDeLaSesion;
    std::function<void()> CmdConsultar = [] {};
    // The table the special-article search (F11) hands to the lookup.
    QString mTablaConsulta;

    // The window previews its controls' keys and sees its activation and resizing.
    void InstalaTeclas();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Activate();
    void Form_Resize();
    void SSTab1_Click(int PreviousTab);
    void SSTab1_GotFocus();
    void StatB_PanelDblClick(int Index);
    bool VerificaBloqueoPedido(const bool& mostrarAviso, QString& observaciones);
    void DescargarFormTotales();

    // ---- user, commands, header boxes
    // The user's editing rights (a Null column grants, a missing or unreadable
    // row denies), loaded by DatosUsuario.
    bool mModificaPrecio = false;
    bool mCantidadNegativa = false;
    bool mDescuentos = false;
    bool mRecargos = false;
    // The supervisor password of the close and cancel commands, typed in the
    // password box for the sale to check; none when the box was cancelled.
    std::optional<QString> PideClaveSupervisor();
    // What the sale reaches through this window: its steps, its queries, its
    // password box, its totals window.
    ventas::PuertosVenta PuertosDeLaVentana();
    // Outcome for the opener in command-line mode; the password box is up.
    bool pAceptar = false;
    bool pCancelar = false;
    bool iIngresarContra = false;
    bool mPrecioForzadoAnalizado = false;
    bool mGrabandoCpteAsociado = false;
    // Whether the user may change the sale price list.
    bool ObtienePermisoListaPrecios(const QString& Nombre);
    // The article-in-list check of an article code (see ventas::ValidaArticuloEnLista).
    bool ValidaArticuloEnLista(const QString& Codigo, bool& Error, QString& Mensaje);
    // Every command on the voucher as a whole, by its word (any letter case).
    void Vendrix1_click(const QString& Boton);
    // The header boxes' keys, leave-validation and focus. A box carries the
    // property "CausesValidation": set on entry, cleared once it was validated.
    void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void TxtFields_KeyPress(int Index, int& KeyAscii);
    void TxtFields_Validate(int Index);
    void TxtFields_GotFocus(int Index);
    void TxtFields_LostFocus(int Index);
    // Hands the header boxes' key and focus events to the handlers above.
    void ConectaCajas();
    // The article search mode chosen from the hidden search toolbar's items 1
    // to 5; kept per workstation. The code lives in cpte.pantalla.TBarTipoConsultaTag.
    void TBarTipoConsulta_ButtonMenuClick(int item);
    QString TBarTipoConsultaToolTipText;

    // ---- cell editors, grid keys, lookup dispatcher
    // The editing state of the grids and its routines (sales/navegacion_grilla.h).
    ventas::EdicionGrilla& edicion = ventas::EdicionVenta(*venta).grillas();
    // The box the lookup command and the validator work on: a header box, a
    // cell editor or the quick code box.
    QLineEdit* mEditorActivo = nullptr;
    // Hands the grids' and editors' events to the handlers below (constructor).
    void ConectaEditores();
    // Opens the grid's editor over its current cell unless the cell is closed.
    void MsflexGridEdt(platform::FlexGridModel& grid, QLineEdit* editor, int& KeyAscii);
    // The editors' confirming keys; TxtEdit2_KeyDown is also how programs
    // enter an article value (open the editor, write its text, Enter).
    void TxtEdit_KeyDown(int& KeyCode, int Shift);
    void TxtEdit2_KeyDown(int& KeyCode, int Shift);
    void txtEdit3_KeyDown(int& KeyCode, int Shift);
    // The editors' key filter while typing (a refused key becomes 0).
    void TxtEdit_KeyPress(QLineEdit* editor, int& KeyAscii);
    void EditKeyCode(platform::FlexGridModel& grid, QLineEdit* editor, int KeyCode, int Shift);
    // Delete, Insert and End on a grid without an open editor.
    void MsflexKey(platform::FlexGridModel& grid, int KeyCode);
    // The header boxes' share of the focus bookkeeping (active box, colours,
    // lookup command, currency list, whole text selected).
    void CajaEncabezado_GotFocus(int Index);
    // The lookup command (CONSULTAR, F5, F11, the search menus).
    void Consultar();
    // Paints an editor and its grid after the engine ran: text, place, shown or hidden.
    void MuestraEditor(ventas::Grilla g);
    QLineEdit* editorDe(ventas::Grilla g) const;
    // Leaves an open cell as Esc does (an other concept's text stays in its
    // cell unless its check would refuse it), its grid taking the focus if the
    // cell had it: before a command on the whole voucher, and when the focus
    // goes anywhere but to the cell's own boxes and lookups.
    void DejaCelda(ventas::Grilla g);
    void DejaCeldasAbiertas();
    // Nonzero while a cell's own key or lookup runs: the boxes and lookups it
    // shows take the focus without leaving the cell.
    int mCeldaPropia = 0;
    // The stored-voucher query window of the applied-voucher and budget
    // lookups; none makes those lookups end as if nothing was chosen.
    std::function<std::unique_ptr<DialogoConsultaComprobantes>()> DialogoComprobantes;
    // What the sale's saves are handed before they run; each save from the
    // window takes the program's (PreparaGrabacionVenta) first.
    std::function<void(ventas::GrabacionVenta&)> PreparaGrabacion;
    // The bonus-coupon query window of the load from coupon books; none makes
    // that load end as if nothing was chosen.
    std::function<std::unique_ptr<DialogoConsultaBonos>()> DialogoBonos;

    // ---- barcode box, replenishment panel, small handlers
    // Builds the delivery-run box, the customer summary box, the barcode switch
    // and the replenishment panel (called once by the constructor).
    void CreaControlesReposicion();
    // Paints the voucher object's delivery run, customer summary, barcode mode
    // and replenishment panel state (part of MuestraComprobante).
    void MuestraReposicion();
    QLineEdit* txtReparto = nullptr;        // delivery run, data field IDREPARTO, tag V_MV_REPARTO
    QLabel* lblReparto = nullptr;
    QPlainTextEdit* TxtCliente = nullptr;   // the customer's summary, written by code only
    QPushButton* cmdAbrirInfoRep = nullptr; // opens the replenishment panel; hidden by the reset
    QGroupBox* frmInfoRep = nullptr;        // "  Información de Reposición"
    QPushButton* cmdCerrarInfo = nullptr;
    platform::FlexGridModel MSFlexGrid5;    // replenishment information
    platform::FlexGridView* vistaGrilla5 = nullptr;
    // The delivery-run box: entry paints it and makes it the active control; a
    // navigation key validates it and moves on only when accepted.
    void txtReparto_GotFocus();
    void txtReparto_KeyDown(int& KeyCode, int Shift);
    void txtReparto_LostFocus();
    // Nothing can be typed into the customer summary.
    void TxtCliente_KeyPress(int& KeyAscii);
    // Lays out the replenishment grid: one title row and its seven columns.
    void InicializaGrillaReposicion();
    // Shows the quick-entry frame, whatever the switch's new value.
    void ChkCodigoBarra_Click();
    void cmdAbrirInfoRep_Click();
    void cmdCerrarInfo_Click();

    // ---- voucher-type shortcuts, occasional customer, customer on screen
    // The "&Operaciones    [ Alt ]" menu of the menu bar with the voucher-type,
    // lookup and occasional-customer items (made by the constructor).
    QMenu* MnuComprobante = nullptr;
    // MnuComprobante1 items 3 "…NOTA DE CREDITO " and 4 "…FACTURA CONTADO";
    // items 0 to 2 are MnuComprobante1 above.
    std::array<QAction*, 2> MnuComprobante1NCyFCC{};
    std::array<QAction*, 2> MnuComprobante2{};   // "Buscar Cliente", "Buscar Articulo"
    QAction* MnuCliEventual = nullptr;            // "Carga Cliente Eventual"
    // The MnuComprobante1 item of an index 0 to 4; nullptr otherwise.
    QAction* MnuComprobante1Item(int Index) const;
    void CreaMenuComprobante();
    // Switches to the type of the index (TK, TKFC, FP, NC, FC-C) and leads to the customer.
    void MnuComprobante1_Click(int Index);
    // 0 the customer lookup, 1 the article lookup.
    void MnuComprobante2_Click(int Index);
    // The occasional customer: header to the customer form and back, renumbering, VAT condition again.
    void MnuCliEventual_Click() override;
    // Cash paid out or taken in outside a sale: item 0 "Salidas de Caja (Egresos)" (Ctrl+P).
    std::array<QAction*, 1> MnuComprobante3{};
    void CreaMenuSalidasCaja();
    // Index 0 opens the cash movement form with the configured type and the cash account.
    void MnuComprobante3_Click(int Index);
    // The lookup steps on a box: focus, validate-on-leave, lookup enabled, active control emptied, lookup run.
    void AbreConsulta(QLineEdit* caja, bool validaAlSalir);

    // ---- fiscal destination and header key fields on screen
    // (frm_mv_ventas_destino_fiscal.cpp) The default destination of the
    // voucher type and the imputation account's description, under the header.
    QLabel* LblDestinoDefault = nullptr;
    QLabel* LblImputacion = nullptr;
    void CreaDestinoFiscal();
    // Paints the two captions the voucher holds (part of MuestraComprobante).
    void MuestraDestinoFiscal();

    // The account's pending bonus coupons: the load toolbar's button 5.
    bool CargaBonosPendientes() override
    {
        TbrCargaCpte_ButtonClick(5);
        return true;
    }

    // ---- quick entry on screen
    // (frm_mv_ventas_entrada_rapida.cpp) The strip's quantity and price boxes,
    // the description labels and the running total; TxtAux1Caja is the code box.
    QLineEdit* TxtAux2Caja = nullptr;
    QLineEdit* TxtAux3Caja = nullptr;
    QLabel* LblDescAux = nullptr;
    QLabel* LBLDetalle = nullptr;
    QLabel* LblTotal = nullptr;
    // The box the strip last sent the focus to ("TxtAux1".."TxtAux3").
    QString mCajaAuxFoco;
    // A strip box is taking or losing the focus: a focus request waits until that is over.
    bool mCambiandoFocoEntradaRapida = false;
    // Routes the boxes' focus and Enter; declared after cpte so it is gone
    // before the boxes are destroyed and can no longer reach the voucher.
    std::unique_ptr<QObject> filtroEntradaRapida_;
    // Builds the strip inside FrmCB and routes its focus and Enter to the voucher.
    void CreaEntradaRapida();
    // Enter (13) or another key in quick-entry box 1, 2 or 3; the barcode poll calls it with 13.
    void TxtAux_KeyPress(int caja, int KeyAscii);
    void TxtAux_Foco(int caja, bool entra);
    // Paints the strip's boxes and labels as the voucher holds them.
    void MuestraEntradaRapida();
    // Focus requests for the strip's boxes; false for any other control.
    bool PonFocoEntradaRapida(const QString& nombre);
    bool HayArticulos() const { return cpte.HayArticulos(); }
    // A line in any detail grid: closing the window then asks first.
    bool HayComprobanteEnCurso() const;
    // The strip's boxes in the focus colours the voucher holds.
    void PintaCajasAux();
    // The running total and the detail line as the voucher holds them.
    void MuestraTotal();
    void MuestraDetalle();

    // ---- the scale (frm_mv_ventas_balanza.cpp): the "Operaciones" items that
    // weigh an article into the voucher and set the scale up
    QAction* Mnu_LeerBalanza = nullptr;      // "Leer Balanza"
    QAction* Mnu_ConfigBalanza = nullptr;    // "Configuracion Balanza"
    void CreaMenuBalanza();
    // The weighing window while the scale is enabled, else the notice and the settings.
    void Mnu_LeerBalanza_Click();
    void Mnu_ConfigBalanza_Click();
    // The weighing window, made on first use and kept (its state lasts the run).
    std::shared_ptr<FrmPesaje> frmPesaje;
    std::shared_ptr<PantallaVentasBalanza> pantallaBalanza;

    // ---- the terminal and its servers at load (frm_mv_ventas_terminal.cpp)
    // A terminal server is configured ("TPV_SERVER"); then the voucher's
    // TPVCodigo is set as well.
    bool ObtieneCodigoTPV();
    // Binds the terminal to its point of sale (first start: the question, the
    // voucher types), shows it in the header's point-of-sale box and opens the
    // terminal server's connection.
    void ConfiguraPuntoDeVenta();
    // The terminal server on the message line and this terminal marked
    // connected there ("Servidor: NO CONECTADO" without one).
    void MarcaServidorTerminal();
    // Opens the barcode reader's port with this computer's settings and sets
    // the poll's interval; then 10000 ms when none was set.
    void AbreLectorCodigoBarras();
    void IntervaloLectorPorDefecto();
    // Unless the program restarted itself: the central connection (Conectado)
    // and the card issuers brought down from it.
    void ConectaServidorCentral(const QString& linea);
    // The sales screen's serial port (the barcode reader; the kitchen printer
    // borrows it) and the timer that polls it, interval 0 until the load.
    serial::CommPort* MSComm1 = new serial::CommPort(this);
    platform::ui::Timer* Timer1 = nuevoTimer1();
    // The central connection is open.
    bool Conectado = false;
    // The text the program was started with; tests hand in their own.
    std::function<QString()> LineaDeComandos = LineaDeComandosDelPrograma;
    static QString LineaDeComandosDelPrograma();
    // The closing synchronisation of the card issuers on the program's session.
    static void SincronizaTarjetasCierreDeLaSesion();

    // ---- master data by hand (frm_mv_ventas_sincro.cpp): the "Operaciones" item
    // "Recepcion Manual de Precios/Clientes" (Ctrl+R) opens the synchronisation screen
    QAction* MnuCierreDiario = nullptr;
    void CreaMenuSincro();
    void MnuCierreDiario_Click();

    // ---- consignment commission (frm_mv_ventas_pendientes.cpp): the
    // "Recalcular" button over row 4 of the other-concepts grid, shown while
    // the voucher carries the commission line
    QPushButton* cmdRecalComision = nullptr;
    void CreaBotonComision();
    void cmdRecalComision_Click();
    void MuestraComision();

    // ---- the barcode reader's poll and the advertising band (frm_mv_ventas_lector.cpp)
    // The "Operaciones" item "Configuración Lector de Codigo de Barras" and its
    // dialog, made on first use.
    QAction* MnuLectorBarras = nullptr;
    std::shared_ptr<FrmConfigLector> frmConfigLector;
    void MnuLectorBarras_Click();
    // The advertising pictures, in the band below the voucher.
    CuadroPublicidad* PicPublicidad = nullptr;
    // Builds the item and the band and hands Timer1's ticks to the poll (constructor).
    void CreaLectorYPublicidad();
    // A tick: what the reader sent is held until a tick that brings nothing
    // more, then entered as one code (into the password box while one is
    // asked, else after what the code box holds, with Enter); then the next picture.
    void Timer1_Timer();
    // A code the reader sent, entered as the poll enters it.
    void IngresaCodigoLeido(const QString& codigo);
    // The advertising folder made when missing and its first or next picture shown.
    void ActivaPublicidad();
    void RefrescaPublicidad();
    // One line and its CR LF into a file: made anew when NoAgrega, else
    // appended. Nothing is told when it cannot be written.
    static void CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega);
    // The password box of the close and cancel commands while it is shown.
    QPointer<QLineEdit> mCajaContrasenia;
    QString mLecturaLector;          // what the reader sent and is not yet a code
    bool mEntrandoLectura = false;   // a scanned code is being entered

    // ---- the rest of the Operations menu, the print toolbar and the side buttons
    // (frm_mv_ventas_operaciones.cpp, frm_mv_ventas_imagenes.cpp)
    QAction* MnuTransParciales = nullptr;             // "Transferencias Parciales" (Ctrl+G)
    std::array<QAction*, 1> MnuComprobante5{};        // "Consulta Saldos de Caja" (Ctrl+S), hidden
    std::array<QAction*, 1> MnuComprobante4{};        // "Punto de Venta en Espera" (Ctrl+W)
    std::array<QAction*, 2> MnuComprobante44{};       // item 1 "Cierre X-Z Utilidades del Controlador Fiscal "
    QAction* MnuComprobante6 = nullptr;               // "Abrir Cajon" (Ctrl+J)
    QAction* mnu_CbzaCtaCte = nullptr;                // "Cobranza en Cuenta Corriente" (Ctrl+U)
    QAction* Mnu_CerrarSesion = nullptr;              // "Cerrar Sesion" (Ctrl+O)
    QAction* MnuSalir = nullptr;                      // "&Salir"
    QAction* MnuGrabar = nullptr;                     // top level "[F2] Grabar"
    // Adds the items above and puts every item of the Operations menu in its
    // place, whoever made it; then the top-level save and title items.
    void CreaMenuOperaciones();
    void MnuTransParciales_Click();
    void MnuComprobante5_Click(int Index);
    void MnuComprobante4_Click(int Index);
    // 1 the fiscal closing utility; 0 the change of user.
    void MnuComprobante44_Click(int Index);
    void MnuComprobante6_Click();
    void mnu_CbzaCtaCte_Click();
    void Mnu_CerrarSesion_Click();
    void MnuSalir_Click();
    void MnuGrabar_Click();
    // The print toolbar's buttons 1 to 4; button 1 keeps its state per folded voucher type.
    void TbarImp_ButtonClick(int Index);
    // The card-choice window, shown without waiting for it.
    void MuestraTarjeta();
    // The executable name the program answers to (a setting; "KOVARPOSTERMINAL" by default).
    QString NombreEjecutableLogico() const;

    // Side buttons: their column, the pointer's highlight and the click table.
    QWidget* ImgMov = nullptr;        // transparent click area laid over the marked button
    QLabel* LblFlecha = nullptr;      // " *" beside the marked button
    QWidget* ImgMove = nullptr;       // fixed, its width places the marker
    int mImagenResaltada = 0;
    void CreaImagenesLaterales();
    void Image1_Click(int Index);
    void Image1_MouseMove(int Index);
    void ImgMov_Click();
    void Form_MouseMove();
    void MarcaImagenActiva(int Index);

    // ---- the article grid's column widths, per user
    void GuardaAnchoColumnas() override;
    void CargaAnchoColumnas() override;
    // The widths as put back before their fit to the grid, and as the fit
    // left them (frm_mv_ventas_anchos.cpp).
    QString mAnchosSinAjuste;
    QString mAnchosAjustados;

    // ---- control file and event log in the data folder (frm_mv_ventas_registros.cpp)
    void ControlCptes(const QString& mensaje);
    void ControlCptes2(const QString& mensaje);
    void RegistraEventosVsC(const QString& mensaje);

    // ---- members kept ready for a later caller (frm_mv_ventas_miembros.cpp)
    // The voucher the form's recordset stands on, shown: header and lines.
    void AsignarDatos();
    // For an invoice of the customer lCliente (not changed): the customer's
    // advance invoices not yet applied offered in the voucher query; the one
    // picked is kept on the voucher with its net amount.
    void ConsultaFCAnticipos(QString& lCliente);
    // Article lines from a text file chosen by the cashier, each entered
    // through the article cell editor as if typed; the window takes no input
    // while they go in.
    void Importar();

    // ---- screens opened by other programs (frm_mv_ventas_otros_programas.cpp)
    // The order to change or the order's delivery note for a trip that the
    // session's additional parameter names (load, after the type list).
    void ProcesaParametrosInicio();
    // The credit note of received coupons ("NCBONOS"): the sale loads the
    // ticked dates; the window hides the services and articles tabs and
    // leaves the save to the operations menu. False when the program was
    // ended: the dates cancelled (the window unloads) or no final-consumer
    // account (the orderly end of a failed load).
    bool CargaBonosRecepcionados();
    // Whether the session's start mode is the credit note of received coupons.
    static bool EsModoNCBonos(const QString& parametroAdicional);
    // What a failed load does: the window hidden, the session closed (exit
    // time written) and the program ended.
    void TerminaPorCargaFallida();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Tab and End out of a detail grid go to the code box above it, never on
    // to a header box whose text the next key would replace.
    bool focusNextPrevChild(bool next) override;

private:
    // Builds the header, the lists, the load toolbar, the tabs and the side
    // buttons around the grids.
    void CreaControles(QWidget* centro, QVBoxLayout* columnas);
    QWidget* controlPorNombre(const QString& nombre, int indice) const;
    QList<QWidget*> ordenTab_;

    // ---- painting what the sale holds of the entry under way (frm_mv_ventas_controles.cpp)
    // The focus, the tab order, the strip's colours, the commands' availability,
    // the busy pointer, the item counters and the account alert the rules
    // asked for; each request is applied once.
    void MuestraEstadoPantalla();
    // The focus the rules asked for last, once: a later repaint leaves the
    // focus where the cashier put it since.
    void AplicaFocoPedido();
    void AplicaFoco(const QString& nombre, int indice);
    // Moves the control to a position of the tab order, as a TabIndex does:
    // the controls from that position on move one place back.
    void MueveEnOrdenTab(const QString& nombre, int indice, int posicion);
    // The save's busy flag, lock and progress text as the sale holds them.
    void PonListo(bool listo);
    void BloqueaPantalla(bool bloqueada);
    void Mensaje(const QString& texto);
    // How many of each request the window has applied.
    struct PedidosAplicados {
        int foco = 0, ordenTab = 0, consulta = 0, cancelar = 0, grabar = 0, puntero = 0, alerta = 0, detalle = 0;
        int listo = 0, bloqueo = 0, mensaje = 0, importacion = 0;
        std::vector<int> paneles;
    } aplicados_;
    bool descargado_ = false;
    // A focus request is waiting for the focus change under way to end.
    bool focoDiferido_ = false;
    // The box that had the keyboard when the operations menu opened.
    QPointer<QWidget> focoAntesDelMenu_;
    platform::ui::Timer* nuevoTimer1();

    // ---- a database another till holds
public:
    // The notice over the bottom of the window while a statement waits for
    // another till to let the database go; hidden otherwise.
    QLabel* LblBaseOcupada = nullptr;
private:
    // Builds the notice and has the session's connection tell it how long it
    // has waited; a failed write of the action log is shown on the status bar
    // (constructor).
    void InstalaAvisoBaseOcupada();
    // Shows the wait (waited and most milliseconds) at once, since the window's
    // events are not served during it; -1 hides it.
    void MuestraBaseOcupada(int esperadoMs, int limiteMs);

    // ---- a cashier finding the way (frm_mv_ventas_ayudas.cpp)
public:
    // Print switches placed where this workstation never reads them, told once
    // when the window first shows.
    void AvisaImpresionMalUbicada();
private:
    // The customer box: a click that gives it the focus selects its text, so
    // that what is typed replaces it; a click on it while it is closed takes
    // the focus out of the code box, so that digits meant as a customer never
    // become an article line, and the status bar says how the customer is
    // changed (constructor).
    void ConectaCajaCuenta();

    // Watches where the focus goes while a cell editor is open; declared last
    // so it is gone before anything it reaches (the sale, the editors) is.
    std::unique_ptr<QObject> vigiaFocoCeldas_;
    // The editors' key and focus filter, gone for the same reason: the window
    // closing as it is destroyed takes the focus from an open editor.
    std::unique_ptr<QObject> filtroEditores_;
};
