/*
 * Builds the sales window around a sale object and connects the two. The sale and its voucher come
 * first, then the status bar, the grid views and the floating editors, then the other controls and
 * the event connections. The views show grid models that belong to the voucher, and the sale
 * reports its changes through a callback that repaints the window. The small methods at the end
 * measure text for the grid layout, lay the grids out by voucher type and read or fill the status
 * bar panels.
 */
#include "sales/forms/frm_mv_ventas.h"

#include "db/forms/frm_loginv.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/status_bar.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/inicio/registro_acceso.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

// venta must be declared before cpte, which refers to an object reached through it.
// PuertosDeLaVentana runs while the members declared after these two are not yet initialised, so
// it may capture the window but must not read those members during the call.
FrmMvVentas::FrmMvVentas(QWidget* parent)
    : QMainWindow(parent),
      venta(std::make_unique<ventas::Venta>(Session::actual(), ventas::Venta::CargaDeLaVentana{}, PuertosDeLaVentana())),
      cpte(ventas::EdicionVenta(*venta).comprobante())
{
    setObjectName(QStringLiteral("FrmMvVentas"));
    setWindowTitle(QStringLiteral("Ventas"));

    // The print toolbar's switches are read by the save and set by the type
    // list and the menu; the bar itself is never shown.
    TbarImp = addToolBar(QStringLiteral("TbarImp"));
    TbarImp->setObjectName(QStringLiteral("TbarImp"));
    TbarImp->setVisible(false);
    // QMainWindow offers the toggle actions of its toolbars in its context menu; hiding this one
    // keeps the user from bringing the bar back.
    TbarImp->toggleViewAction()->setVisible(false);
    CmdCambioUsuario = TbarImp->addAction(QStringLiteral("Cambiar usuario"));
    CmdCambioUsuario->setObjectName(QStringLiteral("CambioUsuario"));
    connect(CmdCambioUsuario, &QAction::triggered, this, [this] { TbarImp_ButtonClick(QStringLiteral("CambioUsuario")); });

    // These keys are the ones panel() looks up, so renaming one here makes it answer with an empty
    // text.
    sbStatusBar = new platform::ui::StatusBar(
        {QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"), QStringLiteral("USUARIO"),
         QStringLiteral("CAJA"), QStringLiteral("MENSAJE")},
        this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    auto* centro = new QWidget(this);
    setCentralWidget(centro);
    auto* columnas = new QVBoxLayout(centro);
    columnas->setContentsMargins(4, 2, 4, 2);
    columnas->setSpacing(3);
    const auto grilla = [&](platform::FlexGridModel& modelo, const char* nombre) {
        // One fixed row for the captions and no fixed column; the detail tabs
        // take the views (CreaControles).
        modelo.setFixedCols(0);
        auto* vista = new platform::FlexGridView(modelo, centro);
        vista->setObjectName(QLatin1String(nombre));
        return vista;
    };
    vistaGrilla1 = grilla(MSFlexGrid1, "MSFlexGrid1");
    vistaGrilla2 = grilla(MSFlexGrid2, "MSFlexGrid2");
    vistaGrilla3 = grilla(MSFlexGrid3, "MSFlexGrid3");
    vistaGrilla4 = grilla(MSFlexGrid4, "MSFlexGrid4");
    const auto editor = [&](const char* nombre) {
        // Floats over the grids, outside the layout; hidden until a cell is edited.
        auto* caja = new QLineEdit(centro);
        caja->setObjectName(QLatin1String(nombre));
        caja->setFrame(false);
        caja->setProperty("pdvFlotaSobreHermanos", true);   // over the grid's cell, by design
        caja->hide();
        return caja;
    };
    TxtEdit = editor("TxtEdit");
    txtEdit2 = editor("txtEdit2");
    txtEdit3 = editor("txtEdit3");
    // The views and editors above must exist by now, and the connecting calls further down need
    // the controls made from here on.
    CreaControles(centro, columnas);
    CreaControlesReposicion();
    CreaMenuComprobante();
    CreaMenuBalanza();
    CreaMenuSincro();
    CreaLectorYPublicidad();
    CreaMenuOperaciones();
    // Registered after the main controls are built, because a notification paints into them.
    venta->alCambiar([this](const ventas::CambiosVenta& c) { MuestraVenta(c); });
    // Vendrix1 is dereferenced here, so one of the creation calls above must already have made it.
    Vendrix1->control().click = [this](const QString& boton) { Vendrix1_click(boton); };
    ConectaCajas();
    ConectaCajaCuenta();
    EnlazaComprobante();
    ConectaEditores();
    CreaEntradaRapida();
    CreaDestinoFiscal();
    CreaImagenesLaterales();
    ConectaCargaPendientes();
    InstalaAvisoBaseOcupada();

    Form_Load();
}

// Converts pixels to twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so a text 100 pixels
// wide measures 1500. The same 15 serves when the screen reports no resolution.
int FrmMvVentas::TextWidth(const QString& texto) const
{
    const int dpi = logicalDpiX();
    const double twipsPorPixel = dpi > 0 ? 1440.0 / dpi : 15.0;
    return int(std::lround(QFontMetrics(font()).horizontalAdvance(texto) * twipsPorPixel));
}

// The layout measures texts through TextWidth, which reads the window's font at each call; widths
// already worked out do not follow a later font change.
void FrmMvVentas::InicializaGrids(const QString& TC)
{
    ClsCmnCptes(Session::actual()).InicializaGrids(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, TxtEdit, txtEdit2, txtEdit3,
                                  [this](const QString& t) { return TextWidth(t); }, TC, &MSFlexGrid4);
}

QString FrmMvVentas::panel(const QString& clave) const
{
    return sbStatusBar->Exists(clave) ? sbStatusBar->Text(clave) : QString();
}

// Needs sbStatusBar, so the constructor calls it only after building the bar.
void FrmMvVentas::Form_Load()
{
    ModGlobal::MuestraDatosConexion(Session::actual(), *sbStatusBar, QString());
}

// DatosUsuario and the change of user: frm_mv_ventas_usuario.cpp.

