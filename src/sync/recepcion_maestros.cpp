/*
 * Runs one master-data load from end to end: it empties the reception folder, writes the batch and
 * its scripts there, has them run, then reports to the central server and registers each table
 * whose file arrived. Both public load methods lead to carga, which differs only in where the
 * archive comes from. Its early exits store their reason in ultimoError_, through small helpers
 * that wrap steps in an error trap. Order matters: the secondary database has to be connected
 * before the FTP keys are read, and the scripts have to be on disk before EjecutarYEsperar runs
 * the batch.
 */
#include "sync/recepcion_maestros.h"

#include "lookup/archivos.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/session_state.h"
#include "sync/archivos_recepcion.h"
#include "sync/batch_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ModBackup {

namespace {

// The launcher's own text wins; the fixed one stands in when it is empty, so the operator is not
// shown a blank box.
QString textoErrorArranque(platform::ProcessLauncher::RunResult const& r)
{
    if (!r.errorText.isEmpty())
        return r.errorText;
    return QStringLiteral("Error desconocido");
}

} // namespace

// EsBatchGenerado picks the path: a generated batch is interpreted by BatchRunner, any other
// command starts as a program. MensajeError is written only on failure, so after true it still
// holds whatever the caller passed in.
bool EjecutarYEsperar(Session& sesion, const QString& Comando, QString& MensajeError, const QString& ClaveFtp)
{
    if (sincro::BatchRunner::EsBatchGenerado(Comando)) {
        if (!QFileInfo(platform::os::WinPath(Comando)).isFile()) {
            MensajeError = QStringLiteral("Archivo no encontrado");
            return false;
        }
        // The runner gets the shop database's open connection and, before run, the password. A
        // batch without an FTP step can pass ClaveFtp empty, which is its default.
        sincro::BatchRunner runner(sesion.gDB().gCnn);
        runner.claveFtp(ClaveFtp);
        const sincro::BatchRunner::Resultado r = runner.run(Comando);
        if (r.resultado.rechazado()) {
            MensajeError = r.resultado.mensaje();
            return false;
        }
        return true;
    }
    // The process service is a pointer that may be null; a session without one gets an error text
    // here instead of a null dereference below.
    if (!sesion.services.processes) {
        MensajeError = QStringLiteral("Error desconocido");
        return false;
    }
    // Comando is taken whole as one path and started with an empty argument list. Text such as
    // "prog.exe /x" would be looked up as a single file name and end as "Archivo no encontrado".
    const QString programa = platform::os::WinPath(Comando);
    if (!QFileInfo(programa).exists()) {
        MensajeError = QStringLiteral("Archivo no encontrado");
        return false;
    }
    // On this path only r.started decides the result: true means the program started and the wait
    // ended.
    const auto r = sesion.services.processes->runAndWait(programa, {});
    if (!r.started) {
        MensajeError = textoErrorArranque(r);
        return false;
    }
    return true;
}

} // namespace ModBackup

