// What closes a save or the whole session: the blocked order-note notice, the
// totals form's release, the program's restart on the same session and the
// window's unload.

#include "sales/forms/frm_mv_ventas.h"

#include "common/forms/valores_formulario_form.h"
#include "common/script_runner.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "sales/venta/arranque_venta.h"
#include "session/inicio/registro_acceso.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>

bool FrmMvVentas::VerificaBloqueoPedido(const bool& mostrarAviso, QString& observaciones)
{
    auto& s = Session::actual();
    DB_Dll& db = s.gDB();
    bool bloqueada = false;
    QString condicion;
    QString valor;
    const auto texto = [this](const char* campo) {
        QLineEdit* c = caja(QLatin1String(campo));
        return c ? c->text() : QString();
    };
    // Error trap: the database layer's error box, without a routine name.
    platform::ErrorTrap(QString(), platform::TrapStyle::Report,
                        [&db](const platform::VbError& e, const QString&) { return db.TratamientoErrores(e); })
        .run({
            [&] {
                const QString id = texto("sucursal") + texto("numero") + texto("letra");
                // The boxes' texts are quoted, never pasted into the statement.
                condicion = QStringLiteral(" TC='NP' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(id)
                            + QStringLiteral("' AND CUENTA = '") + DB_Dll::SQLTexto(texto("cuenta"))
                            + QStringLiteral("'");
            },
            [&] {
                valor = s.gObjUtil()
                            .SinNulo(db.DatosTabla(QStringLiteral("V_MV_CPTE"), QStringLiteral("NP"),
                                                   QStringLiteral("Bloqueada"), QStringLiteral("TC"), 8, condicion))
                            .toText();
            },
            [&] {
                if (valor.trimmed().isEmpty())
                    return platform::Flow::Exit;
                return platform::Flow::Next;
            },
            [&] {
                if (!platform::Variant(valor).toBool())
                    return platform::Flow::Exit;
                bloqueada = true;
                return platform::Flow::Next;
            },
            [&] {
                observaciones = s.gObjUtil()
                                    .SinNulo(db.DatosTabla(QStringLiteral("V_MV_CPTE"), QStringLiteral("NP"),
                                                           QStringLiteral("Observaciones"), QStringLiteral("TC"), 8,
                                                           condicion))
                                    .toText();
            },
            [&] {
                if (!mostrarAviso)
                    return;
                s.services.dialogs->msgBox(QStringLiteral("El comprobante ha sido bloqueado porque no cumple las condiciones.")
                                               + QStringLiteral("\r\n") + QStringLiteral("Debe esperar su autorización.")
                                               + QStringLiteral("\r\n") + observaciones,
                                           platform::ui::mb::Information | platform::ui::mb::OkOnly,
                                           QStringLiteral("Aviso al Usuario"));
            },
        });
    return bloqueada;
}

void FrmMvVentas::DescargarFormTotales()
{
    // The totals form is the totals object's own window: releasing the object
    // unloads it. Every error is passed over.
    platform::ErrorTrap(QStringLiteral("DescargarFormTotales"), platform::TrapStyle::SkipStep).run({
        [&] { cpte.mTotales.reset(); },
    });
}

void FrmMvVentas::Autollamada()
{
    auto& s = Session::actual();
    qint64 pid = 0;
    platform::ErrorTrap(QStringLiteral("Autollamada"), platform::TrapStyle::SkipStep).run({
        // A transaction left open is not made permanent by a restart.
        [] { ModGlobal::CierraTransacciones(Session::actual()); },
        [&] {
            // The password reaches the new copy through a pipe it inherits, never
            // on its command line or in its environment.
            const QString clave = ModGlobal::ValorParametroSesion(s.gParametrosConexion, QStringLiteral("@Password"));
            const QString parametros = QStringLiteral(" ") + ModGlobal::ParametrosSinClave(s.gParametrosConexion)
                                       + QStringLiteral(" ;@PREVIAINSTANCIA");
            pid = ModGlobal::ReiniciaProgramaConClave(*s.services.processes, QCoreApplication::applicationFilePath(),
                                                      parametros, clave);
        },
    });
    if (pid == 0) {
        // Without a new copy this one keeps serving the cashier.
        mReiniciando = false;
        s.services.dialogs->msgBox(QStringLiteral("No se pudo reiniciar el programa; continúa en uso esta sesión."),
                                   platform::ui::mb::Exclamation | platform::ui::mb::OkOnly,
                                   QStringLiteral("Aviso al Usuario"));
        return;
    }
    mReiniciando = true;
    // This window unloads as the new process takes over, ending this session: the
    // access row gets its exit time before the process goes.
    Form_Unload();
}

void FrmMvVentas::Form_Unload()
{
    if (descargado_)
        return;
    auto& s = Session::actual();
    DB_Dll& db = s.gDB();
    bool fin = false;
    // Error trap: the database layer's error box; Abort skips the remaining steps.
    platform::ErrorTrap(QStringLiteral("Form_Unload"), platform::TrapStyle::Report,
                        [&db](const platform::VbError& e, const QString& rutina) {
                            return db.TratamientoErrores(e, std::nullopt, rutina);
                        })
        .run({
            // What was left half done is rolled back, not committed.
            [] { ModGlobal::CierraTransacciones(Session::actual()); },
            [&] { ModGlobal::GuardaParametrosFormulario(*this); },
            // The window leaves the screen (the window system is told at once)
            // before the session's end, which nobody needs to watch: closing the
            // shop file brings its statistics up to date and writes its journal
            // into it, each with a flush to disk that takes seconds on a busy one,
            // and the card server may be slow to answer.
            [&] { hide(); },
            [&] { cpte.mTotales.reset(); },
            [&] {
                if (!ventas::ArranqueVenta(*venta).desdeParametros())
                    return platform::Flow::Next;
                hide();
                return platform::Flow::Exit;
            },
            [&] {
                if (!mReiniciando)
                    SincronizaTarjetasCierre();
            },
            [&] {
                descargado_ = true;
                ModGlobal::FinalizaSesion(Session::actual());
            },
            [&] { hide(); },
            [&] { fin = true; },
        });
    if (fin && !mCerrandoVentana && s.salir)
        s.salir(0);
}

bool FrmMvVentas::HayComprobanteEnCurso() const
{
    // A line in any of the three detail grids: a code in its first column.
    for (const platform::FlexGridModel* g : {&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3})
        for (int fila = g->FixedRows(); fila < g->Rows(); ++fila)
            if (!g->TextMatrix(fila, 0).trimmed().isEmpty())
                return true;
    return false;
}

void FrmMvVentas::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4, the title bar's button) would drop
    // the voucher being entered: the cashier confirms it first.
    namespace mbCierre = platform::ui::mb;
    if (!descargado_ && HayComprobanteEnCurso()
        && Session::actual().services.dialogs->msgBox(QStringLiteral("¿Descarta el comprobante en curso?"),
                                                       mbCierre::YesNo + mbCierre::Question + mbCierre::DefaultButton2)
               != platform::ui::mr::Yes) {
        event->ignore();
        if (TxtAux1Caja && TxtAux1Caja->isVisible())
            TxtAux1Caja->setFocus();
        return;
    }
    mCerrandoVentana = true;
    Form_Unload();
    event->accept();
}
