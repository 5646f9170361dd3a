// Opening, reopening and reconnecting the instance's connection.

#include "db/db_dll.h"

#include "db/pasos_esquema.h"
#include "db/registro_ansi.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/dialogo_archivo.h"
#include "platform/db/connection_string.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace vb = platform::vb;
namespace ado = platform::db::ado;
namespace hr = platform::db::hr;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// Opens the instance's connection gCnn to a server database or an Access file, checks that the
// database fits the program, and reconnects after a loss. The login fields and gConnString say
// what to open, and gOpenFlag carries the outcome of the server paths. Each open runs as a list of
// steps inside an ErrorTrap. The trap's handler repairs the shared state and then answers Retry to
// repeat the failed step, Ignore to pass over it or 0 to end the call. Forms, dialogs and the
// process name come from entorno_, whose hooks may be absent.
DB_Dll::DB_Dll(std::shared_ptr<Entorno> entorno) : entorno_(std::move(entorno))
{
    // The other members dereference entorno_ without testing it, so a null argument becomes an
    // empty environment and the pointer is never null.
    if (!entorno_)
        entorno_ = std::make_shared<Entorno>();
}

DB_Dll::~DB_Dll() = default;

void DB_Dll::setEntorno(std::shared_ptr<Entorno> entorno)
{
    // A null argument drops the earlier hooks and leaves an empty environment, which keeps the
    // constructor's rule.
    entorno_ = entorno ? std::move(entorno) : std::make_shared<Entorno>();
}

DB_Dll& DB_Dll::principal()
{
    // Without the hook an instance is its own principal, so it passes the first test of
    // esConexionDeLaTienda.
    return entorno_->principal ? entorno_->principal() : *this;
}

// Borrowed pointer, null when the environment has no dialog service: callers test it before use.
platform::ui::DialogService* DB_Dll::dialogs() const { return entorno_->dialogs.get(); }

// Has to run before gCnn.Open, because the notice belongs to the work done during that open. The
// stored callback captures this, so it must not be called after the instance is gone.
void DB_Dll::preparaAvisoMantenimiento()
{
    // The first open of a grown shop brings its statistics up to date (a second or
    // so): the operator sees a notice meanwhile, not a frozen screen.
    gCnn.setMaintenanceNotice([this](int hechas, int total) {
        // The service is looked up at each notice, so one set later through setEntorno is the one
        // used.
        if (auto* d = dialogs())
            d->progressNotice(QStringLiteral("Preparando la base de datos para consultas rápidas..."), hechas, total);
    });
}

// A box that cannot be shown answers 0, like a failed box of the original.
int DB_Dll::msgBox(const QString& text, int style, const QString& title) const
{
    auto* d = dialogs();
    return d ? d->msgBox(text, style, title) : 0;
}

QString DB_Dll::nombreProceso() const
{
    if (!entorno_->nombreProceso.isEmpty())
        return entorno_->nombreProceso;
    // Only the last suffix is dropped: an executable "caja.v2.exe" gives "caja.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Builds the string from the current login fields and stores nothing. Callers assign it to
// gConnString themselves, and must do so again after changing a field.
QString DB_Dll::armaConnString() const
{
    const auto q = &platform::db::ConnectionString::quoteValue;
    // A '#' in the server name marks Oracle. The server itself is not written then: with gServidor
    // "SRV#" and gDBName "VENTAS" the data source is VENTAS. The provider name carries the word
    // that nombraOracle later looks for.
    if (gServidor.contains(u'#'))
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + q(gDBName) + QStringLiteral(";User Id=")
               + q(gUsuario) + QStringLiteral(";Password=") + q(gUserPassWord) + QStringLiteral(";");
    // gExtended goes in last and unquoted, so it has to consist of whole key=value pairs.
    return QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";") + QStringLiteral("Server=") + q(gServidor)
           + QStringLiteral(";") + QStringLiteral("Database =") + q(gDBName) + QStringLiteral(";")
           + QStringLiteral("UId=") + q(gUsuario) + QStringLiteral(";") + QStringLiteral("Pwd=") + q(gUserPassWord)
           + QStringLiteral(";") + gExtended;
}

