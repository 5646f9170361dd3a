/*
 * Shows a FlexGridModel in a real FlexGridView and checks both directions between them. Synthetic
 * key and mouse events go into the widget and must come out as the model's signals and current
 * cell, while texts, colours, fonts and widths set on the model must be readable through the
 * view's item model. Positions are compared as well, with the model counting in twips and the view
 * in pixels, 15 twips to a pixel.
 */
#include "platform/grid/flex_grid_model.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include "support/qt_print.h"
#include <gtest/gtest.h>

using platform::FlexGridModel;
using platform::FlexGridView;

namespace {

struct ShownGrid : ::testing::Test {
    FlexGridModel g;
    // Declared after the model it refers to, so it is destroyed first.
    std::unique_ptr<FlexGridView> view;
    QStringList events;

    void SetUp() override
    {
        g.setFixedCols(0);
        g.setCols(4);
        // At 240 twips, or 16 pixels, a row, twelve rows need 192 pixels. That is more than the
        // 120 the view gets, so the grid can scroll.
        g.setRows(12);
        g.setColWidth(0, 600);
        g.setColWidth(1, 0);  // hidden column
        g.setColWidth(2, 900);
        for (int r = 0; r < g.Rows(); ++r)
            g.setTextMatrix(r, 2, QString::number(r));
        view = std::make_unique<FlexGridView>(g);
        view->resize(300, 120);
        view->show();
        QApplication::processEvents();
        // Connected after the view is shown, so whatever the model raises during setup stays out
        // of the list.
        QObject::connect(&g, &FlexGridModel::EnterCell, [this] { events << QStringLiteral("enter %1,%2").arg(g.Row()).arg(g.Col()); });
        QObject::connect(&g, &FlexGridModel::DblClick, [this] { events << QStringLiteral("dblclick %1,%2").arg(g.Row()).arg(g.Col()); });
        // The code arrives by reference, which lets a handler change what the grid acts on
        // afterwards.
        QObject::connect(&g, &FlexGridModel::KeyDown, [this](int& code, int shift) { events << QStringLiteral("keydown %1 %2").arg(code).arg(shift); });
        QObject::connect(&g, &FlexGridModel::KeyPress, [this](int& ascii) { events << QStringLiteral("keypress %1").arg(ascii); });
    }

    void key(int qtKey, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(view.get(), &press);
    }

    void doubleClick(const QPoint& at)
    {
        // Sent to the viewport, since the view's cells are drawn there. A release reports no
        // button still held, hence the second choice of buttons.
        const auto send = [&](QEvent::Type type) {
            QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &e);
        };
        send(QEvent::MouseButtonPress);
        send(QEvent::MouseButtonRelease);
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
};

} // namespace

TEST_F(ShownGrid, TypedKeysReachKeyDownAndKeyPressThenMoveTheCurrentCell)
{
    EXPECT_EQ(g.Height(), 120 * 15);  // the view reports its box in twips
    g.setCurrentCell(1, 2);
    events.clear();
    key(Qt::Key_A, QStringLiteral("a"));
    key(Qt::Key_5, QStringLiteral("5"), Qt::KeypadModifier);
    key(Qt::Key_Down, QString());
    // The keypad 5 gives code 101 but the same character 53 as the main key. Down carries no text,
    // so it has no keypress, and the cell moves only after keydown was raised.
    EXPECT_EQ(events, (QStringList{"keydown 65 0", "keypress 97", "keydown 101 0", "keypress 53", "keydown 40 0",
                                   "enter 2,2"}));

    // A handler that swallows the code keeps the grid where it is.
    QObject::connect(&g, &FlexGridModel::KeyDown, [](int& code, int) { code = 0; });
    events.clear();
    key(Qt::Key_Down, QString());
    EXPECT_EQ(g.Row(), 2);
    key(Qt::Key_Left, QString());  // the hidden column is stepped over
    EXPECT_EQ(g.Col(), 2);
}

TEST_F(ShownGrid, DoubleClickRaisesDblClickOnTheCellWhoseGeometryTheModelGives)
{
    g.setTopRow(3);
    QApplication::processEvents();
    const QModelIndex target = view->model()->index(5, 2);
    const QRect rect = view->visualRect(target);
    ASSERT_TRUE(rect.isValid());
    events.clear();
    doubleClick(rect.center());
    // The first press moves the cell, so enter comes once and before dblclick.
    EXPECT_EQ(events, (QStringList{"enter 5,2", "dblclick 5,2"}));

    // The floating editor is placed from the model's twips; they land on the drawn cell.
    EXPECT_EQ(view->toPixels(g.CellLeft()), rect.left());
    EXPECT_EQ(view->toPixels(g.CellTop()), rect.top());
    EXPECT_EQ(view->toPixels(g.CellWidth()), view->columnWidth(2));
    // Title row plus rows 3 and 4, as scrolling put row 3 first: 720 twips, 48 pixels.
    EXPECT_EQ(g.CellTop(), 240 + 2 * 240);

    // Clicking the titles does not move the current cell.
    events.clear();
    doubleClick(view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(events, (QStringList{"dblclick 5,2"}));
}

TEST_F(ShownGrid, ContentAndFormatsComeFromTheModel)
{
    g.setCurrentCell(4, 2);
    g.setCellBackColor(0x0000FF);  // red in VB's &HBBGGRR
    g.setCellFontBold(true);
    g.setText(QStringLiteral("nuevo"));
    const QModelIndex i = view->model()->index(4, 2);
    EXPECT_EQ(i.data().toString(), QStringLiteral("nuevo"));
    EXPECT_EQ(i.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(view->isColumnHidden(1));
    // Hidden column 1 still takes its field, so the third one lands in column 2.
    g.AddItem(QStringLiteral("a\tb\tc"), 1);
    EXPECT_EQ(view->model()->rowCount(), 13);
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), QStringLiteral("c"));
}
