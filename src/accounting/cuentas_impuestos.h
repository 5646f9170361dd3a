#pragma once
// The accounts a voucher's VAT, surcharge, perceptions, internal taxes and
// discounts are posted to, and those of a receipt's retentions and discount.
// Each account is looked for in the row of the voucher's motive and VAT
// condition (V_TA_INPUT_VENTAS / V_TA_INPUT_COMPRAS), then, while still empty,
// in the one configuration row of TA_CUENTASIVA, then in a few settings. An
// empty output means no account is configured; refusing it is the caller's
// business.
//
// Each operation returns false when a reading failed and the operator left the
// error box (Retry or Cancel only: a half-read set of accounts is no answer);
// the save then stops. The outputs are then whatever had been read.

#include <QString>
#include <cstdint>

class Session;

namespace ast {

// Sales side, by VAT condition and sales motive (the motive step is skipped
// for an empty motive; a motive of blanks is looked up like any other).
bool CuentaIVADF(Session& s, std::int16_t CondicionIVA, QString& CuentaIVA, QString& CuentaIVA2, QString& CuentaPercIVA,
                 QString& CuentaPercIB, QString& CuentaImpInterno, QString& CuentaDescuento,
                 const QString& CodigoMotivo, QString& CuentaImpITC);

// Purchase side, by VAT condition and purchase motive.
bool CuentaIVACF(Session& s, std::int16_t CondicionIVA, QString& CuentaIVA, QString& CuentaIVA2, QString& CuentaImpInterno,
                 QString& CuentaDescuento, QString& CuentaPercIVA, QString& CuentaPercIB,
                 QString& CuentaPercGanancias, const QString& CodigoMotivo, QString& CuentaImpITC);

// The retention and discount accounts of a collection (EsCobranza) or of a payment.
bool ObtieneCuentasRetencion(Session& s, QString& CuentaRetIVA, QString& CuentaRetIB, QString& CuentaRetGanancias,
                             QString& CuentaDescuento, bool EsCobranza);

} // namespace ast
