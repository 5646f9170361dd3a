// The cashier's operations that leave the voucher alone: partial cash
// transfers, the cash balance, the lock while away, the fiscal closing, the
// drawer, collections on current account, closing the session; the print
// toolbar's switches and the top-level save item. The Operations menu is put
// in its order here, whichever file made each item.

#include "sales/forms/frm_mv_ventas.h"

#include "common/fecha_servidor.h"
#include "common/formatos.h"
#include "db/db_dll.h"
#include "db/forms/frm_tpv_espera.h"
#include "fiscal/rt_prnfiscal.h"
#include "lookup/lib_clscons3.h"
#include "payment/forms/frm_tarjeta.h"
#include "payment/rt_tarjetas.h"
#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The Operations menu's items by object name, in the order the cashier finds
// them; an item another part of the window has not made yet is skipped.
const char* const kOrdenMenuOperaciones[] = {
    "MnuComprobante1_0", "MnuComprobante1_1", "MnuComprobante1_2", "MnuComprobante1_3", "MnuComprobante1_4",
    "MnuComprobante2_0", "MnuComprobante2_1", "MnuComprobante3_0", "MnuTransParciales", "MnuComprobante5_0",
    "MnuComprobante4_0", "MnuComprobante44_1", "MnuCierreDiario", "MnuComprobante6", "mnu_CbzaCtaCte",
    "MnuCliEventual",
    // The barcode reader's settings, when the window has them.
    "MnuLectorBarras",
    "Mnu_LeerBalanza", "Mnu_ConfigBalanza", "Mnu_CerrarSesion", "MnuSalir",
};

// The INI section and key of the setting that names the program as the suite knows it.
const QString SeccionPrograma = QStringLiteral("Programa");
const QString ClaveNombreLogico = QStringLiteral("NombreEjecutable");
const QString NombreLogicoPorDefecto = QStringLiteral("KOVARPOSTERMINAL");

// The suite's name for its collections program, mapped to an executable in "ProgramasSuite".
const QString ProgramaCobranzas = QStringLiteral("Cobranzas");

void avisoOpcionNoImplementada(Session& s)
{
    s.msgBox(QStringLiteral("Opcion no Implementada!") + QStringLiteral("\r")
                 + QStringLiteral("Comuniquese con su proveedor de sistemas"),
             mb::Critical + mb::OkOnly, QStringLiteral("Atención"));
}

} // namespace

QString FrmMvVentas::NombreEjecutableLogico() const
{
    auto& s = Session::actual();
    // A database instance that names its process (a test, another program of
    // the suite sharing the library) speaks for the program.
    if (const auto& e = s.gDB().entorno(); e && !e->nombreProceso.isEmpty())
        return e->nombreProceso;
    const QString nombre = s.gObjIni()
                               .LeerIni(platform::os::files::Qt582xbIni, SeccionPrograma, ClaveNombreLogico,
                                        NombreLogicoPorDefecto)
                               .trimmed();
    return nombre.isEmpty() ? NombreLogicoPorDefecto : nombre;
}

