/*
 * Exercises FlexGridModel with no view attached: resizing, inserting and removing rows, cell
 * formats, geometry, signals and error numbers. The fixture fills a 4 by 4 grid with texts that
 * name their own starting row and column, so a text found elsewhere tells which cell moved. The
 * tests then drive the model and compare texts, the current cell and the recorded signals. The
 * last test builds a bare model to pin its starting values.
 */
#include "platform/grid/flex_grid_model.h"

#include "platform/basic/error.h"

#include "support/qt_print.h"
#include "support/vb_error_of.h"

#include <QStringList>

#include <gtest/gtest.h>

using platform::FlexGridModel;
using platform::VbError;

namespace {

// A detail grid as the sales screen sets it up: titles in row 0, no fixed column.
struct DetailGrid : ::testing::Test {
    FlexGridModel g;
    QStringList events;

    void SetUp() override
    {
        g.setFixedCols(0);
        g.setCols(4);
        g.setRows(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        // Done before the connects below, so this move is not recorded and the tests start with an
        // empty event list.
        g.setCurrentCell(1, 0);
        // The position is read while the signal runs, so leave has to be raised before the model
        // changes the cell and enter after it.
        QObject::connect(&g, &FlexGridModel::LeaveCell, [this] { events << QStringLiteral("leave %1,%2").arg(g.Row()).arg(g.Col()); });
        QObject::connect(&g, &FlexGridModel::EnterCell, [this] { events << QStringLiteral("enter %1,%2").arg(g.Row()).arg(g.Col()); });
    }

    // Reads as far as the model's own Rows(), so comparing the result with a list checks the row
    // count along with the texts.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < g.Rows(); ++r)
            out << g.TextMatrix(r, c);
        return out;
    }

};

} // namespace

TEST_F(DetailGrid, ShrinkingAndGrowingRowsKeepsTheOtherRows)
{
    g.setRows(3);
    EXPECT_EQ(column(0), (QStringList{"0,0", "1,0", "2,0"}));
    // Growing again does not bring the old row 3 back: rows 3 and 4 arrive blank.
    g.setRows(5);
    EXPECT_EQ(column(1), (QStringList{"0,1", "1,1", "2,1", "", ""}));
    // Column 2 is dropped and made anew, so it returns with no text and the default width.
    g.setCols(2);
    g.setCols(3);
    EXPECT_EQ(g.TextMatrix(1, 1), "1,1");
    EXPECT_EQ(g.TextMatrix(1, 2), "");
    EXPECT_EQ(g.ColWidth(2), FlexGridModel::DefaultColWidth);
}

TEST_F(DetailGrid, AddItemInsertsAtIndexSplitsOnTabsAndKeepsTheCurrentLine)
{
    g.setRow(2);
    // Five fields meet four columns: a to d fill the row and the fifth has no column to go to.
    // Index 1 lies above the current row 2, so Row() becomes 3 and still points at the text 2,0.
    g.AddItem(QStringLiteral("a\tb\tc\td\textra"), 1);
    EXPECT_EQ(column(0), (QStringList{"0,0", "a", "1,0", "2,0", "3,0"}));
    EXPECT_EQ(g.TextMatrix(1, 3), "d");
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Text(), "2,0");

    g.AddItem(QString(), g.Row() + 1);  // the Insert key's new line below the current one
    EXPECT_EQ(column(0), (QStringList{"0,0", "a", "1,0", "2,0", "", "3,0"}));
    EXPECT_EQ(g.Row(), 3);

    g.AddItem(QStringLiteral("fin"));
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 0), "fin");
    EXPECT_EQ(g.Rows(), 7);
}

TEST_F(DetailGrid, RemoveItemShiftsLowerRowsUpAndKeepsOneDataRow)
{
    g.setRow(3);
    g.RemoveItem(1);
    EXPECT_EQ(column(0), (QStringList{"0,0", "2,0", "3,0"}));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Text(), "3,0");
    // This removes the current row, which is also the last, so the current row falls back from 2
    // to 1.
    g.RemoveItem(2);
    EXPECT_EQ(column(0), (QStringList{"0,0", "2,0"}));
    EXPECT_EQ(g.Row(), 1);
    // A single data row is left under the titles. RemoveItem refuses it with its own error number,
    // while setRows below accepts the same reduction.
    EXPECT_EQ(testsupport::vbErrorOf([&] { g.RemoveItem(1); }), FlexGridModel::LastNonFixedRowError);
    EXPECT_EQ(testsupport::vbErrorOf([&] { g.RemoveItem(0); }), 381);  // titles stay
    g.setRows(g.Rows() - 1);  // how callers drop the last line instead
    EXPECT_EQ(g.Rows(), 1);
}

TEST_F(DetailGrid, RowsAddedRemovedAndTextsResetAreToldWithTheirRows)
{
    // Whoever keeps something per row (the voucher's running totals) follows the
    // rows by these; a wrong index would keep a removed line's part.
    QStringList filas;
    QObject::connect(&g, &FlexGridModel::rowsInserted, [&](int a, int n) { filas << QStringLiteral("+%1x%2").arg(a).arg(n); });
    QObject::connect(&g, &FlexGridModel::rowsRemoved, [&](int a, int n) { filas << QStringLiteral("-%1x%2").arg(a).arg(n); });
    QObject::connect(&g, &FlexGridModel::textsReset, [&] { filas << QStringLiteral("reset"); });
    // The count goes 4, 5, 6, 5, 8, 3. Growing from 5 to 8 is told as three rows from index 5, and
    // shrinking to 3 as five rows from index 3. The repeated setRows(3) tells nothing, and both
    // Clear and a column change come as a reset.
    g.AddItem(QStringLiteral("x"), 2);
    g.AddItem(QStringLiteral("y"));
    g.RemoveItem(1);
    g.setRows(8);
    g.setRows(3);
    g.setRows(3);
    g.Clear();
    g.setCols(5);
    EXPECT_EQ(filas, (QStringList{"+2x1", "+5x1", "-1x1", "+5x3", "-3x5", "reset", "reset"}));
}

