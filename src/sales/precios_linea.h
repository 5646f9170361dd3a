#pragma once
// The unit price of an article line and the checks around it: the line
// recalculated from the price in its price cell, the forced-price check, the
// negative-stock mark, the article outside the order being invoiced, the sale
// motive's accounts and the pending bonus coupons.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"

#include <QString>

#include <vector>

namespace ventas {

// A copy of one article row (texts, colours, bold) and of the running total on
// screen, put back when a refused value must leave them as they were.
class FilaArticuloGuardada {
public:
    explicit FilaArticuloGuardada(ComprobanteVenta& cpte);
    void Restaura();

private:
    ComprobanteVenta& cpte_;
    int fila_ = 0, columna_ = 0;
    std::vector<platform::FlexGridModel::Cell> celdas_;
    QString lblTotal_;
    bool habiaTotales_ = false;
    platform::Currency total_;
};

// Brings the current row of the article grid into line with the unit price in
// its price cell (column 14): VAT rate default, net and gross unit prices by
// the line letter, the row's amounts and the running total, then the
// forced-price check. A refused price answers Fallo with mHayError set and
// v.MensajeValidacion holding the refusal; the row and the running total are
// then put back as they were.
// precioConIVA: the list's unit price with VAT, when the caller knows it (the
// priced scale label). Without it a list stated with VAT keeps column 27.
FinRegla RecalculaLineaPorPrecio(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla RecalculaLineaPorPrecio(ComprobanteVenta& cpte, ValidacionCampo& v, platform::Currency precioConIVA);

// Forced-price check on the current article row: mensaje comes back empty when
// the price is acceptable, else with the refusal text.
void AnalizaPrecioForzado(ComprobanteVenta& cpte, QString& mensaje);

// During the pre-save pass: marks the current article row "00" in column 90
// when the quantity exceeds the available stock and negative stock asks for a
// password. Never clears the mark.
void MarcaStockNegativo(ComprobanteVenta& cpte, const QString& cantidad, double disponible);

// Invoicing an order note: true when the order holds the article, or when the
// cashier chooses to go on without it.
bool ValidaArticuloEnPedido(ComprobanteVenta& cpte, const QString& codigo, const QString& sucursal,
                            const QString& numero, const QString& letra);

// The sale motive must have accounts for the header's IVA condition; without a
// motive an imputation code is needed. False: mensaje holds the reason.
bool ValidaCuentasMotivoVenta(ComprobanteVenta& cpte, const QString& motivo, QString& mensaje);

// Tells that the account has bonus coupons not yet invoiced and offers to load
// them (through the view's CargaBonosPendientes step).
void ConsultaBonosPendientes(ComprobanteVenta& cpte);

} // namespace ventas
