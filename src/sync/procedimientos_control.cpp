#include "sync/procedimientos_control.h"

#include "platform/db/embedded_procedures.h"
#include "platform/db/sqlite_statement_util.h"

#include <sqlite3.h>

namespace MiruCloud {

namespace {

namespace db = platform::db;
namespace d = platform::db::dialect;

QString argTexto(const QList<d::Value>& args, int i)
{
    if (i >= args.size())
        return {};
    const auto& v = args[i];
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    if (const auto* f = std::get_if<double>(&v))
        return QString::number(*f, 'g', 17);
    return {};
}

d::Value argValor(const QList<d::Value>& args, int i) { return i < args.size() ? args[i] : d::Value(); }

db::DbError faltanArgumentos(const QString& procedimiento, int esperados)
{
    return db::serverError(201, QStringLiteral("El procedimiento o la función '%1' esperaba %2 parámetros.")
                                    .arg(procedimiento)
                                    .arg(esperados));
}

// The terminal relies on one effect: the row of that client, file, id and route is no
// longer pending. The remaining arguments change nothing it reads.
db::ExecOutcome spActualizaControl(db::EmbeddedProcedureContext& motor, const QList<d::Value>& args)
{
    db::ExecOutcome out;
    if (args.size() < 4) {
        out.errors.push_back(faltanArgumentos(QStringLiteral("sp_ActualizaControl"), 9));
        return out;
    }
    motor.runStatement("UPDATE CONTROL_ENVIO SET PENDIENTE = 0 WHERE IdCliente = ?1 AND ARCHIVO = ?2 AND id = ?3 AND Ruta = ?4",
                       {argValor(args, 0), argValor(args, 1), argValor(args, 2), argValor(args, 3)}, out);
    return out;
}

// Arguments: 'A'|'M', 'client-sync', datetime, 'tpv', n5, n6, n7, n8, 'branch', 'label',
// 'unit', 'table', transmission.
db::ExecOutcome spActualizaControlTransmision(db::EmbeddedProcedureContext& motor, const QList<d::Value>& args)
{
    db::ExecOutcome out;
    if (args.size() < 13) {
        out.errors.push_back(faltanArgumentos(QStringLiteral("sp_ActualizaControlTransmision"), 13));
        return out;
    }
    const bool recibe = argTexto(args, 0).trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    const QString clienteSincro = argTexto(args, 1);
    const int guion = clienteSincro.lastIndexOf(QLatin1Char('-'));
    const QString cliente = guion < 0 ? clienteSincro : clienteSincro.left(guion);
    const std::int64_t sincro = guion < 0 ? 0 : clienteSincro.mid(guion + 1).trimmed().toLongLong();
    const auto dia = db::procedureDateArgument(argValor(args, 2));
    if (!dia) {
        out.errors.push_back(db::dialectServerError(d::notADate()));
        return out;
    }
    // The server keeps one control row per day, whatever the hour of the call.
    const QString fecha = dia->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
    const QString etiqueta = argTexto(args, 9);
    sqlite3* h = motor.handle();
    // Registros is the central side's count: the rows of the table of that label (or of
    // the table argument) in this file; the count the terminal sent when neither is a
    // table here.
    d::Value registros = recibe ? argValor(args, 5) : argValor(args, 7);
    for (const QString& candidata : {etiqueta, argTexto(args, 11)}) {
        const QString tabla = candidata.trimmed().isEmpty() ? QString() : motor.tableName(candidata.trimmed());
        if (tabla.isEmpty())
            continue;
        sqlite3_stmt* st = nullptr;
        const QByteArray q = ("SELECT COUNT(*) FROM " + db::sqlite_util::quoteName(tabla)).toUtf8();
        if (sqlite3_prepare_v2(h, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            registros = d::Value(static_cast<std::int64_t>(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        break;
    }
    // The key the terminal reads the row back by; TPV arrives padded ("   1") and is
    // compared without its leading blanks.
    const QList<d::Value> clave = {d::Value(cliente), argValor(args, 3), d::Value(etiqueta), d::Value(fecha),
                                   argValor(args, 8), d::Value(sincro)};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT 1 FROM MV_TRANSMISIONESCTROL WHERE IDCLIENTE = ?1 AND LTRIM(TPV) = LTRIM(?2) "
                              "COLLATE TSQL_CI_AS AND CODIGO = ?3 AND FECHA = ?4 AND SUCURSAL = ?5 AND Idsincro = ?6",
                           -1, &st, nullptr) != SQLITE_OK) {
        out.errors.push_back(motor.lastError());
        sqlite3_finalize(st);
        return out;
    }
    for (int i = 0; i < clave.size(); ++i)
        db::sqlite_util::bindParameter(st, i + 1, clave[i]);
    const bool existe = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    QList<d::Value> params = clave;
    params << registros << argValor(args, 12);
    if (existe)
        motor.runStatement("UPDATE MV_TRANSMISIONESCTROL SET Registros = ?7, Transmision = ?8 WHERE IDCLIENTE = ?1 AND "
                           "LTRIM(TPV) = LTRIM(?2) COLLATE TSQL_CI_AS AND CODIGO = ?3 AND FECHA = ?4 AND SUCURSAL = ?5 AND Idsincro = ?6",
                           params, out);
    else
        motor.runStatement("INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, CODIGO, FECHA, SUCURSAL, Idsincro, Registros, Transmision) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                           params, out);
    return out;
}

} // namespace

void RegistraProcedimientosControl()
{
    db::registerEmbeddedProcedure(QStringLiteral("sp_ActualizaControl"), spActualizaControl);
    db::registerEmbeddedProcedure(QStringLiteral("sp_ActualizaControlTransmision"), spActualizaControlTransmision);
}

} // namespace MiruCloud
