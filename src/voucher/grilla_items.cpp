// The item-count grid of the control tab: one line per shown detail tab with
// its used rows and quantity, and under the articles one line per group.

#include "voucher/grilla_items.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"
#include "voucher/auxiliares_comprobante.h"

#include <cmath>

namespace vb = platform::vb;
using platform::ErrorTrap;
using platform::FlexGridModel;
using platform::TrapStyle;
using platform::Variant;

namespace {

// Gives the summary list a type of its own, by which gResumenItems asks the session for it.
struct ResumenItems {
    ModGlobal::CamposSQL entradas;
};

// Colours are packed with blue in the high byte, so 16711680 (0xFF0000) is blue and not red.
constexpr std::int32_t ColorPestana = 12648447;  // light yellow
constexpr std::int32_t ColorGrupo = 12640511;    // light orange
constexpr std::int32_t ColorCierre = 16711680;   // blue

using auxcpte::filaUsada;

// Drops the characters of code 255 and NUL that may pad a key, so a padded key and the trimmed
// text of a grid cell compare equal.
QString sinRelleno(const QString& clave)
{
    QString k = clave;
    k.remove(QChar(0x00FF));
    k.remove(QChar(0));
    return vb::Trim(k);
}

QString numero(double v) { return Variant(v).toString(); }

// Writes the cells into the grid's last row, paints it and opens a new last row.
void escribeLinea(FlexGridModel& g, std::int32_t color, const QString& col0, const QString* col1,
                  const QString* col2)
{
    // The last row is always the open one: it is filled here and a new one is added after it. A
    // null col1 or col2 leaves that cell untouched.
    const int r = g.Rows() - 1;
    g.setTextMatrix(r, ColItems::Descripcion, col0);
    if (col1)
        g.setTextMatrix(r, ColItems::CantidadItems, *col1);
    if (col2)
        g.setTextMatrix(r, ColItems::Cantidad, *col2);
    ClsCmnCptes::PintarFila(r, g, color);
    g.setRows(g.Rows() + 1);
}

} // namespace

namespace ModGlobal {

// The list lives in the session and is returned by reference, so a change made through it is seen
// by later callers in that session.
CamposSQL& gResumenItems(Session& s) { return s.objeto<ResumenItems>().entradas; }

// Returns the position counted from 0, or -1 when no entry matches. Since 0 is a valid position,
// callers must test for a negative result.
int BuscaEnResumenItems(Session& s, const QString& Texto)
{
    const CamposSQL& r = gResumenItems(s);
    const QString buscado = vb::Trim(Texto);
    for (std::size_t i = 0; i < r.size(); ++i)
        if (vb::sameText(sinRelleno(r[i].Campo), buscado))
            return static_cast<int>(i);
    return -1;
}

} // namespace ModGlobal