// The connection form: false when the operator cancelled it.
bool DB_Dll::pedirParametros()
{
    DatosAcceso actuales{gDBName, gServidor, gUsuario, gUserPassWord, 0};
    // A missing form hook counts as a cancelled form.
    const std::optional<DatosAcceso> r =
        entorno_->pedirParametros ? entorno_->pedirParametros(actuales) : std::nullopt;
    if (!r) {
        // Callers leave at once on false, so the flag is settled here. The login fields keep their
        // earlier values.
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = r->gDBName;
    gServidor = r->gServidor;
    gUsuario = r->gUsuario;
    gUserPassWord = r->gUserPassWord;
    // A platform above 0 means Oracle. The mark that armaConnString tests is added once: "SRV"
    // becomes "SRV#", and "SRV#" stays as it is.
    if (r->plataforma > 0) {
        gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
        if (!gServidor.contains(u'#'))
            gServidor += u'#';
    } else {
        gProveedor = principal().pSQLOLEDB();
    }
    return true;
}

// The order of the steps matters: the string is settled first, an embedded file is checked before
// it is opened, and the schema steps are read once the connection exists. A step that refuses sets
// gOpenFlag to false before it answers Exit, while the exits of the administrator steps leave it
// true. Callers therefore read the result from gOpenFlag.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    // Lives outside the handler so that it lasts across retries. A second ObjectOpen in the same
    // call is reported instead of closing and repeating without end.
    bool cerroUnaVez = false;
    const QString CR = QStringLiteral("\r");
    const QString CRLF = QStringLiteral("\r\n");

    // Error trap: an already open connection is closed once and the step repeated; otherwise the
    // provider's error is offered for a retry with new parameters (MuestraError) or ends the call.
    const auto reportar = [&](const VbError& e, const QString&) -> int {
        if (e.Number() == hr::ObjectOpen && !cerroUnaVez) {
            cerroUnaVez = true;
            // A failure of this Close is dropped, since the repeated step shows whether the
            // connection can be used.
            try {
                gCnn.Close();
            } catch (const VbError&) {
            }
            return mr::Retry;
        }
        // The silent mode ends here, before any box, and gOpenFlag is the only sign of the
        // failure.
        if (!MuestraError) {
            gOpenFlag = false;
            return 0;
        }
        // The provider's own errors carry the state and native code that e lacks. When the
        // collection is empty, the plain box further down shows e instead.
        const auto& errores = gCnn.errors();
        if (errores.Count() > 0) {
            const platform::db::DbError& p = errores.Item(0);
            DB_Dll& g = principal();
            const QString texto =
                QStringLiteral(" Estado de Sql: ") + p.SQLState + CR + QStringLiteral("Numero de Error: ")
                + QString::number(p.Number) + CR + QStringLiteral("Descripcion: ") + p.Description + CR
                + QStringLiteral("Codigo Nativo: ") + QString::number(p.NativeError) + CR + CRLF
                + QStringLiteral("Nombre de Proceso: ") + nombreProceso() + CR + CRLF + CRLF
                + QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + CRLF
                + QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
                                 "instancia, por ejemplo : ")
                + g.gServidor + QStringLiteral("\\ROZUVEZ") + CRLF
                + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + g.gUsuario
                + QStringLiteral(" existe") + CRLF + CRLF + CRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
            const int r = msgBox(db::ocultaClaves(texto), mb::YesNo + mb::Critical,
                                 QStringLiteral(" Error de Conexion a Base de Datos"));
            // msgBox answers 0 without a dialog service, which is not Yes, so a run without
            // dialogs ends here instead of retrying.
            if (r == mr::Yes) {
                // Old errors are removed so that Item(0) belongs to the next attempt if that one
                // fails too.
                gCnn.errors().Clear();
                if (!pedirParametros())
                    return 0;
                // Retry repeats only the failed step, not the one that built the string, so the
                // new parameters have to reach gConnString here.
                gConnString = armaConnString();
                return mr::Retry;
            }
            gOpenFlag = false;
            return 0;
        }
        msgBox(db::ocultaClaves(e.Description()), mb::OkOnly);
        // The failure may come from a step after the open, so the flag follows the real state of
        // the connection.
        gOpenFlag = gCnn.State() == ado::adStateOpen;
        return 0;
    };

    ErrorTrap(QStringLiteral("OpenServerADODB"), TrapStyle::Report, reportar)
        .run({
            [&] {
                // Set ahead of the open: the handler and the checking steps turn it to false when
                // something stops the call.
                gOpenFlag = true;
                if (vb::sameText(gProveedor, QString()))
                    gProveedor = QStringLiteral("SQLOLEDB");
                // A blank ConnString means the login fields are used. A given one is taken as it
                // is, and the fields are not updated from it.
                if (vb::Trim(ConnString).isEmpty())
                    gConnString = armaConnString();
                else
                    gConnString = ConnString;
            },
            [&] {
                if (!PideParametrosSQL)
                    return Flow::Next;
                // pedirParametros has already set gOpenFlag to false when it was cancelled.
                if (!pedirParametros())
                    return Flow::Exit;
                // The form may have changed the server, user or platform, so the string is built
                // again and replaces even one passed by the caller.
                gConnString = armaConnString();
                return Flow::Next;
            },
            [&] { gCnn.setCursorLocation(lCursor); },
            [&] { return actualizaArchivoEmbebido() ? Flow::Next : Flow::Exit; },
            [&] { abreConexion(gConnString, QString(), QString()); },
            [&] { return revisaPasosDeLaBase() ? Flow::Next : Flow::Exit; },
            [&] {
                // Without the check the user counts as administrator and the remaining steps are
                // skipped.
                if (!ValidaAdmin) {
                    gEsAdmin = true;
                    return Flow::Exit;
                }
                // With no database name there is nowhere to look the user up: gEsAdmin keeps its
                // earlier value and the connection stays open.
                if (vb::Trim(gDBName).isEmpty())
                    return Flow::Exit;
                gCnn.setDefaultDatabase(gDBName);
                return Flow::Next;
            },
            [&] {
                // Without the users table gEsAdmin also keeps its earlier value.
                if (!principal().ExisteTablaDB(QStringLiteral("TA_USUARIOS")))
                    return;
                if (!MuestraError) {
                    gEsAdmin = true;
                    return;
                }
                // Reads the Administrador column of the row whose nombre is gUsuario.
                const platform::Variant admin = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario,
                                                           QStringLiteral("Administrador"), QStringLiteral("nombre"));
                // Only the number 1 grants the right: "1" gives true, "0" and an empty text give
                // false.
                gEsAdmin = vb::Val(admin.toText()) == 1;
            },
        });
}

