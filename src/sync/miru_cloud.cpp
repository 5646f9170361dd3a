#include "sync/miru_cloud.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <memory>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace ado = platform::db::ado;

namespace MiruCloud {

void DatosServidorSQL(Session& Sesion, QString& versionProducto, QString& edicion, QString& nombreMaquina)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;

    // Error trap: a failing step is passed over, so an argument not yet filled (or whose
    // value is Null) keeps what it held.
    const ErrorTrap trap(QStringLiteral("DatosServidorSQL"), TrapStyle::SkipStep);
    trap.run({
        [&] { d = &Sesion.gDB(); },
        [&] {
            if (!d)
                return Flow::Exit;
            QString sql = QStringLiteral("SELECT SERVERPROPERTY('productversion') as productversion, ")
                          + QStringLiteral(" SERVERPROPERTY ('productlevel') as productlevel, ")
                          + QStringLiteral(" SERVERPROPERTY ('edition') as edition, ")
                          + QStringLiteral(" SERVERPROPERTY('MachineName') as MachineName");
            d->AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            return Flow::Next;
        },
        [&] { return rs.Eof() ? Flow::Exit : Flow::Next; },
        [&] { versionProducto = rs[QStringLiteral("productversion")].Value().toString(); },
        [&] { edicion = rs[QStringLiteral("edition")].Value().toString(); },
        [&] { nombreMaquina = rs[QStringLiteral("MachineName")].Value().toString(); },
    });
    trap.run({[&] {
        if (d)
            d->CierraRecordset(rs);
    }});
}

void TamanioBaseDatos(Session& Sesion, QString& tamanio)
{
    platform::db::Connection* cn = nullptr;
    std::shared_ptr<platform::db::Recordset> rs;

    // Error trap: every failing step is passed over without a message. The command goes
    // straight to the connection, outside the database layer's reconnection and error box.
    ErrorTrap(QStringLiteral("TamanioBaseDatos"), TrapStyle::SkipStep)
        .run({
            [&] { cn = &Sesion.gDB().gCnn; },
            [&] {
                if (!cn)
                    return Flow::Exit;
                const platform::db::ExecResult r = cn->Execute(QStringLiteral("sp_spaceused"), ado::adCmdStoredProc);
                if (r.ok)
                    rs = r.recordset;
                return Flow::Next;
            },
            [&] { return (!rs || rs->Eof()) ? Flow::Exit : Flow::Next; },
            [&] { rs->MoveFirst(); },
            [&] { tamanio = rs->Fields(QStringLiteral("DATABASE_SIZE")).Value().toString(); },
        });
}

} // namespace MiruCloud
