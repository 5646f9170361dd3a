#pragma once
// The cells of an article line the cashier edits in place: quantity, unit
// price, discount, timber price and measures, internal taxes, units, deposit
// and the line's price list. Each rule works on the validation under way and
// answers how it ends; the validator frame shows the message of a refusal.
// Also the two steps every cell rule of the three grids shares: the line
// letter and the running total.

#include "platform/basic/currency.h"
#include "sales/comprobante_venta.h"

#include <QString>

class clsTotales;

namespace ventas {

// The refusal of a cell: the voucher is marked in error and the message is the validation's.
FinRegla FallaCelda(ComprobanteVenta& cpte, ValidacionCampo& v, const QString& mensaje);

// A cell the cashier may leave blank (taxes, measures, amounts) holds nothing or a number.
bool VacioONumero(const QString& texto);

inline const QString kNoNumerico = QStringLiteral("Debe ingresar un valor numerico");

// The voucher's totals object, made on first use.
clsTotales& TotalesCelda(ComprobanteVenta& cpte);

// "A", "B" or "C" for the company's and the header customer's IVA conditions;
// taken afresh for every line, whatever the header's LETRA box says.
QString LetraLinea(const ComprobanteVenta& cpte);

// The voucher total over the three grids with the header's conditions and
// exemption boxes, shown on the status bar and in pantalla.LblTotal.
platform::Currency RefrescaTotalParcial(ComprobanteVenta& cpte);

// Why a quantity cannot go on a line at this unit price: longer than the
// twelve characters a quantity has, or a line amount the voucher cannot
// carry. Empty when it can.
QString CantidadInadmisible(const ComprobanteVenta& cpte, const QString& cantidad, double precio);

// Whether a quantity may go on the weighed line `fila` (a line of another
// article always may): a weight no label of the shop's scale could carry
// ("005010,750*00501" for 0,750 kg) is asked first, and No refuses it. Every
// road a quantity takes onto a line asks it: the code box's "n*code", the
// scale's label and the quantity cell.
bool PesoConfirmado(ComprobanteVenta& cpte, int fila, const QString& cantidad);

// Quantity (CANTIDAD): column 7 of the current article row.
FinRegla ReglaCantidad(ComprobanteVenta& cpte, ValidacionCampo& v);
// Unit price (ARTIMPORTE): column 14.
FinRegla ReglaImporteArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);
// Discount percentage (PorcDtoArticulo): column 11, within the configured maximum.
FinRegla ReglaDescuentoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);
// Price per timber unit (Importe_Ud): columns 13 and 14.
FinRegla ReglaImporteUnidadMadera(ComprobanteVenta& cpte, ValidacionCampo& v);
// Internal taxes (Impuestos): column 40.
FinRegla ReglaImpuestosArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);
// Timber thickness, width and length (Espesor, Ancho, LARGO): columns 3, 4, 8.
FinRegla ReglaMedidaMadera(ComprobanteVenta& cpte, ValidacionCampo& v);
// Unit of the line (IdUnidad, column 5) and of the timber price (UD_PR, column 12).
FinRegla ReglaUnidadArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);
// Equivalent unit (IdUnidadEquiv): the unit must exist; the line is not touched.
FinRegla ReglaUnidadEquivalente(ComprobanteVenta& cpte, ValidacionCampo& v);
// Deposit of the line (IdDepositoArt): the stock there goes to column 31.
FinRegla ReglaDepositoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);
// Price list of the line (IdListaPrecioArticulo): the line priced from it.
FinRegla ReglaListaArticulo(ComprobanteVenta& cpte, ValidacionCampo& v);

} // namespace ventas