TEST_F(DetailGrid, MovingTheCurrentCellRaisesLeaveThenEnterOnlyWhenItChanges)
{
    events.clear();
    g.setRow(1);  // already there
    g.setCol(0);
    EXPECT_TRUE(events.isEmpty());

    g.setCol(2);
    g.setRow(3);
    // Row and column change together here, yet one leave and one enter are raised, with no stop at
    // an in-between cell.
    g.setCurrentCell(1, 1);
    g.setCurrentCell(1, 1);
    EXPECT_EQ(events, (QStringList{"leave 1,0", "enter 1,2", "leave 1,2", "enter 3,2", "leave 3,2", "enter 1,1"}));

    events.clear();
    // A refused move must fail before any signal goes out, leaving the current cell where it was.
    EXPECT_EQ(testsupport::vbErrorOf([&] { g.setRow(4); }), 381);
    EXPECT_EQ(testsupport::vbErrorOf([&] { g.setCol(-1); }), 381);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(g.Row(), 1);
}

TEST_F(DetailGrid, CellGeometryCountsTitlesTopRowAndHiddenColumns)
{
    g.setRows(10);
    g.setColWidth(0, 500);
    g.setColWidth(1, 0);  // hidden, data kept
    g.setColWidth(2, 700);
    g.setRowHeight(0, 300);
    g.setCurrentCell(5, 3);
    // Columns 0 to 2 lie to the left: 500 + 0 + 700.
    EXPECT_EQ(g.CellLeft(), 1200);
    EXPECT_EQ(g.CellWidth(), FlexGridModel::DefaultColWidth);
    // Title height plus rows 1 to 4. Once TopRow is 2, row 1 drops out of the sum.
    EXPECT_EQ(g.CellTop(), 300 + 4 * 240);
    g.setTopRow(g.TopRow() + 1);
    EXPECT_EQ(g.TopRow(), 2);
    EXPECT_EQ(g.CellTop(), 300 + 3 * 240);
    EXPECT_EQ(g.CellHeight(), 240);
    g.setRow(0);
    EXPECT_EQ(g.CellTop(), 0);  // titles never scroll
    EXPECT_EQ(g.TextMatrix(1, 1), "1,1");

    // The scroll test the sales screen makes before moving TopRow.
    g.setHeight(6 * 240);
    g.setRow(7);
    // Row 7 starts at 300 + 5 * 240 = 1500 and ends at 1740, past the height of 1440.
    EXPECT_LT(g.Height(), g.CellTop() + g.CellHeight());
    // A value past the end is held to the last row, 9 of 10, with no error raised.
    g.setTopRow(100);
    EXPECT_EQ(g.TopRow(), 9);
}

TEST_F(DetailGrid, CellFormatsStayWithTheirCellWhenTheCurrentCellMoves)
{
    g.setCol(2);
    g.setRow(2);
    g.setCellForeColor(16777215);
    g.setCellBackColor(0);
    g.setCellFontBold(true);
    g.setCurrentCell(3, 1);
    EXPECT_EQ(g.CellForeColor(), 0);
    EXPECT_FALSE(g.CellFontBold());
    EXPECT_EQ(g.foreColorAt(2, 2), 16777215);
    EXPECT_TRUE(g.fontBoldAt(2, 2));
    EXPECT_EQ(g.formatAt(2, 2).backColor, std::optional<int>(0));  // black set on purpose
    EXPECT_EQ(g.formatAt(3, 2).backColor, std::nullopt);           // never set
    EXPECT_EQ(g.Row(), 3);
    // A whole row reads as its cells do, one by one.
    const std::vector<FlexGridModel::Cell> fila = g.RowCells(2);
    ASSERT_EQ(fila.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(fila[std::size_t(c)].text, g.TextMatrix(2, c));
        EXPECT_EQ(fila[std::size_t(c)].format.foreColor, g.formatAt(2, c).foreColor);
        EXPECT_EQ(fila[std::size_t(c)].format.fontBold, g.fontBoldAt(2, c));
    }
    EXPECT_TRUE(fila[2].format.fontBold);

    // Clear empties the texts only; formats and the row count stay.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(2, 2), "");
    EXPECT_EQ(g.foreColorAt(2, 2), 16777215);
    EXPECT_EQ(g.Rows(), 4);
}

TEST_F(DetailGrid, OutOfRangeCellsRaise381)
{
    // Sixteen cells take the flat indexes 0 to 15, so 16 is the first one refused.
    for (auto f : std::vector<std::function<void()>>{
             [&] { g.TextMatrix(4, 0); }, [&] { g.TextMatrix(0, 4); }, [&] { g.setTextMatrix(-1, 0, "x"); },
             [&] { g.TextArray(16); }, [&] { g.ColWidth(4); }, [&] { g.foreColorAt(0, 9); },
             [&] { g.RowCells(4); }, [&] { g.RowCells(-1); }})
        EXPECT_EQ(testsupport::vbErrorOf(f), 381);
    // The flat index runs along the rows: 5 is 1 * 4 + 1, which is row 1, column 1.
    g.setTextArray(5, "cinco");
    EXPECT_EQ(g.TextMatrix(1, 1), "cinco");
    EXPECT_EQ(g.TextArray(2), "0,2");
}

TEST(FlexGridModel, StartsAsANewGridControl)
{
    FlexGridModel g;
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowHeight(0), 240);
}
