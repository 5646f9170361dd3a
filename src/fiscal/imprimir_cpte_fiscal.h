#pragma once
// Printing stored sales vouchers as fiscal documents. The save calls
// IMPRIMIRCPTEFISCAL from its open transaction, once its batch has run; the
// run reads the voucher back from the database (never from the screen) and
// sends it to the workstation's fiscal printer through the Rt_PrnFiscal
// command layer.
//
// Outcome for the caller: pError True (-1) when a voucher was not found or not
// printed (no document is left open on the device in that case); pRespuesta
// "AJUSTARIMPORTES" when a voucher's stored amounts (and pTotales) were
// rewritten to the printer's totals and the device accepted the close. In an
// open transaction the rewrite is made before the close, and a failure of it
// cancels the document.

#include "platform/basic/currency.h"

#include <QString>
#include <cstdint>
#include <functional>

class Session;
class clsTotales;

namespace Rt_PrnFiscal {

// Prints the selected stored vouchers of type pTC. Called as the save calls
// it (empty range and list arguments) it prints exactly the voucher
// pTC + pSucursal pNumero pLetra, IdComplemento pComplemento.
//
//  pError          out: True (-1) when any voucher of the run failed, else 0
//  pTC             in/out: the voucher type, left in its stored key form
//  pSucursal, pNumero, pLetra, pComplemento: the first voucher of the range
//  pTotales        in/out: the saved voucher's totals; rewritten by an adjustment
//  pFalla          out: set True when the device failed (never cleared)
//  pSinUso         not read (the save passes 3)
//  pSucursalHasta … pComplementoHasta: the last voucher of a range
//  pListaID        comma-separated ID values of V_MV_CPTE (numbers only)
//  pListaIdComprobante: comma-separated IdComprobante values (quoted or not)
//  pEfectivo, pCheques, pTarjetas: what was paid by each means
//  pDescuento      in/out: the global discount, rounded when printed
//  pRespuesta      out: "" or "AJUSTARIMPORTES"
//  pCpteAsociado   the voucher this one refers to: point of sale 4, number 8, letter 1
//  pTextoTarjeta   in/out: the card payment line's text ("Tarjeta" when empty)
//  pTextoEfectivo  the cash payment line's text on a ticket ("Efectivo " when empty)
//  pAjusteLibros   the caller's part of an adjustment made in its open
//                  transaction (the entry and the receipt): false refuses it and
//                  the document is cancelled; its text is the reason, empty when
//                  the operator was told already
void IMPRIMIRCPTEFISCAL(Session& s, std::int16_t& pError, QString& pTC, const QString& pSucursal,
                        const QString& pNumero, const QString& pLetra, const QString& pComplemento,
                        clsTotales& pTotales, std::int16_t& pFalla, std::int16_t pSinUso,
                        const QString& pSucursalHasta, const QString& pNumeroHasta, const QString& pLetraHasta,
                        const QString& pComplementoHasta, const QString& pListaID,
                        const QString& pListaIdComprobante, const platform::Currency& pEfectivo,
                        const platform::Currency& pCheques, const platform::Currency& pTarjetas,
                        platform::Currency& pDescuento, QString& pRespuesta, const QString& pCpteAsociado,
                        QString& pTextoTarjeta, const QString& pTextoEfectivo,
                        const std::function<bool(QString& error)>& pAjusteLibros = {});

} // namespace Rt_PrnFiscal
