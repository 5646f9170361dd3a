/*
 * Writes to the mail log: one function adds a row for a finished send, the other updates the row
 * of a received message. The insert is a list of small steps run in order under one error trap,
 * from opening the recordset to the final Update, so that a failure can be answered for the single
 * step that met it.
 */
#include "web/registro_envios.h"

#include "common/fecha_servidor.h"
#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

namespace correo {

void RegistrarEnvio(Session& sesion, const MensajeEnviado& m, bool HayError, const QString& TextoError,
                    const QString& CodigoActivador)
{
    // Declared outside the trap, so that the close at the end reaches it whether the steps
    // finished or were left halfway.
    platform::db::Recordset rs;
    DB_Dll& db = sesion.gDB();
    auto campo = [&rs](const char* nombre, const platform::Variant& valor) {
        // Gives back a step to run later, not an assignment made now: the value is copied into the
        // step, while rs is shared so that the steps fill the same new row. The server's time has
        // its own step below, so that it is asked for under the trap.
        return [&rs, nombre, valor] { rs[QString::fromLatin1(nombre)] = valor; };
    };
    // Error trap: the shared error box without a routine name; Retry runs the step
    // again, Ignore goes on, any other answer leaves before the row is stored.
    platform::ErrorTrap(QStringLiteral("RegistrarEnvio"), platform::TrapStyle::Report,
                        [&sesion](const platform::VbError& e, const QString&) { return ModGlobal::ManejaError(sesion, e); })
        .run(platform::pasos(
            [&] { db.AbrirRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs, nullptr, 2, 3, -1, true); },
            [&] { rs.AddNew(); }, campo("De", m.De), campo("Para", m.Para), campo("Asunto", m.Asunto),
            campo("mensaje", m.Mensaje), campo("Adjunto", m.Adjunto), campo("CodigoActivador", CodigoActivador),
            [&] { rs[QStringLiteral("FechaHora")] = platform::Variant(ModGlobal::FechaServidor(sesion)); },
            campo("Usuario", sesion.gUsuarioLogeado), campo("TC", m.TC), campo("IdComprobante", m.IdComprobante),
            campo("Status", HayError ? TextoError : QStringLiteral("OK")), campo("Cuenta", m.Cuenta),
            campo("CuentaEmail", m.UsuarioCorreo), campo("Tipo", QStringLiteral("E")), [&] { rs.Update(); }));
    // A row left half set is dropped with the recordset.
    db.CierraRecordset(rs);
}

void ActualizaContestado(Session& sesion, const QString& Usuario, const QString& UIDL, const QString&)
{
    // Sets the same STATUS column that holds "OK" or the error text in a sent row. A uidl without
    // a row updates nothing.
    QString sql = QStringLiteral("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=")
                  + DB_Dll::SQLValue(Usuario.trimmed()) + QStringLiteral(" where uidl=") + DB_Dll::SQLValue(UIDL);
    sesion.gDB().EjecutaConsultaSQL(sql);
}

} // namespace correo
