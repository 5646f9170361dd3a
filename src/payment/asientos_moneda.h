#pragma once
// The statement that turns the rows of a voucher's accounting entry, written
// in the voucher's currency, into local currency: every amount and VAT-book
// column times the quote, the currency code and the quote stored on the rows.
// The save appends it to its batch after the entry rows, so it runs in the
// save's transaction.

#include "platform/basic/currency.h"

#include <QString>
#include <cstdint>

namespace ModMediosDePago {

// Builds the UPDATE of the entry (MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG,
// PERIODO) of the voucher (TC, SUCURSAL, NUMERO, LETRA) into Sql: one
// statement over 16 lines, each preceded by a carriage return. A currency
// code whose number is below 2 (local currency, empty, not a number) builds
// nothing and leaves Sql as it was. Texts are quoted with their apostrophes
// doubled; a Periodo that is not a whole number raises (error 13) before
// anything is built.
void ArmaSQLAsientosMoneda(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                           const QString& Letra, std::int16_t MesOperativo, std::int32_t NumeroAsiento,
                           const QString& TipoReg, const QString& Periodo, const QString& Moneda,
                           const platform::Currency& Cotizacion, QString& Sql);

} // namespace ModMediosDePago
