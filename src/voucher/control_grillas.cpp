// The small services the sales screen calls on its detail grids while a
// voucher is composed: the line limit of the printed form, the item counter,
// the status-bar texts, the row and column painters and the code searches.

#include "voucher/cls_cmn_cptes.h"

#include "common/columnas_grillas.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/status_panels.h"
#include "session/session_state.h"
#include "voucher/auxiliares_comprobante.h"

#include <cmath>
#include <limits>

namespace vb = platform::vb;
using platform::ErrorTrap;
using platform::FlexGridModel;
using platform::TrapStyle;

namespace {

using auxcpte::filaUsada;
using auxcpte::utiles;

// Rows are counted from 1, so row 0 never enters the total. A null grid counts as 0, which lets
// the callers below pass a grid that is not there.
std::int64_t filasUsadas(const FlexGridModel* g)
{
    std::int64_t n = 0;
    if (!g)
        return 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (filaUsada(*g, r))
            ++n;
    return n;
}

// Both sides are trimmed before comparing, so padding around a code in the grid or in the search
// text makes no difference.
bool mismoCodigo(const QString& a, const QString& b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

// The first data row (1 to Rows - 1) other than FilaIgnorar whose code is Codigo.
bool buscaRepetido(const FlexGridModel& g, const QString& codigo, std::int32_t filaIgnorar,
                   std::int32_t& filaEncontrada)
{
    for (int r = 1; r < g.Rows(); ++r) {
        // Without this skip a line would be found as a duplicate of itself. A filaIgnorar outside
        // 1 to Rows - 1, such as 0, excludes no row.
        if (r == filaIgnorar)
            continue;
        if (mismoCodigo(g.TextMatrix(r, 0), codigo)) {
            // Written only on a match; when the result is false the caller's variable keeps its
            // earlier value.
            filaEncontrada = r;
            return true;
        }
    }
    return false;
}

// The key of status-bar panel n (numbered from 1).
QString clavePanel(const platform::ui::StatusPanels& barra, std::int32_t n)
{
    const QStringList claves = barra.Keys();
    // With 6 panels, n = 4 gives the key at list position 3, while 0 or 7 raises the Subscript
    // error instead of reading outside the list.
    if (n < 1 || n > claves.size())
        platform::raiseError(platform::vberr::Subscript, QStringLiteral("Panels"));
    return claves.at(n - 1);
}

} // namespace

// Tells whether the used rows of the three grids plus Agragarle more fit the printed form. The
// steps depend on their order: the limit is fetched or taken from the caller, a limit of 0 is
// accepted at once, and only then are rows counted. The answer starts as false, so a failed read
// ends as "does not fit".
bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString& TC, const QString& Letra,
                                          const FlexGridModel* MSFlexGrid1, const FlexGridModel* MSFlexGrid2,
                                          const FlexGridModel* MSFlexGrid3, std::int32_t& CantLineas,
                                          std::int32_t& CantLineasUsadas, std::int32_t Agragarle,
                                          bool LineasAnteriores)
{
    // Electronic vouchers have no line limit. This leaves before any query and does not touch
    // CantLineasUsadas.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    DB_Dll& d = sesion().gDB();
    platform::db::Recordset rs;
    bool cabe = false;
    ErrorTrap(QStringLiteral("ValidaCantidadLineasCpte"), TrapStyle::Report, d.reportador())
        .run({
            [&] {
                // With LineasAnteriores the limit is the value the caller already holds in
                // CantLineas, so that argument must be filled beforehand.
                if (LineasAnteriores)
                    return platform::Flow::Next;
                // Only the first record is read, so when several match, the one with the lowest ID
                // sets the limit.
                abreConsulta(d, QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='")
                                     + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND LETRA='") + DB_Dll::SQLTexto(Letra)
                                     + QStringLiteral("' ORDER BY ID"),
                                 rs);
                // A failed read (already told by the database layer) is no limit of 0.
                if (rs.State() == 0)
                    return platform::Flow::Exit;
                // No configured record becomes 0, which the next step takes as unlimited.
                if (rs.Eof())
                    CantLineas = 0;
                else
                    CantLineas = utiles()
                                     .ValorMoneda(utiles().SinNuloTexto(rs.Fields(QStringLiteral("CantLineas")).Value()))
                                     .toLong();
                d.CierraRecordset(rs);
                return platform::Flow::Next;
            },
            [&] {
                // CantLineas = 0 means no limit. The trap is left here, so CantLineasUsadas is not
                // written in that case.
                if (CantLineas == 0) {
                    cabe = true;
                    return platform::Flow::Exit;
                }
                return platform::Flow::Next;
            },
            [&] {
                // The sum and the comparison are made in 64 bits; only the value handed back is
                // capped. With a limit of 20 and 18 rows used, Agragarle = 2 fits (20 <= 20) and 3
                // does not.
                const std::int64_t usadas = filasUsadas(MSFlexGrid1) + filasUsadas(MSFlexGrid2) + filasUsadas(MSFlexGrid3);
                CantLineasUsadas = static_cast<std::int32_t>(
                    std::min<std::int64_t>(usadas, std::numeric_limits<std::int32_t>::max()));
                cabe = usadas + Agragarle <= CantLineas;
            },
        });
    // The reading step closes the recordset only on its normal path; this call also covers the
    // early exits.
    d.CierraRecordset(rs);
    return cabe;
}