void FrmMvVentas::CreaMenuOperaciones()
{
    const auto item = [&](const QString& texto, const char* nombre, const QKeySequence& tecla) {
        QAction* a = MnuComprobante->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        return a;
    };
    MnuTransParciales = item(QStringLiteral("Transferencias Parciales"), "MnuTransParciales",
                             QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(MnuTransParciales, &QAction::triggered, this, [this] { MnuTransParciales_Click(); });
    MnuComprobante5[0] = item(QStringLiteral("Consulta Saldos de Caja"), "MnuComprobante5_0",
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    MnuComprobante5[0]->setVisible(false);
    connect(MnuComprobante5[0], &QAction::triggered, this, [this] { MnuComprobante5_Click(0); });
    MnuComprobante4[0] = item(QStringLiteral("Punto de Venta en Espera"), "MnuComprobante4_0",
                              QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(MnuComprobante4[0], &QAction::triggered, this, [this] { MnuComprobante4_Click(0); });
    MnuComprobante44[1] = item(QStringLiteral("Cierre X-Z Utilidades del Controlador Fiscal "), "MnuComprobante44_1",
                               QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(MnuComprobante44[1], &QAction::triggered, this, [this] { MnuComprobante44_Click(1); });
    MnuComprobante6 = item(QStringLiteral("Abrir Cajon"), "MnuComprobante6", QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(MnuComprobante6, &QAction::triggered, this, [this] { MnuComprobante6_Click(); });
    mnu_CbzaCtaCte = item(QStringLiteral("Cobranza en Cuenta Corriente"), "mnu_CbzaCtaCte",
                          QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(mnu_CbzaCtaCte, &QAction::triggered, this, [this] { mnu_CbzaCtaCte_Click(); });
    Mnu_CerrarSesion = item(QStringLiteral("Cerrar Sesion"), "Mnu_CerrarSesion", QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(Mnu_CerrarSesion, &QAction::triggered, this, [this] { Mnu_CerrarSesion_Click(); });
    MnuSalir = item(QStringLiteral("&Salir"), "MnuSalir", QKeySequence());
    connect(MnuSalir, &QAction::triggered, this, [this] { MnuSalir_Click(); });

    // Every item in its place, separators left out.
    QList<QAction*> antes = MnuComprobante->actions();
    QList<QAction*> ordenadas;
    for (const char* nombre : kOrdenMenuOperaciones) {
        for (QAction* a : antes) {
            if (a->objectName() == QLatin1String(nombre)) {
                ordenadas << a;
                antes.removeOne(a);
                break;
            }
        }
    }
    for (QAction* a : antes)
        if (!a->isSeparator())
            ordenadas << a;
    for (QAction* a : MnuComprobante->actions())
        MnuComprobante->removeAction(a);
    MnuComprobante->addActions(ordenadas);

    // The top level: the save, then the title between two "...".
    MnuGrabar = menuBar()->addAction(QStringLiteral("[F2] Grabar"));
    MnuGrabar->setObjectName(QStringLiteral("MnuGrabar"));
    connect(MnuGrabar, &QAction::triggered, this, [this] { MnuGrabar_Click(); });
    for (const QString& texto : {QStringLiteral("..."), QStringLiteral("Terminal Punto de Venta"), QStringLiteral("...")})
        menuBar()->addAction(texto)->setObjectName(QStringLiteral("MnuTitulo"));

    // Button 1 of the print toolbar stores its state when the cashier presses it.
    connect(TbarImpImprimir, &QAction::triggered, this, [this] { TbarImp_ButtonClick(1); });
    connect(TbarImpFijarFecha, &QAction::triggered, this, [this] { TbarImp_ButtonClick(2); });
    connect(TbarImpFijarCliente, &QAction::triggered, this, [this] { TbarImp_ButtonClick(3); });
}

void FrmMvVentas::MnuTransParciales_Click()
{
    // No error trap of its own: a failure reaches the caller.
    auto& s = Session::actual();
    const QString claveSupervisor = ModGlobal::Cfg(Session::actual(), QStringLiteral("TPV_ClaveCancelar")).trimmed();
    if (!claveSupervisor.isEmpty()) {
        const std::optional<QString> clave = PideClaveSupervisor();
        if (!clave)
            return;
        if (!platform::vb::sameText(clave->trimmed(), claveSupervisor)) {
            s.msgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mb::Critical, QStringLiteral("ATENCION"));
            return;
        }
    }
    const QString destino = ModGlobal::Cfg(Session::actual(), QStringLiteral("TPV_CAJADESTINO")).trimmed();
    const QString descripcion =
        s.gDB().DatosTabla(QStringLiteral("v_ta_cajas"), destino, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"))
            .toText();
    const QString pregunta = QStringLiteral("Desea realizar una transferencia  a la caja ") + destino
                             + QStringLiteral("  ") + descripcion + QStringLiteral("?") + QStringLiteral("\r\n")
                             + QStringLiteral("-Desea continuar?");
    if (s.msgBox(pregunta, mb::YesNo, QStringLiteral("Atencion")) != mr::Yes)
        return;
    std::int32_t resultado = 0;
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("shell:Pervanto"),
                        QStringLiteral("@DESDEPDV") + s.gUnidadNegocio.trimmed() + QStringLiteral("|")
                            + s.gCaja.trimmed() + QStringLiteral("|") + s.gFechaOperativa,
                        resultado);
    // The cashier is told to go on in the transfer program only when it started.
    if (resultado != 0)
        s.msgBox(QStringLiteral("Transferencia de Caja, pulse aceptar"), mb::Information, QStringLiteral("Atención"));
}

void FrmMvVentas::MnuComprobante5_Click(int /*Index*/)
{
    // No error trap of its own: a failure reaches the caller.
    auto& s = Session::actual();
    const QString sql =
        QStringLiteral("SELECT IDCAJAS, DESCRIPCION,SALDO ,MONEDA,COTIZACION FROM VT_CONSOLIDADO_CAJA ")
        + QStringLiteral("WHERE FECHA = '")
        + DB_Dll::SQLTexto(platform::dates::format(ModGlobal::FechaServidor(Session::actual()), ModGlobal::FormatoFecha()))
        + QStringLiteral("' AND IDCAJAS = '") + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(s.gCaja, 4))
        + QStringLiteral("'");
    ModGlobal::gConsulta(Session::actual()).ConsultaSearch(sql);
}

void FrmMvVentas::MnuComprobante4_Click(int /*Index*/)
{
    // The lock screen checks the signed-in user's password itself and comes
    // back only once the terminal is released (or the program is ending).
    PuntoDeVentaEnEspera();
}

void FrmMvVentas::MnuComprobante44_Click(int Index)
{
    // No error trap of its own: a failure reaches the caller.
    auto& s = Session::actual();
    if (Index == 0) {
        CambioUsuario();
        return;
    }
    if (Index != 1)
        return;
    venta->totales();
    if (cpte.totales().mTotal > platform::Currency()) {
        s.msgBox(QStringLiteral("NO PUEDE ABRIR EL CIERRE FISCAL SI TIENE UN COMPROBANTE PENDIENTE"), mb::Information,
                 QStringLiteral("ATENCION"));
        return;
    }
    const QString utilidad = platform::vb::sameText(NombreEjecutableLogico(), NombreLogicoPorDefecto)
                                 ? QStringLiteral("Quentaro.exe")
                                 : QStringLiteral("Quentaro2.exe");
    std::int32_t resultado = 0;
    ModGlobal::MenuExes(Session::actual(), QStringLiteral("Shell:") + s.gObjUtil().AgregarBarra(QCoreApplication::applicationDirPath())
                            + utilidad,
                        QString(), resultado);
    // The sales program ends in order once the utility runs: the session's
    // exit time written and its connection closed, as any other close does.
    // A utility that did not start (told by MenuExes) leaves the till open.
    if (resultado != 0)
        Form_Unload();
}

void FrmMvVentas::MnuComprobante6_Click()
{
    // Failures are passed over.
    if (!MnuComprobante6 || !MnuComprobante6->isEnabled())
        return;
    try {
        Rt_PrnFiscal::AbrirCajon(Session::actual());
    } catch (const std::exception&) {
    }
}

void FrmMvVentas::mnu_CbzaCtaCte_Click()
{
    // A program that cannot be started is told as any other suite program is.
    auto& s = Session::actual();
    DB_Dll& db = s.gDB();
    const auto valor = [](const QString& v) { return ModGlobal::CodificaValorParametro(v); };
    // The suite's parameter text; the password travels in the child's environment, never on its command line.
    const QString parametros = QStringLiteral("  ; @server=") + valor(db.gServidor) + QStringLiteral("; @dbname=")
                               + valor(db.gDBName) + QStringLiteral("; @usuario=") + valor(db.gUsuario)
                               + QStringLiteral("; @Password=") + QStringLiteral("; @ParametroAdicional=;")
                               + QStringLiteral("@FHOPERATIVA=") + valor(s.gFechaOperativa) + QStringLiteral("; ")
                               + ModGlobal::MarcadorCierre + QStringLiteral(" ; @UsuarioLogeado = ")
                               + valor(s.gUsuarioLogeado) + QStringLiteral("; @Caja=") + valor(s.gCaja)
                               + QStringLiteral(";");
    const QString ejecutable = ModGlobal::EjecutableDeSuite(ProgramaCobranzas);
    qint64 pid = 0;
    if (!ejecutable.isEmpty() && s.services.processes)
        pid = ModGlobal::IniciaProgramaConClave(*s.services.processes, ejecutable, parametros, db.gUserPassWord);
    if (pid == 0)
        avisoOpcionNoImplementada(s);
}

void FrmMvVentas::Mnu_CerrarSesion_Click() { Vendrix1_click(QStringLiteral("CERRAR")); }

void FrmMvVentas::MnuSalir_Click() { Vendrix1_click(QStringLiteral("CERRAR")); }

// Whatever the toolbar's save flag: a voucher the toolbar will not save by
// key (a received-coupon credit note) is saved through this item and the side
// button; the save's own checks and busy guard still apply.
void FrmMvVentas::MnuGrabar_Click() { Vendrix1_click(QStringLiteral("GRABAR")); }

void FrmMvVentas::TbarImp_ButtonClick(int Index)
{
    auto& s = Session::actual();
    switch (Index) {
    case 1:
        s.gObjIni().GrabarIni(platform::os::files::Qt582xbIni, s.gClaveMaquina + QStringLiteral("ImpresionVentas"),
                              FNTC(), TbarImpImprimir->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case 4:
        CambioUsuario();
        break;
    default:
        break;
    }
}

void FrmMvVentas::MuestraTarjeta()
{
    // The window owns the card choice it shows and goes when closed.
    auto eleccion = std::make_shared<Rt_Tarjetas::EleccionTarjeta>(Session::actual());
    eleccion->Cargar();
    auto* ventana = new frmTarjeta(*eleccion, this);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    connect(ventana, &QObject::destroyed, ventana, [eleccion] {});
    ventana->show();
}
