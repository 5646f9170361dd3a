/*
 * Paints a grid model through a QTableView and feeds user input back into it. Painting pulls each
 * cell through a table adapter that reads the grid on demand, while the grid's signals drive the
 * apply functions, which copy structure, sizes, current cell and box into Qt. Mouse, wheel and
 * keys never touch Qt's own selection or scrolling: they change the grid, and its signals bring
 * the result back to the screen. Vertical position is expressed by hiding rows above TopRow, so
 * the real scroll bar stays at 0. The grid is held by reference and must outlive the view.
 */
#include "platform/grid/widgets/flex_grid_view.h"

#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/keys.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace platform {

namespace {

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the third
// byte are dropped.
QColor vbColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Qt::Alignment qtAlignment(int alignment, const QString& text)
{
    switch (alignment) {
    case FlexGridModel::AlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexGridModel::AlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGridModel::AlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGridModel::AlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGridModel::AlignCenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case FlexGridModel::AlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGridModel::AlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexGridModel::AlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGridModel::AlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    // General alignment, and any value outside 0 to 8, depends on the cell's text, so the same
    // column can hold right-aligned numbers and left-aligned words.
    default:
        return (number::isNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

} // namespace

// Reads the grid model cell by cell; holds nothing itself.
class FlexGridTableAdapter : public QAbstractTableModel {
public:
    // The view is passed as QObject parent and so deletes the adapter; it also lends its palette
    // and font to data().
    FlexGridTableAdapter(FlexGridModel& grid, QWidget* view) : QAbstractTableModel(view), grid_(grid), view_(view) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.Rows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.Cols(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index taken before the grid shrank may point past its end, where TextMatrix would
        // raise error 381; it reads as empty instead.
        if (!index.isValid() || index.row() >= grid_.Rows() || index.column() >= grid_.Cols())
            return {};
        const int r = index.row();
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole: return grid_.TextMatrix(r, c);
        case Qt::ForegroundRole: {
            const auto f = grid_.formatAt(r, c).foreColor;
            return f ? QVariant(QBrush(vbColor(*f))) : QVariant();
        }
        case Qt::BackgroundRole: {
            const auto b = grid_.formatAt(r, c).backColor;
            if (b)
                return QBrush(vbColor(*b));
            // Tested only after the cell's own colour, so an explicit colour wins on fixed cells
            // too.
            if (grid_.isFixedCell(r, c))
                return view_->palette().brush(QPalette::Button);
            return {};
        }
        case Qt::FontRole: {
            if (!grid_.formatAt(r, c).fontBold)
                return {};
            QFont f = view_->font();
            f.setBold(true);
            return f;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlignment(grid_.ColAlignment(c), grid_.TextMatrix(r, c)));
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Enabled but neither selectable nor editable, whatever the grid holds.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void reset()
    {
        // The grid has already changed when this runs, so no single insertion or removal is
        // announced; the reset makes the view drop its indexes and sections and ask for the counts
        // again.
        beginResetModel();
        endResetModel();
    }
    void cellChanged(int row, int col)
    {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }

private:
    FlexGridModel& grid_;
    QWidget* view_;
};

FlexGridView::FlexGridView(FlexGridModel& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), adapter_(new FlexGridTableAdapter(grid, this))
{
    setModel(adapter_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's minimum section size would widen narrow columns, and the drawing
    // would part from the grid's twips.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt must not scroll to the current cell by itself, since the visible rows are decided by
    // TopRow.
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);

    connect(&grid_, &FlexGridModel::structureChanged, this, &FlexGridView::applyStructure);
    connect(&grid_, &FlexGridModel::cellChanged, this, [this](int r, int c) { adapter_->cellChanged(r, c); });
    connect(&grid_, &FlexGridModel::geometryChanged, this, &FlexGridView::applyGeometry);
    connect(&grid_, &FlexGridModel::currentCellChanged, this, &FlexGridView::applyCurrentCell);
    connect(&grid_, &FlexGridModel::boxChanged, this, &FlexGridView::applyBox);
    connect(&grid_, &FlexGridModel::redrawChanged, this, [this](bool on) {
        setUpdatesEnabled(on);
        if (on)
            viewport()->update();
    });
    connect(&grid_, &FlexGridModel::refreshRequested, this, [this] { viewport()->update(); });

    // The grid may already have content and a box, for which no signal will come.
    applyStructure();
    applyBox();
}

FlexGridView::~FlexGridView() = default;

double FlexGridView::twipsPerPixel() const
{
    const int dpi = logicalDpiY();
    // A twip is 1/1440 inch; 15 stands in when no resolution is reported, which also avoids
    // dividing by zero.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int FlexGridView::toPixels(int twips) const
{
    return int(std::lround(twips / twipsPerPixel()));
}

int FlexGridView::toTwips(int pixels) const
{
    // A round trip is not exact: at 15 twips per pixel, 100 twips become 7 pixels, and those
    // become 105 twips.
    return int(std::lround(pixels * twipsPerPixel()));
}

void FlexGridView::applyStructure()
{
    // The reset comes first because it discards section sizes, hidden flags and the current index,
    // which the next two calls restore.
    adapter_->reset();
    applyGeometry();
    applyCurrentCell();
}

void FlexGridView::applyGeometry()
{
    // The screen's resolution is looked up once: asking it per section made a
    // grid of many columns slow to lay out.
    const double porPixel = twipsPerPixel();
    const auto toPixels = [porPixel](int twips) { return int(std::lround(twips / porPixel)); };
    // Only what differs is touched: a reset leaves every section at the default size and shown.
    verticalHeader()->setDefaultSectionSize(std::max(1, toPixels(FlexGridModel::DefaultRowHeight)));
    for (int c = 0; c < grid_.Cols(); ++c) {
        const int w = grid_.ColWidth(c);
        if (isColumnHidden(c) != (w == 0))
            setColumnHidden(c, w == 0);
        // A column of 5 twips rounds to 0 pixels but still gets 1, since only width 0 means
        // hidden.
        const int px = std::max(1, toPixels(w));
        if (w > 0 && columnWidth(c) != px)
            setColumnWidth(c, px);
    }
    for (int r = 0; r < grid_.Rows(); ++r) {
        // With one fixed row and TopRow 4, rows 1 to 3 are hidden while row 0 and rows from 4 on
        // show.
        const bool hidden = r >= grid_.FixedRows() && r < grid_.TopRow();
        if (isRowHidden(r) != hidden)
            setRowHidden(r, hidden);
        const int px = std::max(1, toPixels(grid_.RowHeight(r)));
        if (rowHeight(r) != px)
            setRowHeight(r, px);
    }
    // Any offset left here would add to the hidden rows and shift the cells away from CellTop.
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void FlexGridView::applyCurrentCell()
{
    if (grid_.Rows() == 0 || grid_.Cols() == 0)
        return;
    // NoUpdate moves the current index without selecting anything.
    selectionModel()->setCurrentIndex(adapter_->index(grid_.Row(), grid_.Col()), QItemSelectionModel::NoUpdate);
}

void FlexGridView::applyBox()
{
    // A box without a positive size is taken as not set yet, and the widget keeps its geometry.
    if (grid_.Width() <= 0 || grid_.Height() <= 0)
        return;
    const QRect wanted(toPixels(grid_.Left()), toPixels(grid_.Top()), toPixels(grid_.Width()), toPixels(grid_.Height()));
    if (wanted == geometry())
        return;
    // setGeometry can deliver move and resize events before it returns; the flag keeps reportBox
    // from writing rounded pixels back over the grid's twips.
    applyingBox_ = true;
    setGeometry(wanted);
    applyingBox_ = false;
}

void FlexGridView::reportBox()
{
    if (applyingBox_)
        return;
    // Only a real difference in pixels is written back, so a size set in twips keeps its exact value.
    if (toPixels(grid_.Left()) != x())
        grid_.setLeft(toTwips(x()));
    if (toPixels(grid_.Top()) != y())
        grid_.setTop(toTwips(y()));
    if (toPixels(grid_.Width()) != width())
        grid_.setWidth(toTwips(width()));
    if (toPixels(grid_.Height()) != height())
        grid_.setHeight(toTwips(height()));
}

void FlexGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    reportBox();
}

void FlexGridView::moveEvent(QMoveEvent* event)
{
    QTableView::moveEvent(event);
    reportBox();
}

void FlexGridView::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken before the cell moves, so GotFocus precedes LeaveCell and EnterCell when the
    // grid was not focused.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Fixed cells count as well: pressing one leads to a Click but leaves the current cell where
    // it was.
    pressedOnCell_ = index.isValid();
    if (index.isValid() && !grid_.isFixedCell(index.row(), index.column()))
        grid_.setCurrentCell(index.row(), index.column());
    event->accept();
}

void FlexGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // In a double click the second press arrives as mouseDoubleClickEvent, which leaves the flag
    // unset, so the second release raises no further Click.
    if (pressedOnCell_ && event->button() == Qt::LeftButton)
        grid_.raiseClick();
    pressedOnCell_ = false;
    event->accept();
}

void FlexGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        if (!grid_.isFixedCell(index.row(), index.column()))
            grid_.setCurrentCell(index.row(), index.column());
        grid_.raiseDblClick();
    }
    event->accept();
}

void FlexGridView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves stop here, so QTableView starts no drag handling.
    event->accept();
}

