/*
 * Holds the grid's contents and state without drawing them: cell texts and formats, row heights,
 * column widths and alignments, the current cell and the top row. Setters check their arguments
 * against the present size before changing state, and signals tell the listeners what to refresh.
 * The row vectors and rows_ change together, as do each row's cells, the column vectors and cols_.
 * Structural changes then pull the current cell and the top row back into range before their
 * signals go out, so a slot reads a consistent grid.
 */
#include "platform/grid/flex_grid_model.h"

#include "platform/basic/error.h"

#include <QStringList>
#include <algorithm>

namespace platform {

namespace {
const QString kSource = QStringLiteral("MSFlexGrid");
}

// The fixed counts and positions are assigned directly, after the grid is 2 by 2, because 1 is
// within range only once that size exists.
FlexGridModel::FlexGridModel(QObject* parent) : QObject(parent)
{
    setCols(2);
    setRows(2);
    fixedRows_ = 1;
    fixedCols_ = 1;
    row_ = 1;
    col_ = 1;
    topRow_ = 1;
}

void FlexGridModel::checkRow(int row) const
{
    if (row < 0 || row >= rows_)
        raiseError(vberr::GridSubscript, kSource);
}

void FlexGridModel::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        raiseError(vberr::GridSubscript, kSource);
}

// An empty grid keeps position 0, which checkRow and checkCol still refuse. The top row never
// falls below fixedRows_; with 2 rows, both fixed, it becomes 2, one past the last row. Positions
// moved here send no LeaveCell or EnterCell.
void FlexGridModel::clampCurrent()
{
    row_ = std::clamp(row_, 0, std::max(0, rows_ - 1));
    col_ = std::clamp(col_, 0, std::max(0, cols_ - 1));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rows_ - 1));
}

// Rows are added or cut at the end, and those kept retain their texts and heights. Going from 5 to
// 3 emits rowsRemoved(3, 2); from 2 to 5, rowsInserted(2, 3).
void FlexGridModel::setRows(int rows)
{
    if (rows < fixedRows_ || rows < 0)
        raiseError(vberr::InvalidProperty, kSource);
    if (rows == rows_)
        return;
    const int before = rows_;
    cells_.resize(std::size_t(rows), emptyRow());
    rowHeights_.resize(std::size_t(rows), DefaultRowHeight);
    rows_ = rows;
    clampCurrent();
    if (rows > before)
        emit rowsInserted(before, rows - before);
    else
        emit rowsRemoved(rows, before - rows);
    emit structureChanged();
}

void FlexGridModel::setCols(int cols)
{
    if (cols < fixedCols_ || cols < 0)
        raiseError(vberr::InvalidProperty, kSource);
    if (cols == cols_)
        return;
    // Every existing row is resized, since cell access relies on each one having cols_ cells.
    // Cells cut off lose their text and format for good.
    for (auto& r : cells_)
        r.resize(std::size_t(cols));
    colWidths_.resize(std::size_t(cols), DefaultColWidth);
    colAlignments_.resize(std::size_t(cols), GeneralAlignment);
    cols_ = cols;
    clampCurrent();
    emit textsReset();
    emit structureChanged();
}

void FlexGridModel::setFixedRows(int fixedRows)
{
    if (fixedRows < 0 || fixedRows > rows_)
        raiseError(vberr::InvalidProperty, kSource);
    fixedRows_ = fixedRows;
    // A current row that has just become a title moves to the first row below the titles, if there
    // is one. With every row fixed it stays where it is.
    if (row_ < fixedRows_ && fixedRows_ < rows_)
        row_ = fixedRows_;
    clampCurrent();
    emit structureChanged();
}

void FlexGridModel::setFixedCols(int fixedCols)
{
    if (fixedCols < 0 || fixedCols > cols_)
        raiseError(vberr::InvalidProperty, kSource);
    fixedCols_ = fixedCols;
    if (col_ < fixedCols_ && fixedCols_ < cols_)
        col_ = fixedCols_;
    clampCurrent();
    emit structureChanged();
}

QString FlexGridModel::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return cell(row, col).text;
}

// The reference points into cells_, so adding or removing rows can invalidate it.
const std::vector<FlexGridModel::Cell>& FlexGridModel::RowCells(int row) const
{
    checkRow(row);
    return cells_[std::size_t(row)];
}

