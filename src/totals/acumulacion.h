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

class ConfiguracionTienda;
class Session;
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

    // The lines' amounts as the cashier sees them on a voucher whose prices
    // include VAT (letters B and C): each line's total to the shown decimals,
    // taxed or untaxed, taxes and perceptions apart. Nothing reads them on
    // other letters.
    Currency lBrutoGravado, lBrutoNoGravado;
    // The taxed ones filed under the rate slots 1 to 3.
    Currency lBrutoGravado1, lBrutoGravado2, lBrutoGravado3;
    // The same amounts of the tasks alone (taxed, untaxed, and the taxed ones
    // by slot), so that the tasks' net is worked back from what they show.
    Currency lBrutoGravadoServicios, lBrutoNoGravadoServicios;
    Currency lBrutoServicios1, lBrutoServicios2, lBrutoServicios3;
    // The VAT of the tasks that show their net (letter A), which the amounts
    // of the tasks add on top of those nets; those tasks are left out of the
    // slots above, as their net is what they show.
    Currency lIvaMostradoServicios;

    // Rate of each slot in percent; 0 is a free slot.
    float lAlic1 = 0;
    float lAlic2 = 0;
    float lAlic3 = 0;

    // Details of the "RI" and "RB" rows typed on the other-concepts grid, so
    // that the perception step can name them if the minimum rule drops them.
    QStringList lLineasPercepcionIVA;
    QStringList lLineasPercepcionIBrutos;
};

// What one line of a detail grid adds to a totalling. The walks below add the
// lines one after the other; the kept totals of a voucher (totales_llevados.h)
// take a line's part off and put the new one back when the line changes. Both
// work from this one reading of a line, so they cannot come apart.
struct AporteLinea {
    using Currency = platform::Currency;

    // The plain sums only: the rate slots and the perception lists stay empty.
    SumasTotales sumas;
    // The VAT slot the line is filed under, when it is.
    bool archiva = false;
    float alicuota = 0;
    Currency ivaArchivado, netoArchivado;
    // The line's shown amount filed with them (its total with VAT on a B).
    Currency brutoArchivado;
    // A task's amount whose net is worked back under the tasks' own slot:
    // the amount of a task that shows it; 0 for one that shows its net.
    Currency brutoTareaArchivado;
    // What the articles and other-concepts walks add to the totals object.
    Currency m3, bl, kg, ivaInsumos, ivaOtros;
    // An article line's rounding, put on one of the nets at the end of the walk.
    Currency redondeo;
    // A perception typed on the other-concepts grid: which one, and its detail.
    enum class Percepcion { Ninguna, IVA, IBrutos } percepcion = Percepcion::Ninguna;
    QString detalle;
    // An other-concepts line that names an account (the card-surcharge account is read for it).
    bool conCuenta = false;
};

// Adds (signo 1) or takes off (signo -1) the plain sums and the totals-object
// parts of a line; the slot filing and the detail are the caller's.
void SumaAporte(AporteLinea& total, const AporteLinea& linea, int signo);
// Adds the plain sums of `a` to a totalling's sums.
void SumaSumas(SumasTotales& s, const SumasTotales& a);

// One line of each grid, read from its cells. A line the walk passes over
// (no code, no detail) adds nothing, but for an other-concepts line on the
// card-surcharge account, whose amount counts even without a detail.
// `cuentaRecargo` is that account, read from the configuration the first time
// a line names an account (empty until then).
AporteLinea AporteTarea(const clsTotales& totales, const platform::FlexGridModel& MSFlexGrid1, int fila,
                        bool ExIvaServicios);
AporteLinea AporteArticulo(const clsTotales& totales, const platform::FlexGridModel& MSFlexGrid2, int fila,
                           bool ExIvaArticulos);
AporteLinea AporteOtroConcepto(const clsTotales& totales, const platform::FlexGridModel& MSFlexGrid3, int fila,
                               bool ExIvaOtros, QString& cuentaRecargo);

