#include "sales/forms/frm_mv_ventas.h"

#include "db/forms/frm_loginv.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/widgets/flex_grid_view.h"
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

namespace {

// The form's own error handler: the helper library's error box; Retry runs the
// step again, Ignore goes on, anything else leaves.
platform::ErrorReporter reportadorFormulario()
{
    return [](const platform::VbError& e, const QString& rutina) {
        return Session::actual().gObjUtil().TratarError(e, -1, rutina);
    };
}

} // namespace

FrmMvVentas::FrmMvVentas(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMvVentas"));
    setWindowTitle(QStringLiteral("Ventas"));

    TbarImp = addToolBar(QStringLiteral("TbarImp"));
    TbarImp->setObjectName(QStringLiteral("TbarImp"));
    CmdCambioUsuario = TbarImp->addAction(QStringLiteral("Cambiar usuario"));
    CmdCambioUsuario->setObjectName(QStringLiteral("CambioUsuario"));
    connect(CmdCambioUsuario, &QAction::triggered, this, [this] { TbarImp_ButtonClick(QStringLiteral("CambioUsuario")); });

    sbStatusBar = new platform::ui::StatusBar(
        {QStringLiteral("VERSION"), QStringLiteral("SERVER"), QStringLiteral("BASEDEDATOS"), QStringLiteral("USUARIO"),
         QStringLiteral("CAJA"), QStringLiteral("MENSAJE")},
        this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    auto* centro = new QWidget(this);
    setCentralWidget(centro);
    auto* columnas = new QVBoxLayout(centro);
    const auto grilla = [&](platform::FlexGridModel& modelo, const char* nombre, int estirar) {
        // One fixed row for the captions and no fixed column.
        modelo.setFixedCols(0);
        auto* vista = new platform::FlexGridView(modelo, centro);
        vista->setObjectName(QLatin1String(nombre));
        columnas->addWidget(vista, estirar);
        return vista;
    };
    vistaGrilla1 = grilla(MSFlexGrid1, "MSFlexGrid1", 1);
    vistaGrilla2 = grilla(MSFlexGrid2, "MSFlexGrid2", 3);
    vistaGrilla3 = grilla(MSFlexGrid3, "MSFlexGrid3", 1);
    vistaGrilla4 = grilla(MSFlexGrid4, "MSFlexGrid4", 1);
    const auto editor = [&](const char* nombre) {
        // Floats over the grids, outside the layout; hidden until a cell is edited.
        auto* caja = new QLineEdit(centro);
        caja->setObjectName(QLatin1String(nombre));
        caja->setFrame(false);
        caja->hide();
        return caja;
    };
    TxtEdit = editor("TxtEdit");
    txtEdit2 = editor("txtEdit2");
    txtEdit3 = editor("txtEdit3");
    CreaControles(centro, columnas);
    cpte.setVista(this);

    Form_Load();
}

int FrmMvVentas::TextWidth(const QString& texto) const
{
    const int dpi = logicalDpiX();
    const double twipsPorPixel = dpi > 0 ? 1440.0 / dpi : 15.0;
    return int(std::lround(QFontMetrics(font()).horizontalAdvance(texto) * twipsPorPixel));
}

void FrmMvVentas::InicializaGrids(const QString& TC)
{
    ClsCmnCptes().InicializaGrids(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, TxtEdit, txtEdit2, txtEdit3,
                                  [this](const QString& t) { return TextWidth(t); }, TC, &MSFlexGrid4);
}

QString FrmMvVentas::panel(const QString& clave) const
{
    return sbStatusBar->Exists(clave) ? sbStatusBar->Text(clave) : QString();
}

void FrmMvVentas::Form_Load()
{
    ModGlobal::MuestraDatosConexion(*sbStatusBar, QString());
}

void FrmMvVentas::DatosUsuario()
{
    auto& s = Session::actual();
    // Error trap: the form's error box.
    platform::ErrorTrap(QStringLiteral("DatosUsuario"), platform::TrapStyle::Report, reportadorFormulario())
        .run({
            [&] {
                platform::db::Recordset rs;
                QString sql = QStringLiteral("SELECT * FROM TA_Usuarios WHERE Nombre = '")
                              + DB_Dll::SQLTexto(s.gUsuarioLogeado) + QStringLiteral("'");
                s.gDB().AbrirRecordset(sql, rs);
                if (rs.State() != platform::db::ado::adStateOpen)
                    return;
                if (!rs.Eof()) {
                    const auto bit = [&](const char* campo) {
                        const platform::Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
                        return !v.isNullOrEmpty() && v.toBool();
                    };
                    const auto texto = [&](const char* campo) {
                        return rs.Fields(QString::fromLatin1(campo)).Value().toText();
                    };
                    V_ModificaPrecio = bit("V_ModificaPrecio");
                    V_CantidadNegativa = bit("V_CantidadNegativa");
                    V_Descuentos = bit("V_Descuentos");
                    V_Recargos = bit("V_Recargos");
                    V_Abrircajon = bit("V_Abrircajon");
                    IdCaja = texto("idcaja");
                    IdDeposito = texto("IdDeposito");
                    const platform::Variant recargo = rs.Fields(QStringLiteral("PorcRecargo")).Value();
                    PorcRecargo = recargo.isNullOrEmpty() ? platform::Currency() : recargo.toCurrency();
                    IDLISTA = texto("IDLISTA");
                }
                s.gDB().CierraRecordset(rs);
            },
            [&] { TbarImp->setToolTip(QStringLiteral("Usuario: ") + s.gUsuarioLogeado); },
        });
}

void FrmMvVentas::TbarImp_ButtonClick(const QString& clave)
{
    if (clave.compare(QStringLiteral("CambioUsuario"), Qt::CaseInsensitive) == 0)
        CambioUsuario();
}

void FrmMvVentas::CambioUsuario()
{
    auto& s = Session::actual();
    Frm_LoginV login;
    s.services.dialogs->showModal(login, QStringLiteral("Frm_LoginV"));
    if (!login.OK)
        return;
    // Error trap: the form's error box.
    platform::ErrorTrap(QStringLiteral("CambioUsuario"), platform::TrapStyle::Report, reportadorFormulario())
        .run({
            [&] {
                DB_Dll& db = s.gDB();
                const QString servidor = db.gServidor;
                const QString base = db.gDBName;
                if (db.gCnn.State() != platform::db::ado::adStateClosed)
                    db.gCnn.Close();
                db.gOpenFlag = false;
                QString cadena;
                ModGlobal::IniciaConexion(false, ModGlobal::ArmaParametrosConexion(servidor, base, login.Usuario,
                                                                                   login.Clave),
                                          cadena, 3);
                s.gParametrosConexion = ModGlobal::ArmaParametrosConexion(
                    s.gDB().gServidor, s.gDB().gDBName, s.gDB().gUsuario, s.gDB().gUserPassWord,
                    s.gParametroAdicional, s.gCaja);
            },
            [&] {
                sbStatusBar->setText(QStringLiteral("SERVER"), QString());
                ModGlobal::MuestraDatosConexion(*sbStatusBar, QString());
            },
            [&] { DatosUsuario(); },
        });
}

void FrmMvVentas::Autollamada()
{
    auto& s = Session::actual();
    // The password travels in the started program's environment, never on its command line.
    const QString clave = ModGlobal::ValorParametroSesion(s.gParametrosConexion, QStringLiteral("@Password"));
    const QString parametros = QStringLiteral(" ") + ModGlobal::ParametrosSinClave(s.gParametrosConexion)
                               + QStringLiteral(" ;@PREVIAINSTANCIA");
    ModGlobal::IniciaProgramaConClave(*s.services.processes, QCoreApplication::applicationFilePath(), parametros,
                                      clave);
    // This window unloads as the new process takes over, ending this session: the
    // access row gets its exit time before the process goes.
    Form_Unload();
    if (s.salir)
        s.salir(0);
}

void FrmMvVentas::Form_Unload()
{
    if (descargado_)
        return;
    descargado_ = true;
    // Error trap: the form's error box.
    platform::ErrorTrap(QStringLiteral("Form_Unload"), platform::TrapStyle::Report, reportadorFormulario())
        .run({
            [] { ModGlobal::FinalizaSesion(); },
        });
}

void FrmMvVentas::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}