void FlexGridModel::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    Cell& c = cell(row, col);
    // Writing the same text again emits nothing.
    if (c.text == text)
        return;
    c.text = text;
    emit cellChanged(row, col);
}

QString FlexGridModel::Text() const
{
    return TextMatrix(row_, col_);
}

void FlexGridModel::setText(const QString& text)
{
    setTextMatrix(row_, col_, text);
}

// Cells are numbered row by row: with 5 columns, index 7 is row 1, column 2. A grid without
// columns refuses every index, so the division never meets a zero.
QString FlexGridModel::TextArray(int index) const
{
    if (index < 0 || cols_ == 0 || index >= rows_ * cols_)
        raiseError(vberr::GridSubscript, kSource);
    return TextMatrix(index / cols_, index % cols_);
}

void FlexGridModel::setTextArray(int index, const QString& text)
{
    if (index < 0 || cols_ == 0 || index >= rows_ * cols_)
        raiseError(vberr::GridSubscript, kSource);
    setTextMatrix(index / cols_, index % cols_, text);
}

// Title texts go too, while formats, sizes and the current cell stay.
void FlexGridModel::Clear()
{
    for (auto& r : cells_)
        for (Cell& c : r)
            c.text.clear();
    emit textsReset();
    emit structureChanged();
}

// Index -1 appends; titles can't be pushed down, so the lowest index is fixedRows_. Tabs separate
// the cells: "a\tb\tc" in a 2-column grid stores a and b and drops c.
void FlexGridModel::AddItem(const QString& text, int index)
{
    if (index == -1)
        index = rows_;
    if (index < fixedRows_ || index > rows_)
        raiseError(vberr::GridSubscript, kSource);
    std::vector<Cell> line = emptyRow();
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < cols_ && c < parts.size(); ++c)
        line[std::size_t(c)].text = parts[c];
    cells_.insert(cells_.begin() + index, std::move(line));
    rowHeights_.insert(rowHeights_.begin() + index, DefaultRowHeight);
    ++rows_;
    // Keeps the current cell on the same content: with row 3 current, an insertion at 3 makes it
    // 4. In an empty grid this would give row 1 of 1, which the clamp returns to 0.
    if (index <= row_)
        ++row_;
    clampCurrent();
    emit rowsInserted(index, 1);
    emit structureChanged();
}

void FlexGridModel::RemoveItem(int index)
{
    checkRow(index);
    if (index < fixedRows_)
        raiseError(vberr::GridSubscript, kSource);
    // At least one non-fixed row must survive here, although setRows may shrink the grid to its
    // titles alone.
    if (rows_ - fixedRows_ <= 1)
        throw VbError(LastNonFixedRowError, QStringLiteral("No se puede quitar la última fila no fija"), kSource);
    cells_.erase(cells_.begin() + index);
    rowHeights_.erase(rowHeights_.begin() + index);
    --rows_;
    // Removing the current row itself leaves the number alone, so the next row becomes current, or
    // the new last row after the clamp.
    if (index < row_)
        --row_;
    clampCurrent();
    emit rowsRemoved(index, 1);
    emit structureChanged();
}

void FlexGridModel::moveTo(int row, int col)
{
    if (row == row_ && col == col_)
        return;
    // LeaveCell goes out while row_ and col_ still name the old cell, so its slots can read or
    // store that cell; EnterCell slots already see the new one.
    emit LeaveCell();
    row_ = row;
    col_ = col;
    emit currentCellChanged();
    emit EnterCell();
}

void FlexGridModel::setRow(int row)
{
    checkRow(row);
    moveTo(row, col_);
}

void FlexGridModel::setCol(int col)
{
    checkCol(col);
    moveTo(row_, col);
}

void FlexGridModel::setCurrentCell(int row, int col)
{
    checkCell(row, col);
    moveTo(row, col);
}

void FlexGridModel::setTopRow(int row)
{
    // Out-of-range rows are clamped, not refused: with one title row, 0 becomes 1.
    const int clamped = std::clamp(row, fixedRows_, std::max(fixedRows_, rows_ - 1));
    if (clamped == topRow_)
        return;
    topRow_ = clamped;
    emit geometryChanged();
}

int FlexGridModel::ColWidth(int col) const
{
    checkCol(col);
    return colWidths_[std::size_t(col)];
}

void FlexGridModel::setColWidth(int col, int width)
{
    checkCol(col);
    if (width < -1)
        raiseError(vberr::InvalidProperty, kSource);
    // -1 restores the default width, and 0 is accepted as a width.
    colWidths_[std::size_t(col)] = width == -1 ? DefaultColWidth : width;
    emit geometryChanged();
}

