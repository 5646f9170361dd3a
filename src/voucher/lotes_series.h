#pragma once
// Lot, serial, variant and position lists (pipe lists): static members of
// ClsCmnCptes declared in voucher/cls_cmn_cptes.h (DescomponeSerieLote,
// ExtraeSerieLote, Cantidad_Series_Lotes, Cuenta_Series_Lotes,
// Busca_Lotes_Series, ExtraeSerieLoteConValor, StrSerieLote,
// DescomponePosicionCantidadLote, InsertaCHR255).

#include "voucher/cls_cmn_cptes.h"

#include <QChar>

namespace ListasSeriesLotes {
// Separates the lot from the serial inside one lot-and-serial item.
inline constexpr QChar SeparadorLoteSerie = QChar(0x00FF);
// Closes every item of a list.
inline constexpr QChar Cierre = QChar(u'|');
} // namespace ListasSeriesLotes
