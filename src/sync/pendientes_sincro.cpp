/*
 * Reads the CONTROL_ENVIO rows of one client and route from the connection it is given, to count
 * pending transmissions, find the newest applied date or list pending rows. All three queries go
 * through leePendientesSincro, which turns a closed connection or a failed statement into a null
 * recordset, so the loops simply do not run. A caller therefore gets 0, an empty text or an empty
 * list, and cannot tell a failure from having no rows.
 */
#include "sync/pendientes_sincro.h"

#include "db/db_dll.h"
#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace sincro {

namespace {

// The read runs straight on the connection: a failed read is an empty answer here,
// never the database layer's error box.
std::shared_ptr<platform::db::Recordset> leePendientesSincro(DB_Dll& remota, const QString& sql)
{
    // The connection is not opened here; the caller must have connected first.
    if (remota.gCnn.State() != platform::db::ado::adStateOpen)
        return {};
    // Clears errors left by earlier statements before this one runs.
    remota.gCnn.errors().Clear();
    auto r = remota.gCnn.Execute(sql);
    if (!r.ok || !r.recordset)
        return {};
    return r.recordset;
}

QString filtroClienteRutaPendientes(const QString& IdCliente, const QString& Ruta)
{
    return QStringLiteral("IDCLIENTE=") + DB_Dll::SQLValue(IdCliente) + QStringLiteral(" AND RUTA=") + DB_Dll::SQLValue(Ruta);
}

} // namespace

int CuentaPendientes(DB_Dll& remota, const QString& IdCliente, const QString& Ruta)
{
    auto rs = leePendientesSincro(remota, QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE PENDIENTE=1 AND ")
                                              + filtroClienteRutaPendientes(IdCliente, Ruta) + QStringLiteral(" AND TIPO='M'"));
    int cuenta = 0;
    // Counts by walking the rows forward, which needs no record count from the cursor.
    for (; rs && !rs->Eof(); rs->MoveNext())
        ++cuenta;
    return cuenta;
}

QString UltimaActualizacion(DB_Dll& remota, const QString& IdCliente, const QString& Ruta)
{
    auto rs = leePendientesSincro(remota, QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE PENDIENTE=0 AND ")
                                              + filtroClienteRutaPendientes(IdCliente, Ruta)
                                              + QStringLiteral(" AND TIPO='M' ORDER BY FechaHora DESC"));
    // The newest row comes first; one with a blank date is passed over in favour of the next that
    // has one.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString fecha = rs->Fields(QStringLiteral("FechaHora")).Value().toText();
        if (!fecha.trimmed().isEmpty())
            return fecha;
    }
    return {};
}

std::vector<TransmisionPendiente> TransmisionesPendientes(DB_Dll& remota, const QString& IdCliente, const QString& Ruta,
                                                          PedidoPendientes pedido)
{
    QString sql;
    // The statements differ in type and archive: ArchivoDeTablas does not filter on TIPO, so its
    // caller has to look at each row's Tipo, while the other two take only 'M'. None sets an ORDER
    // BY, so "first" means whatever the server returns first.
    switch (pedido) {
    case PedidoPendientes::ArchivoDeTablas:
        sql = QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE IDCLIENTE=") + DB_Dll::SQLValue(IdCliente)
              + QStringLiteral(" AND (ARCHIVO='TABLAS.RAR') AND PENDIENTE=1 AND RUTA=") + DB_Dll::SQLValue(Ruta);
        break;
    case PedidoPendientes::Precios:
        sql = QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE IDCLIENTE=") + DB_Dll::SQLValue(IdCliente)
              + QStringLiteral(" AND (ARCHIVO='' OR ARCHIVO='TABLAS.RAR') AND PENDIENTE=1 AND RUTA=")
              + DB_Dll::SQLValue(Ruta) + QStringLiteral(" AND TIPO='M'");
        break;
    case PedidoPendientes::AvisoAlCajero:
        sql = QStringLiteral("SELECT * FROM CONTROL_ENVIO WHERE PENDIENTE=1 AND ") + filtroClienteRutaPendientes(IdCliente, Ruta)
              + QStringLiteral(" AND TIPO='M' AND ARCHIVO='TABLAS.RAR'");
        break;
    }
    std::vector<TransmisionPendiente> filas;
    auto rs = leePendientesSincro(remota, sql);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        TransmisionPendiente t;
        t.id = std::int16_t(rs->Fields(QStringLiteral("id")).Value().toInt64());
        t.IdCliente = rs->Fields(QStringLiteral("IdCliente")).Value().toText();
        t.Ruta = rs->Fields(QStringLiteral("Ruta")).Value().toText();
        t.Tipo = rs->Fields(QStringLiteral("Tipo")).Value().toText();
        filas.push_back(t);
    }
    return filas;
}

} // namespace sincro