void FlexGridView::keyPressEvent(QKeyEvent* event)
{
    int keyCode = ui::vbKeyCode(event->key(), event->modifiers());
    // Handlers get the code by reference. Setting it to 0 cancels the navigation below but not
    // KeyPress, whose character is taken from the event itself; another code navigates as that
    // key.
    if (keyCode != 0)
        grid_.raiseKeyDown(keyCode, ui::vbShiftMask(event->modifiers()));
    int keyAscii = ui::vbKeyAscii(event->text());
    if (keyAscii != 0)
        grid_.raiseKeyPress(keyAscii);
    // Navigation comes last, so both handlers still see the cell where the key was pressed.
    if (keyCode != 0)
        navigate(keyCode);
    event->accept();
}

bool FlexGridView::navigate(int vbKeyCode)
{
    // With nothing but fixed cells there is nowhere to move.
    if (grid_.Rows() <= grid_.FixedRows() || grid_.Cols() <= grid_.FixedCols())
        return false;
    const int firstRow = grid_.FixedRows();
    const int lastRow = grid_.Rows() - 1;
    const int firstCol = grid_.FixedCols();
    const int lastCol = grid_.Cols() - 1;
    int r = grid_.Row();
    int c = grid_.Col();
    int page = 1;
    if (grid_.Height() > 0 && grid_.RowHeight(std::max(r, firstRow)) > 0)
        page = std::max(1, grid_.Height() / grid_.RowHeight(std::max(r, firstRow)) - grid_.FixedRows());
    // A page counts rows of the current row's height, less the fixed ones: height 2400, rows of
    // 240 and one fixed row give 10 - 1 = 9. Every move is clamped to the non-fixed cells.
    switch (vbKeyCode) {
    case ui::vbkey::Up: r = std::max(firstRow, r - 1); break;
    case ui::vbkey::Down: r = std::min(lastRow, r + 1); break;
    case ui::vbkey::Left: c = std::max(firstCol, c - 1); break;
    case ui::vbkey::Right: c = std::min(lastCol, c + 1); break;
    case ui::vbkey::PageUp: r = std::max(firstRow, r - page); break;
    case ui::vbkey::PageDown: r = std::min(lastRow, r + page); break;
    case ui::vbkey::Home: c = firstCol; break;
    case ui::vbkey::End: c = lastCol; break;
    default: return false;
    }
    // Hidden columns are stepped over.
    const int step = vbKeyCode == ui::vbkey::Left || vbKeyCode == ui::vbkey::End ? -1 : 1;
    while (c >= firstCol && c <= lastCol && grid_.ColWidth(c) == 0)
        c += step;
    // No visible column lies that way, so the column stays: with column 1 the first non-fixed one
    // and hidden, Left from column 2 ends at 2 again.
    if (c < firstCol || c > lastCol)
        c = grid_.Col();
    // The row is raised to the first non-fixed one because sideways keys leave r untouched, and it
    // may lie among the fixed rows. The scroll below reads the row set here.
    grid_.setCurrentCell(std::max(firstRow, r), c);
    scrollToCurrentRow();
    return true;
}

void FlexGridView::scrollToCurrentRow()
{
    if (grid_.Row() < grid_.FixedRows())
        return;
    if (grid_.Row() < grid_.TopRow()) {
        grid_.setTopRow(grid_.Row());
        return;
    }
    // Each step hides one more row and CellTop is read again. With height 1200, rows of 240, one
    // fixed row, TopRow 1 and current row 5, the cell ends at 1440; TopRow 2 brings that to 1200
    // and the loop stops. A row taller than the grid stops it by becoming TopRow.
    while (grid_.Height() > 0 && grid_.TopRow() < grid_.Row() && grid_.Height() < grid_.CellTop() + grid_.CellHeight())
        grid_.setTopRow(grid_.TopRow() + 1);
}

void FlexGridView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 and moves three rows, positive towards the start: 240 lowers TopRow
    // by 6. The current cell does not move.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        grid_.setTopRow(grid_.TopRow() - 3 * steps);
    event->accept();
}

void FlexGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    grid_.raiseGotFocus();
}

void FlexGridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    grid_.raiseLostFocus();
}

} // namespace platform