// What a task of `minutos` at the hourly net `horaSinIva` is worked to: the
// time's net and, at `tasa` percent, its VAT, each to four decimals (no VAT
// without time or without a price), which the voucher's sums take; the net
// it shows, the hourly net times the time rounded once to the shown
// decimals (ModGlobal::ImporteDelTiempo); and what a task that shows its net
// (a letter-A one) is charged, which is what the same task charges where it
// shows its amount with VAT: its hourly amount with VAT, as that line shows
// it, times the time rounded once (no VAT when `tasa` is 0 or there is no
// time). The fiscal printer prints the task at that charge.
struct ImporteTarea {
    platform::Currency neto, iva;
    platform::Currency mostrado, cobrado;
};
ImporteTarea ImporteDeTarea(const ConfiguracionTienda& Configuracion, const platform::Currency& horaSinIva,
                            double minutos, double tasa);

// The card-surcharge account of the configuration ("43101" when not set).
QString CuentaRecargoTarjeta(Session& s);

// Files a line's VAT and net under its slot; a refused slot is told to the
// operator (false: the totalling stops).
bool ArchivaAlicuota(clsTotales& totales, SumasTotales& s, float alicuota, platform::Currency iva,
                     platform::Currency neto, platform::Currency bruto = {}, platform::Currency brutoTareas = {});

// Files a taxed row's VAT and net under the slot of its rate, giving out a
// free slot to a new rate; `brutoTareas` (a task's amount whose net is worked
// back, AporteLinea::brutoTareaArchivado) also under the tasks' slot. A rate
// that finds neither its slot nor a free one is answered false: a breakdown
// that leaves it out would not add up.
bool AsignaAlicuota(SumasTotales& s, float lAlicLinea, platform::Currency lIvaLinea, platform::Currency lNetoLinea,
                    platform::Currency lBrutoLinea = {}, platform::Currency brutoTareas = {});

// The tasks grid (may be null: nothing is done). Yields to the window system
// once per row.
bool AcumulaTareas(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid1, bool ExIvaServicios,
                   SumasTotales& s);

// The articles grid (may be null). Also fills mTotalM3, mTotalBL, mTotalKG and
// mImporteIVAInsumos of the totals object.
bool AcumulaArticulos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid2, bool ExIvaArticulos,
                      SumasTotales& s);

// The roundings of the article lines, put on the taxed net when there is one
// and on the untaxed one otherwise, as the articles walk ends.
void PoneRedondeoArticulos(SumasTotales& s, platform::Currency lRedondeo);

// The other-concepts grid (may be null). Also fills mImporteIVAOtros.
bool AcumulaOtrosConceptos(clsTotales& totales, const platform::FlexGridModel* MSFlexGrid3, bool ExIvaOtros,
                           SumasTotales& s);

// Whether a voucher of this letter is priced with VAT: final prices, and
// letter A, B or C, or a letter of its own (a ticket's "X") where the shop's and
// the customer's VAT conditions give one of them. Its total is what the lines
// show, and its net and VAT come from it.
bool PreciosConIva(const clsTotales& totales, const QString& letra, const QString& condicionCliente);

// The VAT inside an amount that includes it at `alicuota` percent: amount x
// rate / (100 + rate), rounded as amounts are shown.
platform::Currency IvaIncluido(const ConfiguracionTienda& Configuracion, platform::Currency bruto, double alicuota);

// On a voucher priced with VAT, the nets and VAT worked back from the lines'
// shown amounts: per rate slot, VAT = the slot's amount x rate / (100 + rate)
// rounded as amounts are shown, and net = amount - VAT; the untaxed net is
// the untaxed lines' amounts. Net + VAT then add up to what the cashier saw,
// to the cent. The tasks' net is what the tasks that show their net show, and
// is worked back the same way from the amounts of the others; the other
// concepts keep the nets typed on them, and the articles
// take the rest, so the three tabs add up to the net. The surcharge VAT, the
// taxes and the perceptions are kept.
// Runs after the three grids and before the perceptions; nothing on other letters.
void DerivaDeLosPreciosConIva(const clsTotales& totales, SumasTotales& s, const QString& letra,
                              const QString& condicionCliente);

// The total before perceptions (mTotal) and the two perceptions of the
// voucher, with the final-price recomputation of the net. Also sets
// mPorcentajeRetIVA and mPorcentajeRetIB.
bool AcumulaPercepciones(clsTotales& totales, SumasTotales& s, const QString& IdPercIVA, const QString& IDPercIB,
                         const QString& Sucursal);

// Message shown when a voucher carries a fourth VAT rate.
QString MensajeCuartaAlicuota(float alicuota);

} // namespace totales