// Rebuilds the whole grid at each call: it is cut to two rows, the visible tabs write their lines
// in the order tasks, articles, other concepts, and the row left open at the end is painted as the
// closing band. When both flags are set, AbiertoPorRubro wins.
void ClsCmnCptes::TotalizadorControl(const FlexGridModel& MSFlexGrid1, const FlexGridModel& MSFlexGrid2,
                                     const FlexGridModel& MSFlexGrid3, FlexGridModel& MSFlexGrid4,
                                     const PestanasDetalle& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo)
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    FlexGridModel& g = MSFlexGrid4;
    const CorvPrint2::Utiles& u = s.gObjUtil();

    auto pasadaTareas = [&] {
        // Whole minutes per row (a fraction to the nearest, halves to even),
        // added up and shown as hours and minutes with the minutes carried.
        std::int64_t cantidad = 0;
        std::int64_t minutos = 0;
        for (int r = 1; r < MSFlexGrid1.Rows(); ++r) {
            if (!filaUsada(MSFlexGrid1, r))
                continue;
            ++cantidad;
            // The minutes are rounded row by row before adding, so the total matches the sum of
            // the rounded rows and not the rounding of an exact sum.
            const double m = ModGlobal::ConvierteHora(MSFlexGrid1.TextMatrix(r, ColTareas::Cantidad), QStringLiteral("HHHH"),
                                                      QStringLiteral("MM"), true)
                                 .toDouble();
            minutos += static_cast<std::int64_t>(std::nearbyint(m));
        }
        const QString items = QString::number(cantidad);
        // 125 minutes are shown as 2:05; hours are not limited to 24, so 1500 minutes give 25:00.
        const QString horas = QString::number(minutos / 60) + QLatin1Char(':')
                              + QStringLiteral("%1").arg(minutos % 60, 2, 10, QLatin1Char('0'));
        escribeLinea(g, ColorPestana, SSTab1.TabCaption[0], &items, &horas);
    };

    auto pasadaArticulos = [&] {
        ModGlobal::CamposSQL& resumen = ModGlobal::gResumenItems(s);
        // The list is reset to one default entry, which clears the groups of an earlier call. Keys
        // that match no entry are added behind it.
        resumen.assign(1, ModGlobal::CampoSQL{});
        bool hayArticulos = false;
        std::int64_t cantidad = 0;
        double unidades = 0;
        // With neither flag set, the grouping is by article code and tabla stays empty, which
        // later turns off the description search.
        int columna = ColArticulos::Codigo;
        QString tabla;
        QString campoClave;
        if (AbiertoPorRubro) {
            columna = ColArticulos::RubroArticulo;
            tabla = QStringLiteral("V_ta_Rubros");
            campoClave = QStringLiteral("IdRubro");
        } else if (AbiertoPorTipo) {
            columna = ColArticulos::TipoArticulo;
            tabla = QStringLiteral("V_ta_TipoArticulo");
            campoClave = QStringLiteral("IdTipo");
        }
        for (int r = 1; r < MSFlexGrid2.Rows(); ++r) {
            const QString clave = vb::Trim(MSFlexGrid2.TextMatrix(r, columna));
            if (!filaUsada(MSFlexGrid2, r))
                continue;
            hayArticulos = true;
            const double q = u.ValorDoble(MSFlexGrid2.TextMatrix(r, ColArticulos::Cantidad));
            const int i = ModGlobal::BuscaEnResumenItems(s, clave);
            // The first row of a group adds an entry and later rows add to its value, which is
            // kept as text and read back each time. Rows A 2, B 1, A 3 end as A 5 and B 1, in
            // order of first appearance.
            if (i < 0)
                resumen.push_back(ModGlobal::CampoSQL{clave, numero(q)});
            else
                resumen[static_cast<std::size_t>(i)].Valor = numero(q + u.ValorDoble(resumen[static_cast<std::size_t>(i)].Valor));
            unidades += q;
            ++cantidad;
        }
        const QString items = QString::number(cantidad);
        const QString total = numero(unidades);
        // The line of the tab needs the full totals, so it is written after the loop but before
        // the groups that stand under it.
        escribeLinea(g, ColorPestana, SSTab1.TabCaption[1], &items, &total);
        // Without used article rows only the line of the tab is shown.
        if (!hayArticulos)
            return;
        for (const ModGlobal::CampoSQL& e : resumen) {
            const QString clave = sinRelleno(e.Campo);
            QString descripcion;
            // The description is searched only when grouping by rubro or tipo; by article code the
            // line shows the code, a hyphen and nothing more.
            if (!tabla.isEmpty())
                descripcion = d.DatosTabla(tabla, clave, QStringLiteral("Descripcion"), campoClave, 8, QString(), true, false)
                                  .toText();
            escribeLinea(g, ColorGrupo, e.Campo + QLatin1Char('-') + descripcion, nullptr, &e.Valor);
        }
    };

    auto pasadaOtros = [&] {
        // Other concepts are only counted; their quantity cell is left unwritten.
        std::int64_t cantidad = 0;
        for (int r = 1; r < MSFlexGrid3.Rows(); ++r)
            if (filaUsada(MSFlexGrid3, r))
                ++cantidad;
        const QString items = QString::number(cantidad);
        escribeLinea(g, ColorPestana, SSTab1.TabCaption[2], &items, nullptr);
    };

    // The first step leaves a single open row under row 0, which escribeLinea relies on, so it
    // must run before the tab steps.
    ErrorTrap(QStringLiteral("TotalizadorControl"), TrapStyle::Report, d.reportador())
        .run({
            [&] { g.setRows(2); },
            [&] {
                if (SSTab1.TabVisible[0])
                    pasadaTareas();
            },
            [&] {
                if (SSTab1.TabVisible[1])
                    pasadaArticulos();
            },
            [&] {
                if (SSTab1.TabVisible[2])
                    pasadaOtros();
            },
            [&] { PintarFila(g.Rows() - 1, g, ColorCierre); },
        });
}