// Limits the schema checks to the principal instance on a connection that is not Oracle. It reads
// gConnString, so that must be set beforehand.
bool DB_Dll::esConexionDeLaTienda()
{
    return &principal() == this && !nombraOracle(gConnString);
}

namespace {

// Why the embedded file `archivo` cannot be written, empty when it can: the
// engine writes the file itself and, beside it in its folder, the journal it
// creates at each write.
QString motivoSoloLectura(const QString& archivo)
{
    const QFileInfo info(archivo);
    if (!info.isWritable())
        return QStringLiteral("el archivo es de solo lectura");
    const QFileInfo carpeta(info.absolutePath());
    if (!carpeta.isWritable())
        return QStringLiteral("su carpeta %1 es de solo lectura").arg(QDir::toNativeSeparators(carpeta.filePath()));
    return {};
}

} // namespace

// True lets OpenServerADODB go on to the open, also when there is nothing to update. False means
// the operator has been told and gOpenFlag is already false.
bool DB_Dll::actualizaArchivoEmbebido()
{
    if (!esConexionDeLaTienda())
        return true;
    const auto cadena = platform::db::ConnectionString::parse(gConnString);
    if (!cadena.isEmbedded())
        return true;
    const QString archivo = cadena.embeddedFile(cadena.database());
    // A missing file is left to the open, which reports it through the usual handler.
    if (!QFileInfo::exists(archivo))
        return true;
    // A shop file the program cannot write would open and then fail at every
    // line the cashier types (or be refused as a lost connection): the owner is
    // told here, once, and no sale starts on it.
    if (const QString motivo = motivoSoloLectura(archivo); !motivo.isEmpty()) {
        msgBox(QStringLiteral("No se puede trabajar con la base de datos %1: %2. El programa graba en ella cada "
                              "venta; dé permiso de escritura al usuario que usa el programa y vuelva a ingresar.")
                   .arg(QDir::toNativeSeparators(archivo), motivo),
               mb::Critical + mb::OkOnly, QStringLiteral("Base de datos"));
        gOpenFlag = false;
        return false;
    }
    auto* d = dialogs();
    // Set only after d was tested, so it also guarantees that d is not null when the notice is
    // ended below.
    bool avisado = false;
    const auto r = db::ActualizaArchivoEsquema(archivo, [&](int hechos, int total) {
        if (!d)
            return;
        avisado = true;
        d->progressNotice(QStringLiteral("Actualizando la base de datos..."), hechos, total);
    });
    if (avisado)
        d->progressNotice(QString(), -1, 0);
    using Estado = db::ActualizacionEsquema::Estado;
    // Only a newer schema or a failed update stops the open; the other states go on.
    if (r.estado != Estado::MasNueva && r.estado != Estado::Falla)
        return true;
    msgBox(r.mensaje, mb::Critical + mb::OkOnly, QStringLiteral("Base de datos"));
    gOpenFlag = false;
    return false;
}