namespace sincro {

namespace {

const QString TituloAvisoRecepcion = QStringLiteral("Aviso al Operador");
// The number of the error a folder or file of the reception gives: "Path/File access error".
constexpr std::int32_t ErrorArchivoRecepcion = 75;

// The sixteen foreign keys on the reloaded tables, dropped before the load.
const QStringList& clavesForaneasRecepcion()
{
    // Built on the first call and shared by later loads. While one of these keys exists, SQL
    // Server refuses to drop or truncate the table the key points to.
    static const QStringList claves = {
        QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad"),
        QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_TA_Unidad1"),
        QStringLiteral("ALTER TABLE V_MA_INSUMOS DROP CONSTRAINT FK_V_MA_INSUMOS_V_TA_Unidad"),
        QStringLiteral("ALTER TABLE V_MV_CpteInsumos DROP CONSTRAINT FK_V_MV_CpteInsumos_V_TA_Unidad"),
        QStringLiteral("ALTER TABLE V_MV_Stock DROP CONSTRAINT FK_V_MV_Stock_V_TA_Unidad"),
        QStringLiteral("ALTER TABLE V_MV_STOCKHIS DROP CONSTRAINT FK_V_MV_STOCKHIS_V_TA_Unidad"),
        QStringLiteral("ALTER TABLE V_MA_Precios DROP CONSTRAINT FK_V_MA_Precios_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MA_ArtCatRel DROP CONSTRAINT FK_V_MA_ArtCatRel_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MA_INSUMOS DROP CONSTRAINT FK_V_MA_INSUMOS_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MA_INSUMOS DROP CONSTRAINT FK_V_MA_INSUMOS_V_MA_ARTICULOS1"),
        QStringLiteral("ALTER TABLE V_MA_Precios_Borrador DROP CONSTRAINT FK_V_MA_Precios_Borrador_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MV_CpteInsumos DROP CONSTRAINT FK_V_MV_CpteInsumos_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MV_Stock DROP CONSTRAINT FK_V_MV_Stock_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE V_MV_STOCKHIS DROP CONSTRAINT FK_V_MV_STOCKHIS_V_MA_ARTICULOS"),
        QStringLiteral("ALTER TABLE MV_ASIENTOS DROP CONSTRAINT FK_MV_ASIENTOS_V_TA_UnidadNegocio"),
    };
    return claves;
}

// The result keeps the Windows form with backslashes. The Qt file calls here take such paths
// through WinPath first, while EscribeLineas and EjecutarYEsperar are handed them as they are.
QString rutaRecepcion(const QString& nombre)
{
    return CarpetaRecepcion + QLatin1Char('\\') + nombre;
}

// A missing file is no error, and the result of the removal is not returned. For the table files,
// the checked removal of their whole folder in carga is what stops a load that could not clear
// them.
void borraSiExisteRecepcion(const QString& rutaWindows)
{
    const QString ruta = platform::os::WinPath(rutaWindows);
    if (ModGlobal::ExisteArchivo(ruta) || QFileInfo(ruta).isFile())
        QFile::remove(ruta);
}

} // namespace

// With "3" in TPV_SUCURSAL and a database named Tienda the route is "3-Tienda".
QString RutaTerminal(Session& sesion)
{
    return ModGlobal::Cfg(sesion, QStringLiteral("TPV_SUCURSAL")) + QLatin1Char('-') + sesion.gDB().gDBName;
}

// The ".." test looks anywhere in the text, so "a..b" is refused as well as "..", while "SUC-1"
// passes. Line breaks matter because each line of the FTP script is a command of its own.
bool SirveComoCarpetaFtp(const QString& texto)
{
    return !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('/'))
        && !texto.contains(QLatin1Char('\\')) && !texto.contains(QStringLiteral(".."));
}

// Errors are thrown, not shown: carga calls this inside lectura, whose trap turns them into the
// library's box with its choice to retry.
void RecepcionMaestros::DatosVersionSQL(Session& sesion, QString& SqlVersion, QString& SqlEdition, QString& SqlMachinName)
{
    QString sql = QStringLiteral("SELECT SERVERPROPERTY('productversion') as productversion, ")
                  + QStringLiteral(" SERVERPROPERTY ('productlevel') as productlevel, ")
                  + QStringLiteral(" SERVERPROPERTY ('edition') as edition, ")
                  + QStringLiteral(" SERVERPROPERTY('MachineName') as MachineName");
    platform::db::Recordset rs;
    sesion.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    // A read the database layer could not open is an error of the caller's, never a
    // version left as it was.
    if (rs.State() != platform::db::ado::adStateOpen)
        throw platform::VbError(platform::db::hr::ObjectClosed,
                                QStringLiteral("No se permite realizar la operación si el objeto está cerrado."),
                                QStringLiteral("DatosVersionSQL"));
    // Both flags true at once is how a recordset says that it has no rows.
    if (rs.Bof() && rs.Eof())
        return;
    SqlVersion = rs.Fields(QStringLiteral("productversion")).Value().toString();
    SqlEdition = rs.Fields(QStringLiteral("edition")).Value().toString();
    SqlMachinName = rs.Fields(QStringLiteral("MachineName")).Value().toString();
}

bool RecepcionMaestros::InsertarMaestros(QString& Pc, std::int16_t& id, QString& IdCliente)
{
    return carga(Pc, id, IdCliente, false);
}

