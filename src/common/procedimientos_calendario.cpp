/*
 * Fills in the missing days of a date range in MA_CALENDARIO through SQLite directly. The
 * registered function checks its arguments first, then runs one prepared insert per day, and
 * reports failures in the outcome it returns rather than by raising.
 */
#include "common/procedimientos_calendario.h"

#include "platform/db/embedded_procedures.h"

#include <sqlite3.h>

namespace ModGlobal {

namespace {

namespace db = platform::db;
namespace d = platform::db::dialect;

db::ExecOutcome kqCreaCalendario(db::EmbeddedProcedureContext& motor, const QList<d::Value>& args)
{
    db::ExecOutcome out;
    if (args.size() < 2) {
        out.errors.push_back(db::serverError(201, QStringLiteral("El procedimiento o la función 'kq_CreaCalendario' "
                                                                 "esperaba el parámetro '@FechaHasta', que no se ha especificado.")));
        return out;
    }
    const auto desde = db::procedureDateArgument(args[0]);
    const auto hasta = db::procedureDateArgument(args[1]);
    if (!desde || !hasta) {
        out.errors.push_back(db::dialectServerError(d::notADate()));
        return out;
    }
    sqlite3* h = motor.handle();
    sqlite3_stmt* st = nullptr;
    // ?1 is used twice, so one bind serves both the insert and the existence test; a day already
    // present inserts nothing and adds 0 to rowsAffected.
    if (sqlite3_prepare_v2(h, "INSERT INTO MA_CALENDARIO (Fecha, nolaborable) SELECT ?1, 0 WHERE NOT EXISTS "
                              "(SELECT 1 FROM MA_CALENDARIO WHERE Fecha = ?1)",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        out.errors.push_back(motor.lastError());
        sqlite3_finalize(st);
        return out;
    }
    // A year is 365 inserts: one transaction instead of one per day, unless the caller
    // already holds one (the fiscal year's creation), which then decides for all of it.
    const bool transaccionPropia = sqlite3_get_autocommit(h) != 0;
    if (transaccionPropia)
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Both ends are included: 2024-02-28 to 2024-03-01 gives three days. A reversed range runs no
    // pass and ends without error.
    for (QDate dia = *desde; dia <= *hasta; dia = dia.addDays(1)) {
        const QByteArray t = (dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since t dies with each pass.
        sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            out.errors.push_back(motor.lastError());
            break;
        }
        out.rowsAffected += sqlite3_changes(h);
        // The statement must be reset before the next day can be bound.
        sqlite3_reset(st);
    }
    // Finalized before the transaction ends, so that a failed step leaves no statement pending.
    sqlite3_finalize(st);
    if (transaccionPropia)
        sqlite3_exec(h, out.errors.empty() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return out;
}

} // namespace

void RegistraProcedimientosCalendario()
{
    platform::db::registerEmbeddedProcedure(QStringLiteral("kq_CreaCalendario"), kqCreaCalendario);
}

} // namespace ModGlobal