// Fills the three row counts and the article units, and returns the sum of the counts. Each grid
// is counted in its own step, and a null grid gives 0.
std::int64_t ClsCmnCptes::CuentaItems(const FlexGridModel* MSFlexGrid1, const FlexGridModel* MSFlexGrid2,
                                      const FlexGridModel* MSFlexGrid3, std::int64_t& CantTareas,
                                      std::int64_t& CantArticulos, std::int64_t& CantOtrosConceptos,
                                      double& TotUnidades)
{
    std::int64_t total = 0;
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("CuentaItems&"), TrapStyle::Report, sesion().gDB().reportador())
            .run({
                [&] {
                    // The outputs are cleared first, so an error in a later step cannot leave
                    // figures of an earlier call in them.
                    CantTareas = 0;
                    CantArticulos = 0;
                    CantOtrosConceptos = 0;
                    TotUnidades = 0;
                },
                [&] { CantTareas = filasUsadas(MSFlexGrid1); },
                [&] { CantArticulos = filasUsadas(MSFlexGrid2); },
                [&] { CantOtrosConceptos = filasUsadas(MSFlexGrid3); },
                [&] {
                    if (!MSFlexGrid2)
                        return;
                    // Carried in four-decimal fixed point, row by row.
                    platform::Currency suma;
                    // The same used-row test as the count keeps TotUnidades and CantArticulos
                    // about the same rows. Ten rows of 0.1 add up to exactly 1 in fixed point,
                    // where doubles would give 0.9999999999999999.
                    for (int f = 1; f < MSFlexGrid2->Rows(); ++f)
                        if (filaUsada(*MSFlexGrid2, f))
                            suma = suma + utiles().ValorMoneda(vb::Trim(MSFlexGrid2->TextMatrix(f, ColArticulos::Cantidad)));
                    TotUnidades = suma.toDouble();
                },
                [&] { total = CantTareas + CantArticulos + CantOtrosConceptos; },
            });
    // An error makes the result 0, though the output arguments keep whatever the completed steps
    // wrote.
    return r.leftOnError ? 0 : total;
}

