#pragma once
// What the central server holds for this terminal: the master-data transmissions
// still pending and the last one applied. The synchronisation screen shows and
// applies them; every value reaches the statements quoted.

#include "sync/recepcion_maestros.h"

#include <QString>
#include <vector>

class DB_Dll;

namespace sincro {

// Pending transmissions of type "M" of the client and route; 0 when the read fails.
int CuentaPendientes(DB_Dll& remota, const QString& IdCliente, const QString& Ruta);

// The date and time of the newest applied transmission of type "M", in the system's
// format; empty when none was applied or the read fails.
QString UltimaActualizacion(DB_Dll& remota, const QString& IdCliente, const QString& Ruta);

// Which pending rows a caller wants, each with its own statement.
enum class PedidoPendientes {
    ArchivoDeTablas,   // "Descargar y Aplicar": the archive "TABLAS.RAR", any type (the caller applies type "M")
    Precios,           // the first pending master-data row, archive "TABLAS.RAR" or none
    AvisoAlCajero,     // is a master-data archive waiting?
};

// The pending rows in the order the server reads them; empty when the read fails.
std::vector<TransmisionPendiente> TransmisionesPendientes(DB_Dll& remota, const QString& IdCliente, const QString& Ruta,
                                                          PedidoPendientes pedido);

} // namespace sincro
