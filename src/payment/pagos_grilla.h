#pragma once
// The payment grid of the totals screen: one row per payment, the shared
// record between the screen and the save of the voucher. Columns are named
// here once; every reader and writer addresses them by these constants.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class Session;

namespace ModMediosDePago {

// Column numbers of a payment row.
namespace col {
inline constexpr int Cpte = 0;            // payment code (CodigoOpcional, key form) or applied voucher code
inline constexpr int Descripcion = 1;
inline constexpr int CodBco = 2;
inline constexpr int Banco = 3;
inline constexpr int Serie = 4;
inline constexpr int Numero = 5;
inline constexpr int Vencimiento = 6;
inline constexpr int Importe = 7;         // display form; negative on the change row
inline constexpr int Clearing = 8;
inline constexpr int SocioNro = 9;
inline constexpr int CuponNro = 10;
inline constexpr int Cuotas = 11;
inline constexpr int Autorizacion = 12;
inline constexpr int Observaciones = 13;  // "@" + amount: the row's card surcharge
inline constexpr int AuxCuentaOrigen = 14;
inline constexpr int AuxMedioDePago = 15;
inline constexpr int Moneda = 16;         // empty: the local currency
inline constexpr int Cotizacion = 17;
inline constexpr int Cantidad = 18;
} // namespace col

// Grid width above which the wide set of column widths is used, twips.
inline constexpr int AnchoGrillaAncha = 8000;

// Measures a text in the screen's font, twips. May throw (VbError); the
// layout reports it like any other step.
using AnchoTexto = std::function<int(const QString& texto)>;

// Lays the grid out: 2 rows (titles and one empty data row), 18 columns with
// their titles and widths (columns 9 to 17 hidden). Any previous content is
// lost. Errors go to the session's error reporter as
// "InicializaGridsMP NroErr% = " + step; Retry repeats, Ignore goes on.
void InicializaGridsMP(platform::FlexGridModel& grid, const AnchoTexto& anchoTexto, Session& sesion);

// A data row is a payment when its code, trimmed, is not empty.
bool EsPago(const platform::FlexGridModel& grid, int fila);
// Rows 1.. that are payments.
bool HayPagos(const platform::FlexGridModel& grid);

// Empties the cells of a row from column `desde` to the last.
void BlanqueaFila(platform::FlexGridModel& grid, int fila, int desde);

// One payment row as the save reads it.
struct PagoGrilla {
    int fila = 0;
    QString codigo;              // column 0, trimmed
    QString moneda;              // column 16 trimmed; "1" when empty
    platform::Currency cotizacion;  // column 17; 1 when the currency is empty
    platform::Currency importe;  // column 7, signed
    QString codBanco;            // column 2
    QString serie;               // column 4
    QString numero;              // column 5
    QString serieNumero;         // serie + "-" + numero
    QString vencimientoTexto;    // column 6 as typed
    QDate vencimiento;           // column 6 read as a date; null when it is none
    int clearing = 0;            // leading number of column 8
    QString socio;               // columns 9 to 13, trimmed
    QString cupon;
    QString cuotas;
    QString autorizacion;
    QString observaciones;
};

// The payment at a data row; codigo empty when the row is not a payment.
PagoGrilla LeePago(const platform::FlexGridModel& grid, int fila);
// Every payment of the grid, in row order (rows without a code left out).
std::vector<PagoGrilla> LeePagos(const platform::FlexGridModel& grid);

} // namespace ModMediosDePago
