#pragma once
// The cheque and bank cells of the payment grid as the totals screen's one
// validator checks them: clearing, serie, cheque number, bank and due date,
// with the chequebook, signed-cheque, other-row and portfolio checks of
// supplier vouchers.

#include "common/resultado.h"
#include "payment/cheques.h"

#include <QString>

namespace pagos { class EstadoTotales; }

namespace ModMediosDePago {

// The outcome of a cell case.
struct ResultadoCampoCheque {
    bool Atendido = false; // the data field is one of the five cheque cases
    // Refused: the failure message for the validator's box.
    comun::Resultado resultado = comun::Resultado::Hecho();
};

// The case of the data field ("MP_CLEARING", "MP_SERIE", "MP_COMPROBANTE",
// "MP_BANCO", "MP_VENCIMIENTO", compared without case) for the trimmed cell
// text, on the grid's current row. Any other data field: Atendido false. Cells
// the case fills (bank name, clearing "48", a portfolio cheque's row) are
// written on the grid; the accepted text itself is written by the caller.
ResultadoCampoCheque CampoValidaCheque(ContextoCheques& ctx, const QString& CampoDatos, const QString& Texto);

// True for the data fields of the cheque cases.
bool EsCampoCheque(const QString& CampoDatos);

// The cheque routines' view of the totals screen: its payment grid, the
// supplier flag, and the duplicate check and row removal of the payment totals.
ContextoCheques ContextoDe(pagos::EstadoTotales& estado);

// Fills estado.casosPago.MP_CLEARING, MP_SERIE, MP_COMPROBANTE, MP_BANCO and
// MP_VENCIMIENTO; a failing case sets estado.mMensaje and estado.mErrorCampo.
// The validator's InstalaCasosPago calls it.
void InstalaCasosCheque(pagos::EstadoTotales& estado);

} // namespace ModMediosDePago