// Server counterpart of actualizaArchivoEmbebido, run after the open because it queries the
// database. Unknown steps stop the call, while missing ones only warn.
bool DB_Dll::revisaPasosDeLaBase()
{
    // The local tests come first, so the catalogue is read only for a server database of the shop.
    // One without TA_CONFIGURACION is not checked.
    if (!esConexionDeLaTienda() || platform::db::ConnectionString::parse(gConnString).isEmbedded()
        || !ExisteTablaDB(QStringLiteral("TA_CONFIGURACION")))
        return true;
    // A newer build may have changed what this program reads and writes (a
    // view, a column's meaning): no sale starts on it.
    if (const QStringList otros = db::PasosDesconocidos(*this); !otros.isEmpty()) {
        // Closed before the box appears, so no connection stays open while it waits for an answer.
        gCnn.Close();
        gOpenFlag = false;
        msgBox(db::MensajeBaseMasNueva(gDBName, otros), mb::Critical + mb::OkOnly, QStringLiteral("Base de datos"));
        return false;
    }
    const QStringList faltan = db::PasosQueFaltan(*this);
    if (faltan.isEmpty())
        return true;
    msgBox(QStringLiteral("A la base de datos %1 le faltan pasos del esquema que esta versión del programa usa: %2.\r\n"
                          "Ejecute en el servidor el script actualiza_sqlserver.sql que acompaña al programa "
                          "(vea el README); hasta entonces las ventas no se podrán grabar.")
               .arg(gDBName, faltan.join(QStringLiteral(", "))),
           mb::Critical + mb::OkOnly, QStringLiteral("Base de datos"));
    // The operator may go on with missing steps, so gOpenFlag stays true.
    return true;
}

// Closes gCnn and opens it again with its own connection string. Each action is a step of its own,
// so ignoring the error of the Close goes on to the open instead of skipping it.
void DB_Dll::ReintentaConectar()
{
    // Error trap: closing a closed connection is passed over; an unreachable server ends the call
    // silently; anything else is reported under the name of the routine that lost the connection.
    const auto reportar = [&](const VbError& e, const QString&) -> int {
        // Expected when the lost connection is already closed.
        if (e.Number() == hr::ObjectClosed)
            return mr::Ignore;
        // Set before the error box, so the flag is already false while the operator reads it.
        gOpenFlag = false;
        if (e.Number() == hr::Fail)
            return 0;
        return TratamientoErrores(e, std::nullopt, QStringLiteral("AbrirRecordset"));
    };
    ErrorTrap(QStringLiteral("ReintentaConectar"), TrapStyle::Report, reportar)
        .run({
            [&] { gOpenFlag = false; },
            [&] { gCnn.setCommandTimeout(5); },
            [&] { gCnn.Close(); },
            [&] {
                // User and password are those of the principal instance, even when another
                // instance reconnects.
                DB_Dll& g = principal();
                abreConexion(gCnn.ConnectionString(), g.gUsuario, g.gUserPassWord);
            },
            // An ignored failure of the open leaves no usable connection behind.
            [&] { gOpenFlag = gCnn.State() == ado::adStateOpen; },
        });
}

