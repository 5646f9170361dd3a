#pragma once
// Numbers that must never be given twice: the ids of stock vouchers (the
// component-discharge "PE" vouchers) and the automatic lots.
//
// The next number is read as the greatest one stored plus one, which two
// terminals saving at once would both read. So the read runs inside the save's
// transaction, and the save's batch claims the number in a register table
// whose primary key refuses a second claim (STK_NUMEROS_STOCK,
// STK_LOTES_AUTOMATICOS). A claim that collides makes the batch fail with
// error 2627 on that register's key; the save then rolls back and builds the
// whole batch again, a bounded number of times. That collision is told apart
// from one on the voucher's own number, which the save handles by renumbering.

#include "common/resultado.h"

#include <QString>
#include <functional>

class DB_Dll;
class Session;
namespace platform::db { class Errors; }

namespace Stock {

// The first candidate number (8 digits) of a stock voucher from the voucher
// books: the numbering service ast::Obtener_Nro_Comprobante unless another
// service is installed (tests). Without a proposal from the books the
// candidate is "00000001" and AsignarNumeroComprobante goes on from the
// greatest number stored.
using ServicioNumeracion =
    std::function<QString(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra)>;
void InstalaServicioNumeracion(ServicioNumeracion Servicio);
QString ProximoNumeroLibro(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra);

// The statement that claims a stock-voucher id for the save's batch.
QString SentenciaReservaComprobante(const QString& TC, const QString& IdComprobante);

// The statement that claims an automatic lot (the lot as the stock rows store
// it: the plain number right-aligned in 25 characters).
QString SentenciaReservaLote(const QString& NroLote);

// True when the errors hold a duplicate-key error (2627) on one of the two
// registers: a collision with another terminal that took the same number.
bool EsColisionNumeroStock(const platform::db::Errors& Errores);

// What a save run by GrabaConNumerosStock came to.
struct ResultadoGrabacion {
    // Done: committed. Refused: the native number (0 when none) and description
    // of the first error of the failing batch.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    int Intentos = 0;              // batches run
    bool ColisionNumeros = false;  // the last failure was a register collision (the attempts ran out)
};

// Starts a transaction on the connection, calls ArmaLote (which reads the
// numbers it needs on this connection, inside the transaction, and returns
// false to give up), runs the batch it built and commits. A collision on a
// claimed number rolls back and starts again, at most Intentos times; any
// other error, or a builder that gives up, rolls back and ends. Nothing of a
// failed attempt stays in the database.
ResultadoGrabacion GrabaConNumerosStock(DB_Dll& Base, const std::function<bool(QString& Lote)>& ArmaLote,
                                        int Intentos = 5);

} // namespace Stock