// Shows "code - description" of the grid's current row in panel 4. No trap is set here, so a bar
// with fewer than four panels raises clavePanel's Subscript error to the caller.
void ClsCmnCptes::MuestraDetalleTareas(const FlexGridModel& MSFlexGrid1, platform::ui::StatusPanels& StatB)
{
    const int r = MSFlexGrid1.Row();
    MuestraDetalle(vb::Trim(MSFlexGrid1.TextMatrix(r, ColTareas::Codigo)) + QStringLiteral(" - ")
                       + vb::Trim(MSFlexGrid1.TextMatrix(r, ColTareas::Descripcion)),
                   StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(const FlexGridModel& MSFlexGrid2, platform::ui::StatusPanels& StatB,
                                          std::int32_t Columna)
{
    // Every failing statement is passed over.
    int r = 0;
    // The steps are separate so that a failure in the description text, for instance a Columna
    // with no panel, still lets the stock text be written.
    ErrorTrap(QStringLiteral("MuestraDetalleArticulos"), TrapStyle::SkipStep)
        .run({
            [&] { r = MSFlexGrid2.Row(); },
            [&] {
                MuestraDetalle(vb::Trim(MSFlexGrid2.TextMatrix(r, ColArticulos::Codigo)) + QStringLiteral(" - ")
                                   + vb::Trim(MSFlexGrid2.TextMatrix(r, ColArticulos::Descripcion)),
                               StatB, Columna);
            },
            [&] {
                const QStringList claves = StatB.Keys();
                // The stock panel is found by its key and not by position; a bar without that key
                // simply shows no stock.
                for (const QString& k : claves) {
                    if (vb::sameText(k, QStringLiteral("Stock"))) {
                        const double stock =
                            utiles().ValorDoble(MSFlexGrid2.TextMatrix(r, ColArticulos::StockDisponible));
                        StatB.setText(k, QStringLiteral("Stock: ") + platform::Variant(stock).toString());
                        break;
                    }
                }
            },
        });
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(const FlexGridModel& MSFlexGrid3, platform::ui::StatusPanels& StatB)
{
    MuestraDetalle(vb::Trim(MSFlexGrid3.TextMatrix(MSFlexGrid3.Row(), ColOtros::Detalle)), StatB, 4);
}

void ClsCmnCptes::MuestraDetalle(const QString& Detalle, platform::ui::StatusPanels& StatB, std::int32_t Columna)
{
    StatB.setText(clavePanel(StatB, Columna), Detalle);
}

// The back colour applies to the grid's current cell, so the current cell is walked along the row.
// The current column is put back at the end, but the current row stays at Fila.
void ClsCmnCptes::PintarFila(std::int32_t Fila, FlexGridModel& Grilla, std::int32_t Color)
{
    const int col = Grilla.Col();
    Grilla.setRow(Fila);
    for (int c = 0; c < Grilla.Cols(); ++c) {
        Grilla.setCol(c);
        Grilla.setCellBackColor(Color);
    }
    Grilla.setCol(col);
}

void ClsCmnCptes::PintarColuma(std::int32_t Columna, FlexGridModel& Grilla, std::int32_t FilaDesde,
                               std::int32_t FilaHasta, std::int32_t Color)
{
    // Every failing statement is passed over.
    int fila = 0;
    // Putting the row back is a step of its own, so it runs even when painting fails midway. The
    // current column stays at Columna.
    ErrorTrap(QStringLiteral("PintarColuma"), TrapStyle::SkipStep)
        .run({
            [&] { fila = Grilla.Row(); },
            [&] {
                // -1 leaves an end open: with 5 rows, -1 and -1 paint rows 0 to 4, the heading row
                // included. A FilaHasta below FilaDesde paints nothing.
                const int desde = FilaDesde == -1 ? 0 : FilaDesde;
                const int hasta = FilaHasta == -1 ? Grilla.Rows() - 1 : FilaHasta;
                for (int r = desde; r <= hasta; ++r) {
                    Grilla.setRow(r);
                    Grilla.setCol(Columna);
                    Grilla.setCellBackColor(Color);
                }
            },
            [&] { Grilla.setRow(fila); },
        });
}

// This search starts at row 0, while the repeated-code searches below start at 1 and can leave a
// row out.
bool ClsCmnCptes::ExisteEnGrid(const FlexGridModel& Grilla, const QString& idArt)
{
    for (int r = 0; r < Grilla.Rows(); ++r)
        if (mismoCodigo(Grilla.TextMatrix(r, 0), idArt))
            return true;
    return false;
}

// This and the two searches below share buscaRepetido and differ only in the grid they are given:
// column 0 must hold the code, and FilaEncontrada has meaning only when the result is true.
bool ClsCmnCptes::TareaRepetida(const FlexGridModel& MSFlexGrid1, const QString& Tarea, std::int32_t FilaIgnorar,
                                std::int32_t& FilaEncontrada)
{
    return buscaRepetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(const FlexGridModel& MSFlexGrid2, const QString& Articulo,
                                   std::int32_t FilaIgnorar, std::int32_t& FilaEncontrada)
{
    return buscaRepetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(const FlexGridModel& MSFlexGrid3, const QString& OtroConcepto,
                                          std::int32_t FilaIgnorar, std::int32_t& FilaEncontrada)
{
    return buscaRepetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

// Compares the number with its nearest whole: 2.5 rounds to 2 and leaves 0.5, so it is a fraction;
// 3 leaves 0 and is not.
bool ClsCmnCptes::NumeroEsFraccion(const platform::Variant& Numero)
{
    const double x = utiles().ValorDoble(Numero.toText());
    const double entero = std::nearbyint(x);
    // The rounded value must fit 16 bits: 32767.4 passes, 32768 raises Overflow. The test is
    // written in the negative so that a value that is not a number fails it too.
    if (!(entero >= -32768 && entero <= 32767))
        platform::raiseError(platform::vberr::Overflow, QStringLiteral("NumeroEsFraccion"));
    return x - entero != 0;
}