// porRuta overrides DesdeArchivo, so an archive picked from disk is ignored here even if the flag
// is still set.
bool RecepcionMaestros::InsertarMaestros2(QString& Pc, std::int16_t& id, QString& IdCliente)
{
    return carga(Pc, id, IdCliente, true);
}

// Until the batch has run, a failed step ends the load with false. Afterwards the tables are
// already reloaded: a missing central connection still ends it, but an error from
// sp_ActualizaControl only turns the result false and registration goes on.
bool RecepcionMaestros::carga(QString& Pc, std::int16_t& id, QString& IdCliente, bool porRuta)
{
    // Cleared first so that a load that returns true leaves it empty, with no reason remaining
    // from an earlier one.
    ultimoError_.clear();
    const bool desdeArchivo = DesdeArchivo && !porRuta;
    // Returns false so that a failed check can store the reason, show it and leave carga in one
    // return statement.
    auto aviso = [&](const QString& texto) {
        ultimoError_ = texto;
        sesion_.msgBox(texto, platform::ui::mb::Critical, TituloAvisoRecepcion);
        return false;
    };
    // The client code and the route become folders of the FTP server: a line break
    // would add a command to the script, a separator or ".." another folder.
    if (!desdeArchivo && !SirveComoCarpetaFtp(IdCliente))
        return aviso(QStringLiteral("El código de cliente \"%1\" no puede usarse como carpeta del servidor FTP.").arg(IdCliente));
    // Pc names a folder only on the route load. Otherwise it goes just into the text of the SQL
    // call, so it is not tested here.
    if (porRuta && !SirveComoCarpetaFtp(Pc))
        return aviso(QStringLiteral("La ruta \"%1\" no puede usarse como carpeta del servidor FTP.").arg(Pc));

    // A folder or file step that fails goes to the library's error box offering Retry
    // and Cancel, never Ignore: stale table files, a script written in part or a
    // batch that did not run must never be taken as done.
    const platform::ErrorTrap trampaArchivos(
        QStringLiteral("InsertarMaestros"), platform::TrapStyle::RetryOrLeave,
        [this](const platform::VbError& e, const QString&) {
            return sesion_.gObjUtil().TratarError(e, platform::ui::mb::RetryCancel + platform::ui::mb::Critical);
        });
    // Turns a step that answers false into a raised error, since the trap reacts to errors and not
    // to return values. Retry runs the whole step again, so a step passed here must be able to
    // start over after a partial attempt.
    auto reintenta = [&](const std::function<bool()>& paso, const QString& mensaje) {
        const platform::TrapResult r = trampaArchivos.run({[&] {
            if (!paso())
                throw platform::VbError(ErrorArchivoRecepcion, mensaje, QStringLiteral("InsertarMaestros"));
        }});
        if (r.leftOnError)
            ultimoError_ = mensaje;
        return !r.leftOnError;
    };
    // A reader that raises goes to the library's error box: Retry runs it again, Ignore
    // goes on, anything else ends the load.
    const platform::ErrorTrap trampaLecturas(QStringLiteral("InsertarMaestros"), platform::TrapStyle::Report,
                                             [this](const platform::VbError& e, const QString&) {
                                                 return sesion_.gObjUtil().TratarError(e);
                                             });
    // After Ignore this returns true although the step was cut short, so variables it had not yet
    // filled keep their earlier values.
    auto lectura = [&](const std::function<void()>& paso) {
        const platform::TrapResult r = trampaLecturas.run({[&] { paso(); }});
        if (r.leftOnError)
            ultimoError_ = r.lastError->Description();
        return !r.leftOnError;
    };

    // Declared outside the step because the batch and the FTP script need them later.
    // ftpClaveIlegible holds the message to show when the password could not be read and stays
    // empty otherwise.
    QString ftpServidor, ftpUsuario, ftpClave, ftpClaveIlegible;
    if (!lectura([&] {
            ModGlobal::ConectaBaseSecundaria(sesion_);
            // Without the secondary database there are no FTP keys: the FTP step says so.
            if (sesion_.gDBSecundaria().gCnn.State() != platform::db::ado::adStateOpen)
                return;
            ftpServidor = ModGlobal::CfgKQ(sesion_, QStringLiteral("FTP_SERVER"));
            ftpUsuario = ModGlobal::CfgKQ(sesion_, QStringLiteral("FTP_USER"));
            // Kept in the form every till of the shop reads.
            ftpClave = ModGlobal::CfgClave(sesion_, QStringLiteral("FTP_PASS"), true, ftpClaveIlegible);
        }))
        return false;
    // Never an empty password in place of one this till cannot read.
    if (!desdeArchivo && !ftpClaveIlegible.isEmpty())
        return aviso(ftpClaveIlegible);

    // carpeta already ends in a backslash, so names are joined straight to it; carpetaTablas gets
    // its separator where it is used.
    const QString carpeta = CarpetaRecepcion + QLatin1Char('\\');
    const QString carpetaTablas = carpeta + CarpetaTablas;
    const QString batch = rutaRecepcion(QStringLiteral("Descargar.cmd"));
    const QString comandos = rutaRecepcion(QStringLiteral("Comandos.txt"));

    // What an earlier load left, but its logs.
    for (const TablaRegistrada& t : TablasARegistrar())
        borraSiExisteRecepcion(carpetaTablas + QLatin1Char('\\') + t.archivo);
    for (const QString& n : {QStringLiteral("TABLAS.RAR"), QStringLiteral("Comandos.TXT"), QStringLiteral("Insertar.sql"),
                             QStringLiteral("Descargar.cmd")})
        borraSiExisteRecepcion(rutaRecepcion(n));
    // A folder that does not exist counts as done. This removal has to succeed because, after the
    // batch, finding a file in this folder is what marks its table as received: an old file left
    // here would be registered as new.
    if (!reintenta(
            [&] {
                const QString t = platform::os::WinPath(carpetaTablas);
                return !QFileInfo(t).isDir() || QDir(t).removeRecursively();
            },
            QStringLiteral("No se pudo borrar la carpeta %1.").arg(carpetaTablas)))
        return false;
    // mkpath also answers true when the folder is already there, so the usual case passes straight
    // through.
    if (!reintenta([&] { return QDir().mkpath(platform::os::WinPath(CarpetaRecepcion)); },
                   QStringLiteral("No se pudo crear la carpeta %1.").arg(CarpetaRecepcion)))
        return false;

    QString version, edicion, maquina, versionCfg;
    if (!lectura([&] {
            DatosVersionSQL(sesion_, version, edicion, maquina);
            versionCfg = ModGlobal::Cfg(sesion_, QStringLiteral("VersionSQL"));
        }))
        return false;
    // A non-blank VersionSQL setting wins over what the server answered, and HerramientaConsulta
    // then chooses by it. A blank one, even if made of spaces, leaves the server's answer in
    // place.
    if (!versionCfg.trimmed().isEmpty())
        version = versionCfg;

    DatosBatch datos;
    if (desdeArchivo)
        datos.archivoElegido = ArchivoElegido;
    datos.herramienta = HerramientaConsulta(version);
    datos.servidor = sesion_.gDB().gServidor;
    datos.baseDatos = sesion_.gDB().gDBName;
    // Taken once, outside the retried step, so a second attempt at writing the batch carries the
    // same stamp.
    datos.sello = SelloCorrida(sesion_.ahora());
    if (!reintenta([&] { return EscribeLineas(batch, LineasDescargar(datos)); },
                   QStringLiteral("No se pudo escribir el archivo %1.").arg(batch)))
        return false;

    if (!desdeArchivo) {
        // The script names the server and the user, never the password (the runner takes it
        // in memory); still readable by this user only, and gone after the run.
        const QString ruta = platform::os::WinPath(comandos);
        if (!reintenta(
                [&] {
                    // The file is first created empty, then limited to its owner, and only then
                    // filled. Writing the lines before setPermissions would leave them readable
                    // for a moment under the default permissions.
                    QFile f(ruta);
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        return false;
                    f.close();
                    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                           && EscribeLineas(comandos, LineasComandos(ftpServidor, ftpUsuario, IdCliente,
                                                                     porRuta ? std::optional<QString>(Pc) : std::nullopt));
                },
                QStringLiteral("No se pudo escribir el archivo %1.").arg(comandos)))
            return false;
    }

    // Keys already gone fail without a word.
    for (const QString& s : clavesForaneasRecepcion())
        sesion_.gDB().gCnn.Execute(s);

    const QString script = rutaRecepcion(QStringLiteral("Insertar.sql"));
    if (!reintenta([&] { return EscribeLineas(script, LineasInsertar(sesion_.gDB().gDBName)); },
                   QStringLiteral("No se pudo escribir el archivo %1.").arg(script)))
        return false;

    QString mensaje;
    const bool corrio = ModBackup::EjecutarYEsperar(sesion_, carpeta + QStringLiteral("Descargar.cmd"), mensaje, ftpClave);
    // Done before the result is looked at, so the script goes away after a failed run too.
    borraSiExisteRecepcion(comandos);
    if (!corrio)
        return aviso(mensaje);

    // The central server's keys live on the secondary database: without it the central
    // server cannot be reached (and reading them would be taken for a lost connection).
    const bool conexionRemota = sesion_.gDBSecundaria().gCnn.State() == platform::db::ado::adStateOpen
                                && ModGlobal::ConectaBaseRemota(sesion_, sesion_.gServidorRemoto, sesion_.gBaseRemota,
                                                             sesion_.gUsuarioRemoto, sesion_.gPasswordRemota, {}, {});
    // The batch has already reloaded the tables by now. False here means that the central server
    // was not told, not that the load was undone.
    if (!conexionRemota) {
        ultimoError_ = QStringLiteral("No se pudo conectar con el servidor central.");
        return false;
    }

    // Starts true because an archive picked from disk has no pending transmission to mark, and
    // such a load must still end well.
    bool marcada = true;
    if (!desdeArchivo) {
        DB_Dll& remota = sesion_.gDBRemota();
        // Success is judged by the error count after Execute, so an error remaining from the
        // connection would pass for a failure of this call.
        remota.gCnn.errors().Clear();
        // For client C1, id 7 and route R2 the text is: exec sp_ActualizaControl
        // 'C1','TABLAS.RAR',7,'R2',0,'','',0,'M'. The quotes are written here, around what
        // SQLTexto returns.
        const QString sql = QStringLiteral("exec sp_ActualizaControl '") + DB_Dll::SQLTexto(IdCliente)
                            + QStringLiteral("','TABLAS.RAR',") + QString::number(id) + QStringLiteral(",'")
                            + DB_Dll::SQLTexto(Pc) + QStringLiteral("',0,'','',0,'M'");
        remota.gCnn.Execute(sql);
        if (remota.gCnn.errors().Count() > 0) {
            marcada = false;
            ultimoError_ = remota.gCnn.errors().Item(0).Description;
            sesion_.msgBox(ultimoError_, platform::ui::mb::Critical, TituloAvisoRecepcion);
        }
    }

    // Passed by reference to each registration, like IdCliente, so a rewrite made for one table
    // reaches the next. tabla and etiqueta are made anew on each turn.
    QString codigoTpv = ModGlobal::Cfg(sesion_, QStringLiteral("TPV_CODIGO"));
    int fila = 0;
    const QString rutaTablas = platform::os::WinPath(carpetaTablas);
    for (const TablaRegistrada& t : TablasARegistrar()) {
        // A table without a file was not in the archive and takes no row number. If the third of
        // four is missing, the others get rows 0, 1 and 2.
        if (!QFileInfo(platform::os::findInFolder(rutaTablas, t.archivo)).isFile())
            continue;
        QString tabla = t.tabla;
        // A default label; the registration replaces it for tables that EtiquetaTabla knows.
        QString etiqueta = QStringLiteral("E");
        // The callback is optional, and calling an empty std::function would throw. The fixed
        // values are Transmision 0, GrabarLocal false, Mostrar true and Idsincro 0.
        if (RegistrarTransmision)
            RegistrarTransmision(IdCliente, codigoTpv, tabla, etiqueta, 0, false, conexionRemota, fila, true, 0);
        ++fila;
    }
    if (TituloProgreso)
        TituloProgreso(QStringLiteral("Recepción Finalizada"));
    return marcada;
}

} // namespace sincro
