// The article grid's remembered column widths: the list written from the
// grid, put back on a new layout and fitted to the grid's width.

#include "platform/grid/flex_grid_model.h"
#include "sales/anchos_columnas.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Widths go in by position, so index 1 is the description column that the restore cases hold to a
// minimum. The caller owns the grid.
std::unique_ptr<platform::FlexGridModel> grillaCon(const std::vector<int>& anchos)
{
    auto g = std::make_unique<platform::FlexGridModel>();
    g->setCols(int(anchos.size()));
    for (std::size_t i = 0; i < anchos.size(); ++i)
        g->setColWidth(int(i), anchos[i]);
    return g;
}

// Hidden columns are read back as 0 instead of being skipped, so a comparison also catches one
// that reappears or a changed column count.
std::vector<int> anchosDe(const platform::FlexGridModel& g)
{
    std::vector<int> v;
    for (int i = 0; i < g.Cols(); ++i)
        v.push_back(g.ColWidth(i));
    return v;
}

TEST(AnchosColumnas, TheListClosesEachColumnWithItsSeparatorAndAHiddenOneGoesAsZero)
{
    // The hidden third column still takes its place in the list; without that 0, the 900 would be
    // restored onto the wrong column.
    EXPECT_EQ(ventas::ListaAnchosColumnas(*grillaCon({1200, 3500, 0, 900})), QStringLiteral("1200|3500|0|900|"));
    EXPECT_EQ(ventas::ClaveAnchosColumnas(QStringLiteral("DEMO")), QStringLiteral("CFG_GridArt_DEMO"));
}

TEST(AnchosColumnas, RestoringRespectsTheHiddenColumnsAndTheMinimumDescription)
{
    struct Caso {
        const char* nombre;
        std::vector<int> disenio;
        const char* lista;
        std::vector<int> esperado;
    };
    // The layout decides what is hidden: a column laid out at 0 ignores its stored 2500. A stored
    // 0 keeps an ordinary column's width, yet brings a 4000 description to 3500. With an empty
    // list not even that minimum applies, so 2000 stays. Text is read with a decimal comma and
    // rounded: " 1250,6 " gives 1251.
    const Caso casos[] = {
        {"widths put back", {1000, 4000, 800, 900}, "1200|5000|700|600|", {1200, 5000, 700, 600}},
        {"0 keeps the layout's width, the description at least 3500", {1000, 4000, 800}, "0|0|0|", {1000, 3500, 800}},
        {"a narrow description widens to 3500", {1000, 4000}, "1000|2000|", {1000, 3500}},
        {"a hidden column stays hidden", {1000, 4000, 0, 900}, "1000|4000|2500|900|", {1000, 4000, 0, 900}},
        {"a hidden description stays hidden", {1000, 0, 800}, "1000|6000|800|", {1000, 0, 800}},
        {"entries past the last column are ignored", {1000, 4000}, "1100|4100|500|600|", {1100, 4100}},
        {"not a number keeps the width", {1000, 4000, 800}, "abc|4200|-5|", {1000, 4200, 800}},
        {"a last entry without its separator ends the list", {1000, 4000, 800}, "1100|4100|700", {1100, 4100, 800}},
        {"any numeric text", {1000, 4000}, " 1250,6 |3600|", {1251, 3600}},
        {"nothing stored: the layout as it was", {1000, 2000}, "", {1000, 2000}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new grid for each case, since restoring changes the widths in place and depends on
        // those already there.
        auto g = grillaCon(c.disenio);
        ventas::RestauraAnchosColumnas(*g, QString::fromLatin1(c.lista));
        EXPECT_EQ(anchosDe(*g), c.esperado);
    }
}

TEST(AnchosColumnas, FittingStretchesOrShrinksTheVisibleColumnsByTheGridsWidth)
{
    struct Caso {
        const char* nombre;
        std::vector<int> anchos;
        int grilla;
        std::vector<int> esperado;
    };
    // The base of the percentage is the larger of the two widths: the grid when growing, the
    // columns' sum when shrinking. Only shrinking therefore lands exactly on the grid's width.
    const Caso casos[] = {
        // 3000 over 9000 is 33.33 %: a 1500 column grows by 500.
        {"grid 9000 over columns of 6000", {1500, 3000, 0, 1500}, 9000, {2000, 4000, 0, 2000}},
        // 2000 over 8000 is 25 %: a 2000 column loses 500.
        {"grid 6000 under columns of 8000", {2000, 4000, 0, 2000}, 6000, {1500, 3000, 0, 1500}},
        {"already as wide as the grid", {1000, 2000}, 3000, {1000, 2000}},
        {"a grid of no width leaves the columns", {1000, 2000}, 0, {1000, 2000}},
        // Growing takes the grid as the base: 1000 over 4000 is 25 %, so 3000 becomes 3750, short of 4000.
        {"a grown grid stays slightly narrower", {1000, 2000}, 4000, {1250, 2500}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = grillaCon(c.anchos);
        ventas::AjustaAnchosAlAncho(*g, c.grilla);
        EXPECT_EQ(anchosDe(*g), c.esperado);
    }

    // Each later fit brings the grown grid closer to its width.
    auto g = grillaCon({1000, 2000});
    // The first fit leaves 1250 + 2500 = 3750. The second spreads the missing 250 as 250 / 4000 =
    // 6.25 %, giving 1328.125 and 2656.25, kept as whole numbers.
    ventas::AjustaAnchosAlAncho(*g, 4000);
    ventas::AjustaAnchosAlAncho(*g, 4000);
    EXPECT_EQ(anchosDe(*g), (std::vector<int>{1328, 2656}));
}

} // namespace
