#pragma once
// The accumulation behind one totalling of a voucher: the running sums that
// the three detail grids feed, the VAT-rate slots the taxed rows are filed
// under, and the four steps that fill them, always called in this order:
//
//   AcumulaTareas -> AcumulaArticulos -> AcumulaOtrosConceptos -> AcumulaPercepciones
//
// Each step answers whether the totalling may go on. A false answer means the
// step has already told the operator why (through the session's dialog
// service, or the error box of a failing statement) and the figures must not
// be used: the caller stops and the voucher is not saved on them.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>

class clsTotales;
namespace platform { class FlexGridModel; }

namespace totales {

// Running sums of one totalling; every member starts at 0.
struct SumasTotales {
    using Currency = platform::Currency;

    Currency lParcial;          // subtotal before VAT
    Currency lNetoGravado;      // taxed net
    Currency lNetoNoGravado;    // untaxed net
    Currency lTotalIVA;         // VAT of every taxed row
    Currency lImporteIVARec;    // surcharge VAT
    Currency lImpuestoInterno;  // internal taxes
    Currency lImpuestoITC;      // fuel transfer tax
    Currency lPercepcionIVA;    // VAT perception ("RI" rows, then computed)
    Currency lPercepcionIBrutos;  // gross-income perception ("RB" rows, then computed)

    Currency lServiciosSinIVA;
    Currency lRepuestosSinIVA;
    Currency lOtrosSinIVA;

    Currency lIvaServicios, lNetoGravadoServicios, lNetoNoGravadoServicios;
    Currency lIvaInsumos, lNetoGravadoInsumos, lNetoNoGravadoInsumos;
    Currency lIvaOtrosC, lNetoGravadoOtrosC, lNetoNoGravadoOtrosC;

    // VAT and net filed under rate slots 1 to 3.
    Currency lImporteIVA, lImporteIVA2, lImporteIVA3;
    Currency lNetoGravado1, lNetoGravado2, lNetoGravado3;

    // Amount of the card-surcharge rows of the other-concepts grid.
    Currency lRecargoTarjeta;

    // Rate of each slot in percent; 0 is a free slot.
    float lAlic1 = 0;
    float lAlic2 = 0;
    float lAlic3 = 0;

    // Details of the "RI" and "RB" rows typed on the other-concepts grid, so
    // that the perception step can name them if the minimum rule drops them.
    QStringList lLineasPercepcionIVA;
    QStringList lLineasPercepcionIBrutos;
};

// Files a taxed row's VAT and net under the slot of its rate, giving out a
// free slot to a new rate. A rate that finds neither its slot nor a free one
// is answered false: a breakdown that leaves it out would not add up.
bool AsignaAlicuota(SumasTotales& s, float lAlicLinea, platform::Currency lIvaLinea, platform::Currency lNetoLinea);

// The tasks grid (may be null: nothing is done). Yields to the window system
// once per row.
bool AcumulaTareas(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid1, bool ExIvaServicios,
                   SumasTotales& s);

// The articles grid (may be null). Also fills mTotalM3, mTotalBL, mTotalKG and
// mImporteIVAInsumos of the totals object.
bool AcumulaArticulos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid2, bool ExIvaArticulos,
                      SumasTotales& s);

// The other-concepts grid (may be null). Also fills mImporteIVAOtros.
bool AcumulaOtrosConceptos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid3, bool ExIvaOtros,
                           SumasTotales& s);

// The total before perceptions (mTotal) and the two perceptions of the
// voucher, with the final-price recomputation of the net. Also sets
// mPorcentajeRetIVA and mPorcentajeRetIB.
bool AcumulaPercepciones(clsTotales& totales, SumasTotales& s, const QString& IdPercIVA, const QString& IDPercIB,
                         const QString& Sucursal);

// Message shown when a voucher carries a fourth VAT rate.
QString MensajeCuartaAlicuota(float alicuota);

} // namespace totales
