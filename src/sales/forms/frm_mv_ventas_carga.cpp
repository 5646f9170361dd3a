// The window's load for the whole session: the shop's settings it keeps, the
// type list and printer probe, the grids, the first reset, the user's rights
// and the terminal's set-up, in that order.

#include "sales/forms/frm_mv_ventas.h"

#include "common/forms/valores_formulario_form.h"
#include "lookup/cuentas_configuracion.h"
#include "lookup/etiqueta_balanza.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/lista_precios.h"
#include "sales/venta/arranque_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/inicio/registro_acceso.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <cmath>

namespace {

bool esSi(const QString& valor)
{
    return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool cfgSi(const char* clave)
{
    return esSi(ModGlobal::Cfg(Session::actual(), QLatin1String(clave)));
}

// The leading number of the text, to the nearest whole number; 0 without one.
int entero(const QString& texto)
{
    return int(std::lround(platform::vb::Val(texto)));
}

} // namespace

bool FrmMvVentas::CargaFormulario()
{
    auto& s = Session::actual();
    // The controls the load sets that the window does not build elsewhere.
    const auto hijo = [this](auto* w, const char* nombre) {
        w->setObjectName(QLatin1String(nombre));
        return w;
    };
    if (!ChkStockDeposito)
        ChkStockDeposito = hijo(new QCheckBox(QStringLiteral("Consultar Stock del deposito actual"), this), "ChkStockDeposito");
    if (!ChkLote)
        ChkLote = hijo(new QCheckBox(QStringLiteral("Pide Lote"), this), "ChkLote");
    if (!ChkCodigoBarra)
        ChkCodigoBarra = hijo(new QCheckBox(QStringLiteral("Codigo de Barra"), this), "ChkCodigoBarra");
    if (!PctPercepciones)
        PctPercepciones = hijo(new QWidget(this), "PctPercepciones");
    if (!FrmCB)
        FrmCB = hijo(new QWidget(this), "FrmCB");
    if (!TxtAux1Caja)
        TxtAux1Caja = hijo(new QLineEdit(FrmCB), "TxtAux1");
    if (!MnuFecha)
        MnuFecha = hijo(menuBar()->addAction(QString()), "MnuFecha");
    if (!StatB) {
        // Panel 2 the item count, 3 the units, 4 the current line, one keyed
        // "Stock" for its stock; the last one the running total.
        StatB = hijo(new platform::ui::StatusBar({QStringLiteral("DETALLE"), QStringLiteral("ITEMS"), QStringLiteral("UDS"),
                                                  QStringLiteral("LINEA"), QStringLiteral("Stock"), QStringLiteral("TOTAL")},
                                                 this),
                     "StatB");
        StatB->hide();
    }
    FrmCB->hide();
    InstalaTeclas();

    auto& etiquetas = s.configuracion().parte<EtiquetasBalanza>();
    auto& tienda = s.configuracion();
    const QString linea = LineaDeComandos();
    bool proforma = false;
    ventas::CpteDeParametros cpteParametros;
    // A step that ended the program itself (the coupons' credit note without
    // its account, or its dates cancelled).
    bool programaTerminado = false;

    // Error trap: the form's error box; an answer other than Retry or Ignore
    // ends the load, and the program with it.
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("Form_Load"), platform::TrapStyle::Report,
                            [](const platform::VbError& e, const QString& rutina) {
                                return Session::actual().gObjUtil().TratarError(e, -1, rutina);
                            })
            .run({
                [&] {
                    mImagenBajoCursor = 1000;
                    mPrimeraActivacion = true;
                    mDetalleCargado = false;
                    mUnidadNegocio = s.gUnidadNegocio;
                },
                [&] { ModGlobal::MuestraDatosConexion(Session::actual(), *sbStatusBar, QString()); },
                [&] { ModGlobal::CargaParametrosFormulario(*this); },
                [&] {
                    const int largo = entero(ModGlobal::Cfg(Session::actual(), QStringLiteral("LenDescripcion")));
                    gLenDescripcion = largo == 0 ? 100 : largo;
                    etiquetas.gTipoEAN = ModGlobal::Cfg(Session::actual(), QStringLiteral("TIPOEAN"));
                    const QString decimales = ModGlobal::Cfg(Session::actual(), QStringLiteral("DECIMALESEAN")).trimmed();
                    etiquetas.gDecimalesEAN = decimales.isEmpty() ? QStringLiteral("2") : decimales;
                    // The settings the voucher's entry follows are the sale's to read.
                    ventas::ArranqueVenta(*venta).leeAjustes();
                    const auto nivel = [](const char* clave) {
                        const QString v = ModGlobal::Cfg(Session::actual(), QLatin1String(clave));
                        return v.isEmpty() ? QStringLiteral("0") : v;
                    };
                    mStkNivel1 = nivel("Stk_Nivel1");
                    mStkNivel2 = nivel("Stk_Nivel2");
                    mStkNivel3 = nivel("Stk_Nivel3");
                    mStkNivel4 = nivel("Stk_Nivel4");
                    if (tienda.gCondIvaEmpresa == 5 || tienda.gCondIvaEmpresa == 7) {
                        mTasaIVAGeneral = platform::Currency();
                        mTasaIVARecargo = platform::Currency();
                    } else {
                        const auto tasa = [&](const char* clave) {
                            return s.gObjUtil().ValorMoneda(ModGlobal::Cfg(Session::actual(), QLatin1String(clave)));
                        };
                        mTasaIVAGeneral = tasa("PIVA");
                        mTasaIVARecargo = tasa("PIVAREC");
                    }
                },
                [&] { ChkStockDeposito->setChecked(false); },
                [&] { mModificaListaPrecios = ventas::ObtienePermisoListaPrecios(s.gDB(), s.gUsuarioLogeado); },
                [&] { mVistaCuentas = QStringLiteral("VT_ClientesVs"); },
                [&] {
                    // The modification of stored delivery notes or order notes.
                    ventas::ArranqueVenta(*venta).leeModoInicio(s.gParametroAdicional);
                },
                [&] {
                    // Whether the voucher is sold on behalf of a third party
                    // is the sale's: its voucher starts as the shop's own sale.
                    mTipoLista = QStringLiteral("V");
                    mTablaMotivo = QStringLiteral("V_TA_MotivoVta");
                },
                [&] {
                    // A source voucher named on the command line.
                    cpteParametros = ventas::LeeCpteDeParametros(linea);
                    proforma = cpteParametros.proforma;
                    ventas::ArranqueVenta(*venta).ponDesdeParametros(cpteParametros.completo());
                },
                [&] { ventas::ArranqueVenta(*venta).abreRecordset(); },
                [&] {
                    mFacturaNPPreparadas = cfgSi("FacturaNPPreparadas");
                    mValidaNumeroAlGrabar = cfgSi("PFValidaNumeroAlGrabar");
                    mUnidadNegocioDestino.clear();
                    mConsultaPorCodigo = cfgSi("ConsultaPorCodigo");
                },
                [&] { CargaTiposComprobante(); },
                [&] {
                    // Tab order of the header: laid down by the reset below.
                },
                [&] { InicializaGrids(FNTC()); },
                [&] { CargaAnchoColumnas(); },
                [&] { Inicializa(); },
                [&] { Vendrix1->control().modo = 0; },
                [&] {
                    setWindowTitle(PEsModificacionCpte ? QStringLiteral("Modificacion - Consulta - Comprobantes de Ventas")
                                                       : QStringLiteral("Carga de Comprobantes de Ventas"));
                    if (cpte.mCuentaYOrden)
                        setWindowTitle(QStringLiteral("Carga de Comprobantes - DEBITOS A PROVEEDORES"));
                },
                [&] {
                    // The sale's currency list; the shop's sales currency
                    // ("MonedaVentas"), else the first, is chosen on it.
                    ventas::ArranqueVenta(*venta).cargaMonedas();
                    const int n = entero(ModGlobal::Cfg(Session::actual(), QStringLiteral("MonedaVentas")));
                    if (!cpte.CmbMoneda.isEmpty())
                        venta->eligeMoneda(tienda.gUsaMultilesMonedas && n >= 1 && n <= cpte.CmbMoneda.size() ? n : 1);
                },
                [&] { PctPercepciones->setVisible(cfgSi("AGENTEDERETENCION")); },
                [&] {
                    // The proforma the command line asked for, before its source is copied.
                    if (proforma)
                        SeleccionaTipoInicial(QString(), true);
                },
                [&] {
                    if (ventas::ArranqueVenta(*venta).desdeParametros())
                        ventas::ArranqueVenta(*venta).cargaCpteDeParametros(cpteParametros, mFacturaNPPreparadas);
                },
                [&] { DatosUsuario(); },
                [&] { ModGlobal::CargaParametrosFormulario(*this, QString(), QStringLiteral("ChkCodigoBarra")); },
                [&] {
                    if (ModGlobal::Cfg(Session::actual(), QStringLiteral("UsaNroLote")).compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) {
                        ChkLote->setVisible(false);
                    } else {
                        ChkLote->setVisible(true);
                        ModGlobal::CargaParametrosFormulario(*this, QString(), QStringLiteral("ChkLote"));
                    }
                },
                [&] {
                    // "LimiteMemFac": the sale reads it with its settings.
                },
                [&] {
                    // Start modes acting on the type list, and the credit note
                    // of received coupons.
                    SeleccionaTipoInicial(s.gParametroAdicional, false);
                    if (EsModoNCBonos(s.gParametroAdicional) && !CargaBonosRecepcionados()) {
                        programaTerminado = true;
                        return platform::Flow::Exit;
                    }
                    return platform::Flow::Next;
                },
                [&] { ProcesaParametrosInicio(); },
                [&] { FrmCB->show(); },
                [&] {
                    s.configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = ObtieneCodigoTPV();
                    ConfiguraPuntoDeVenta();
                },
                [&] { MarcaServidorTerminal(); },
                [&] { AbreLectorCodigoBarras(); },
                [&] { IntervaloLectorPorDefecto(); },
                [&] { MnuFecha->setText(QStringLiteral("Fecha: ") + s.gFechaOperativa); },
                [&] {
                    std::int32_t pid = 0;
                    ModGlobal::MenuExes(Session::actual(), QStringLiteral("SHELL:PORVELLI"), QString(), pid);
                },
                [&] { ActivaPublicidad(); },
                [&] { ConectaServidorCentral(linea); },
            });
    if (programaTerminado)
        return false;
    if (!r.leftOnError) {
        // The totals screen is built anew at each F2; its first build of the
        // day (fonts, glyphs, styles) is done here instead of on the first F2.
        ventanas::FrmMvVentasTotales::Precalienta(s);
        return true;
    }
    TerminaPorCargaFallida();
    return false;
}
