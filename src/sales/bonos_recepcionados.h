#pragma once
// The credit note of the coupons customers handed back: their amount net of
// VAT, the dates and accounts its lines carry, and the marks its save puts on
// exactly the coupons those lines summed.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>

namespace platform { class FlexGridModel; }

namespace ventas {

// The coupons' amount (VAT included) net of VAT: over 1 + the rate, or over
// 1 + rate + surcharge rate for a customer of VAT condition "2" or "6";
// rounded to four decimals.
platform::Currency ImporteNetoDeIvaBonos(platform::Currency importe, platform::Currency porcIva,
                                         platform::Currency porcIvaRec, const QString& condicionIva);

// A reception date as the lines and the marks carry it ("dd/mm/yyyy"),
// whatever form the lookup or the database gave it in.
QString FechaRecepcionBonos(const QString& valor);

// The credit account and reception date of one coupon line of the
// other-concepts grid; false for a line that is no coupon line.
bool LineaDeBonos(const platform::FlexGridModel& otros, int fila, QString& cuenta, QString& fecha);

// One statement per coupon line: the coupons of the line's date and credit
// account still pending (`IDNC` Null or empty) take the credit note's key.
QStringList SentenciasMarcaBonos(const platform::FlexGridModel& otros, const QString& idNotaCredito);

} // namespace ventas