// CadenaID and CadenaPWD are the names of the user and password keys, which the caller chooses to
// suit the provider. The string grows in cadena, and gConnString changes only after a successful
// open.
void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    // Shared by the steps and the handler: a retried open reads what the handler wrote here.
    QString cadena;

    // Returns false when the operator cancelled the file dialog.
    const auto eligeArchivo = [&] {
        // Created at first use and kept for later calls.
        if (!CmdDlg)
            CmdDlg = std::make_unique<CorvPrint2::DialogoArchivo>(entorno_->dialogs);
        CmdDlg->Titulo = QStringLiteral("Buscar Base de Datos");
        CmdDlg->Filtro = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg->MostrarAbrir();
        // Cancelling leaves gDBName as it was.
        if (CmdDlg->Cancelado)
            return false;
        gDBName = CmdDlg->NombreArchivo;
        return true;
    };

    const auto reportar = [&](const VbError& e, const QString&) -> int {
        const auto& errores = gCnn.errors();
        // With no provider error the state is empty, matches none of the cases and ends in the
        // plain box.
        const QString estado = errores.Count() > 0 ? errores.Item(0).SQLState : QString();
        // These states are answered by choosing another file, then repeating the open with a
        // string that names it.
        if (estado == QLatin1String("3024") || estado == QLatin1String("3051") || estado == QLatin1String("3044")) {
            if (!eligeArchivo())
                return 0;
            cadena = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";Data Source =") + gDBName
                     + QStringLiteral(";") + CadenaID + QStringLiteral("=") + gUsuario + QStringLiteral(";") + CadenaPWD
                     + QStringLiteral("=") + gUserPassWord + QStringLiteral(";") + gExtended;
            return mr::Retry;
        }
        if (estado == QLatin1String("3031")) {
            bool ignora = false;
            // A value that cannot be read as a boolean counts as false, so the password is asked
            // for.
            try {
                ignora = gIgnoraPassWord.toBool();
            } catch (const VbError&) {
            }
            if (ignora) {
                cadena += QStringLiteral("Jet OLEDB:Database Password=") + gUserPassWord + QStringLiteral(";");
            } else {
                std::optional<QString> clave;
                if (auto* d = dialogs())
                    clave = d->inputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"),
                                        QString(), true);
                cadena += QStringLiteral(" Jet OLEDB:Database Password=") + clave.value_or(QString())
                          + QStringLiteral(";");
            }
            return mr::Retry;
        }
        msgBox(QString::number(e.Number()) + QStringLiteral("  ") + db::ocultaClaves(e.Description()), mb::Critical);
        return 0;
    };

    ErrorTrap(QStringLiteral("OpenLocalADODB"), TrapStyle::Report, reportar)
        .run({
            [&] {
                // The file is asked for whenever gDBName is blank, even if ConnString was given;
                // cancelling ends the call with nothing opened.
                if (!vb::Trim(gDBName).isEmpty())
                    return Flow::Next;
                return eligeArchivo() ? Flow::Next : Flow::Exit;
            },
            [&] {
                if (ConnString.isEmpty())
                    cadena = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";Data Source =")
                             + platform::db::ConnectionString::quoteValue(gDBName) + QStringLiteral(";") + CadenaID
                             + QStringLiteral("=") + platform::db::ConnectionString::quoteValue(gUsuario)
                             + QStringLiteral(";") + CadenaPWD + QStringLiteral("=")
                             + platform::db::ConnectionString::quoteValue(gUserPassWord) + QStringLiteral(";")
                             + gExtended;
                else
                    cadena = ConnString;
            },
            [&] {
                // No provider of Access files exists on this platform: the open fails with its own error
                // instead of the layer's network error, so the operator reads what is missing.
                const auto cs = platform::db::ConnectionString::parse(cadena);
                // An embedded database passes even when its string names Jet.
                if (!cs.isEmbedded() && cs.provider().contains(QLatin1String("Jet"), Qt::CaseInsensitive)) {
                    const QString texto =
                        QStringLiteral("No hay proveedor de bases de datos de Microsoft Access (%1) en este equipo; "
                                       "no se puede abrir %2.")
                            .arg(cs.provider(), gDBName);
                    // The handler reads its state from this collection, so the error is placed
                    // there as well as thrown. An older state left in it could otherwise start a
                    // file or password retry.
                    gCnn.errors().replace({platform::db::layerError(hr::Fail, texto)});
                    throw VbError(hr::Fail, texto, QStringLiteral("DB_Dll"));
                }
                preparaAvisoMantenimiento();
                gCnn.Open(cadena, QString(), QString());
                // Reached only when Open did not throw, so a failed attempt leaves the previous
                // string in place.
                gConnString = cadena;
            },
        });
}
