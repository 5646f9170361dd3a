#pragma once
// Several statements written as one unit of work on the main connection: one
// batch between "BEGIN TRANSACTION " and a separate "COMMIT TRANSACTION",
// rolled back on the first server error, which is recorded in AUX_ERR and shown.

#include <QString>
#include <cstdint>
#include <vector>

class Session;

namespace ModGlobal {

// Runs the non-blank elements of the list, joined by CR, in one transaction.
// Fallo is set when the batch failed and was rolled back; NumError receives the
// native number of the server's first error (0 on success; untouched when the
// list holds no statement). With SilencioDuplicado / SilencioForanea a first
// error 2627 / 547 comes back without a box, its description alone in
// TextoError. Lote receives the batch as built. Mostrar shows the errors.
void GActualizarDatoScript(Session& Sesion, const std::vector<QString>& Sentencias, bool& Fallo, std::int32_t& NumError,
                           bool SilencioDuplicado, bool SilencioForanea, QString& Lote, QString& TextoError,
                           bool Mostrar);

// The same for a text the caller already joined with CR. The text is replaced
// by the batch and, on return, holds "COMMIT TRANSACTION" or "ROLLBACK
// TRANSACTION". Only the first error is reported, always in a box.
void gActualizarDatosScript2(Session& Sesion, QString& Sentencia, bool& Fallo, std::int32_t& NumError);

// Ends a transaction left open on the main connection by rolling it back, and
// records that it did so in AUX_ERR: what a runner did not finish is not made
// permanent. An error the rollback leaves is shown.
void CierraTransacciones(Session& Sesion);

} // namespace ModGlobal