int FlexGridModel::RowHeight(int row) const
{
    checkRow(row);
    return rowHeights_[std::size_t(row)];
}

void FlexGridModel::setRowHeight(int row, int height)
{
    checkRow(row);
    if (height < -1)
        raiseError(vberr::InvalidProperty, kSource);
    rowHeights_[std::size_t(row)] = height == -1 ? DefaultRowHeight : height;
    emit geometryChanged();
}

int FlexGridModel::ColAlignment(int col) const
{
    checkCol(col);
    return colAlignments_[std::size_t(col)];
}

void FlexGridModel::setColAlignment(int col, int alignment)
{
    checkCol(col);
    if (alignment < AlignLeftTop || alignment > AlignGeneral)
        raiseError(vberr::InvalidProperty, kSource);
    colAlignments_[std::size_t(col)] = alignment;
    emit geometryChanged();
}

int FlexGridModel::CellLeft() const
{
    checkCell(row_, col_);
    int x = 0;
    for (int c = 0; c < col_; ++c)
        x += colWidths_[std::size_t(c)];
    return x;
}

// Measured from the top of the titles, with the scroll position counted. With rows 200 high, one
// title row and topRow_ 5, row 7 gives 200 + 400 = 600 and row 3 gives 200 - 400 = -200. At most
// one of the last two loops runs.
int FlexGridModel::CellTop() const
{
    checkCell(row_, col_);
    const auto h = [this](int r) { return rowHeights_[std::size_t(r)]; };
    int y = 0;
    if (row_ < fixedRows_) {
        for (int r = 0; r < row_; ++r)
            y += h(r);
        return y;
    }
    for (int r = 0; r < fixedRows_; ++r)
        y += h(r);
    // Rows scrolled off above TopRow do not count; a current row above TopRow lies above the titles' edge.
    for (int r = topRow_; r < row_; ++r)
        y += h(r);
    for (int r = row_; r < topRow_; ++r)
        y -= h(r);
    return y;
}

int FlexGridModel::CellWidth() const
{
    return ColWidth(col_);
}

int FlexGridModel::CellHeight() const
{
    return RowHeight(row_);
}

void FlexGridModel::setLeft(int v)
{
    if (v != left_) { left_ = v; emit boxChanged(); }
}

void FlexGridModel::setTop(int v)
{
    if (v != top_) { top_ = v; emit boxChanged(); }
}

void FlexGridModel::setWidth(int v)
{
    if (v != width_) { width_ = v; emit boxChanged(); }
}

void FlexGridModel::setHeight(int v)
{
    if (v != height_) { height_ = v; emit boxChanged(); }
}

// Applies to the current cell only, and emits cellChanged even when the colour is the same.
void FlexGridModel::setCellForeColor(int color)
{
    checkCell(row_, col_);
    cell(row_, col_).format.foreColor = color;
    emit cellChanged(row_, col_);
}

void FlexGridModel::setCellBackColor(int color)
{
    checkCell(row_, col_);
    cell(row_, col_).format.backColor = color;
    emit cellChanged(row_, col_);
}

void FlexGridModel::setCellFontBold(bool bold)
{
    checkCell(row_, col_);
    cell(row_, col_).format.fontBold = bold;
    emit cellChanged(row_, col_);
}

int FlexGridModel::foreColorAt(int row, int col) const
{
    // A cell with no colour of its own answers 0, the same as one set to 0; formatAt tells them
    // apart.
    return formatAt(row, col).foreColor.value_or(0);
}

int FlexGridModel::backColorAt(int row, int col) const
{
    return formatAt(row, col).backColor.value_or(0);
}

bool FlexGridModel::fontBoldAt(int row, int col) const
{
    return formatAt(row, col).fontBold;
}

FlexGridModel::CellFormat FlexGridModel::formatAt(int row, int col) const
{
    checkCell(row, col);
    return cell(row, col).format;
}

// Only records the switch and announces it; the other methods here go on emitting their signals
// while it is off.
void FlexGridModel::setRedraw(bool redraw)
{
    if (redraw == redraw_)
        return;
    redraw_ = redraw;
    emit redrawChanged(redraw_);
}

void FlexGridModel::Refresh()
{
    emit refreshRequested();
}

} // namespace platform
