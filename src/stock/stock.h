#pragma once
// The stock module: stock-voucher numbers, lots, components, unit
// equivalences and the stock control of a voucher's lines.
//
// Every function reads the shop database through the session's main
// connection (forward-only, read-only recordsets) and keeps no state. Codes
// go into statements in their stored key form (articles 25, units and
// deposits 4) and are always quoted.

#include "platform/basic/currency.h"

#include <QString>
#include <vector>

class Session;
namespace platform { class FlexGridModel; }
namespace platform::db { class Recordset; }

namespace Stock {

// One component of an article, or one lot over which a quantity is shared
// (the lot number in IdArticuloInsumo, a blank unit). The codes keep their
// fixed lengths: 25 and 4 characters, blank-filled on the right and cut.
struct RegistroInsumo {
    QString IdArticuloInsumo;
    QString IdUnidadInsumo;
    double Cantidad = 0;
};

// The 13-character id of the next stock voucher of the type for the branch
// (4 characters) and letter: branch + 8 digits + letter. The candidate comes
// from the voucher books; when a stock voucher already holds it, the greatest
// stored id of the branch and letter plus one. Numbers already claimed in the
// stock-number register count as taken. Empty when the operator left the
// error report. Run it inside the save's transaction and claim the number in
// the same batch (numeros_stock.h): the read alone decides nothing.
QString AsignarNumeroComprobante(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra);

// Shares Cantidad over the article's lots that have stock in the deposit, in
// ascending lot order (see the list's shape in stock.cpp). Deposito is a
// quoted literal ("'   1'") or "ELDELGRID", which answers false and leaves
// the list alone. True when a lot with stock exists.
// HuboError (when given) tells that a read failed or the operator left or
// passed over an error: the answer and the list are then not to be used.
bool ArticuloTieneLotes(Session& s, QString Articulo, const QString& Deposito, std::vector<RegistroInsumo>& Lotes,
                        double Cantidad, bool* HuboError = nullptr);

// The stored key form under which IdArticuloTieneInsumos asks for an article's components.
QString ClaveArticulo(const QString& Articulo);
// One component row as IdArticuloTieneInsumos lists it (rs on a V_MA_INSUMOS row),
// filled in field by field.
void InsumoDeFila(platform::db::Recordset& rs, RegistroInsumo& Insumo);

// The components of the article in table order, the list closed by one empty
// record. With SoloVerifica only the answer is given and the list holds one
// empty record.
// HuboError as for ArticuloTieneLotes: a list cut short by an error is not the article's.
bool IdArticuloTieneInsumos(Session& s, QString Articulo, std::vector<RegistroInsumo>& Insumos, bool SoloVerifica,
                            bool* HuboError = nullptr);

// The article's own unit, trimmed. An article missing from the master raises
// error 3021 to the caller.
QString ObtieneUnidadArticulo(Session& s, const QString& Articulo);

// Whether an equivalence row links UnidadBuscada with the base unit (the
// article's unit when UnidadBase is empty; written back). Operador "/" when
// the row goes from the base unit to the sought one, "*" the other way;
// Coeficiente the row's. SinUnidad when no base unit can be found.
// HuboError as for ArticuloTieneLotes.
bool IdArticuloTieneEquivalencias(Session& s, const QString& Articulo, const QString& UnidadBuscada,
                                  QString& Operador, QString& UnidadBase, double& Coeficiente, bool& SinUnidad,
                                  bool* HuboError = nullptr);

// Cantidad, given in UnidadDesde (the article's unit when empty; written
// back), expressed in UnidadHasta. A quantity of 0 and equal units need no
// row. Units without an equivalence row, or a row whose coefficient is zero or
// missing, raise ErrorEquivalencia with a message naming the article and the
// two units, instead of giving 0 or dividing by zero; so does a failed read.
double ConvierteCantidadUnidad(Session& s, const QString& Articulo, QString& UnidadDesde, double Cantidad,
                               const QString& UnidadHasta);

// Cantidad, given in UnidadDesde (last), expressed in UnidadHasta (second;
// the article's unit when empty, written back). The exact inverse of
// ConvierteCantidadUnidad; the same data errors.
double ConvierteCantidadUnidadInversa(Session& s, const QString& Articulo, QString& UnidadHasta, double Cantidad,
                                      const QString& UnidadDesde);

// The amount times ("*") or divided by ("/") the coefficient, to four
// decimals; unchanged when the coefficient or the amount is 0; 0 for any
// other operator.
platform::Currency AplicaCoeficienteImporte(platform::Currency Importe, const QString& Operador, double Coeficiente);

// The stock of the article in the deposit and unit (all deposits when the
// deposit is blank); with the weighed-unit balance switched on, that
// balance. 0 without an article code or without a balance row.
// HuboError as for ArticuloTieneLotes: the 0 of a failed read is no stock figure.
double ControlStock(Session& s, const QString& Deposito, const QString& Articulo, const QString& Unidad,
                    bool* HuboError = nullptr);

// Fills the package, cubic-metre and kilogram quantities (columns 63, 62, 64)
// of the articles grid's current row from its unit, quantity and equivalence.
// A summary unit the article has no equivalence for gives 0 in its column; a
// row with a zero coefficient raises ErrorEquivalencia.
void CalculaCantidadesResumenLinea(Session& s, platform::FlexGridModel& MSFlexGrid2);

// The error number of a unit conversion that the data cannot answer.
inline constexpr int ErrorEquivalencia = 30201;

} // namespace Stock
