#pragma once
// The flex grid's content and state, independent of any window: the cells the
// business logic reads and writes by row and column number, the current cell,
// per-cell formats, geometry in twips and the grid's events. A FlexGridView
// shows it; logic and tests work on the model alone.
//
// Events are Qt signals named as the form code knows them (EnterCell, KeyPress …).
// EnterCell/LeaveCell come from the model itself; the others are raised by the
// view (or by a test) through the raise* functions.

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

class FlexGridModel : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRowHeight = 240;  // twips
    static constexpr int DefaultColWidth = 960;   // twips
    static constexpr int GeneralAlignment = 9;    // text left, numbers right
    static constexpr int LastNonFixedRowError = 30015;

    // ColAlignment values.
    enum Alignment {
        AlignLeftTop = 0, AlignLeftCenter = 1, AlignLeftBottom = 2,
        AlignCenterTop = 3, AlignCenterCenter = 4, AlignCenterBottom = 5,
        AlignRightTop = 6, AlignRightCenter = 7, AlignRightBottom = 8,
        AlignGeneral = 9,
    };

    // A cell's own format; an unset colour is painted with the grid's default.
    struct CellFormat {
        std::optional<int> foreColor;
        std::optional<int> backColor;
        bool fontBold = false;
    };

    // Two rows, two columns, one fixed row and one fixed column, as a new grid control has.
    explicit FlexGridModel(QObject* parent = nullptr);

    // Size. Growing adds empty rows/columns at the end, shrinking drops them from the end.
    int Rows() const { return rows_; }
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int fixedRows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int fixedCols);

    // One cell's text and own format.
    struct Cell {
        QString text;
        CellFormat format;
    };
    // A whole row's cells, as a copy kept to put a row back takes them; a row
    // out of range raises error 381.
    const std::vector<Cell>& RowCells(int row) const;

    // Cell texts; a row or column out of range raises error 381.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QString Text() const;
    void setText(const QString& text);
    // Cell i = row × Cols + col.
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);

    // Empties every text; size, widths and formats stay.
    void Clear();
    // Inserts a row at `index` (the end when -1); tab-separated parts fill its cells from column 0.
    // The current row keeps pointing at the same line.
    void AddItem(const QString& text, int index = -1);
    // Removing the only non-fixed row raises error 30015.
    void RemoveItem(int index);

    // The current cell. Setting it to another cell raises LeaveCell on the old cell, then EnterCell.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    // Both at once (a click), with a single LeaveCell/EnterCell pair.
    void setCurrentCell(int row, int col);

    // First visible non-fixed row; clamped to the rows there are.
    int TopRow() const { return topRow_; }
    void setTopRow(int row);

    // Twips. Width 0 hides the column and keeps its data; -1 restores the default.
    int ColWidth(int col) const;
    void setColWidth(int col, int width);
    int RowHeight(int row) const;
    void setRowHeight(int row, int height);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // The current cell's box in twips relative to the grid, counting fixed rows and
    // columns, TopRow and hidden columns.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // The grid's box in its container, twips. The view keeps it up to date.
    int Left() const { return left_; }
    void setLeft(int v);
    int Top() const { return top_; }
    void setTop(int v);
    int Width() const { return width_; }
    void setWidth(int v);
    int Height() const { return height_; }
    void setHeight(int v);

    // Format of the current cell, colours as &HBBGGRR numbers; an unset colour reads 0.
    int CellForeColor() const { return foreColorAt(row_, col_); }
    void setCellForeColor(int color);
    int CellBackColor() const { return backColorAt(row_, col_); }
    void setCellBackColor(int color);
    bool CellFontBold() const { return fontBoldAt(row_, col_); }
    void setCellFontBold(bool bold);

    // Any cell's format without moving the current cell.
    int foreColorAt(int row, int col) const;
    int backColorAt(int row, int col) const;
    bool fontBoldAt(int row, int col) const;
    CellFormat formatAt(int row, int col) const;

    // Batching hint for the view; content is unaffected.
    bool Redraw() const { return redraw_; }
    void setRedraw(bool redraw);
    void Refresh();

    bool isFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    // Events that start in the view (mouse, keys, focus).
    void raiseClick() { emit Click(); }
    void raiseDblClick() { emit DblClick(); }
    void raiseKeyDown(int& keyCode, int shift) { emit KeyDown(keyCode, shift); }
    void raiseKeyPress(int& keyAscii) { emit KeyPress(keyAscii); }
    void raiseGotFocus() { emit GotFocus(); }
    void raiseLostFocus() { emit LostFocus(); }

signals:
    void EnterCell();
    void LeaveCell();
    void Click();
    void DblClick();
    // A handler may set the code to 0 to swallow the key.
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void GotFocus();
    void LostFocus();

    // For the view.
    void cellChanged(int row, int col);  // text or format of one cell
    void structureChanged();             // rows, columns, fixed counts, many texts
    // For whoever keeps something per row (the running totals of a voucher's
    // lines): rows added or taken out, and every text changed at once (Clear, a
    // change of the column count). Each comes before its structureChanged.
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void textsReset();
    void geometryChanged();              // widths, heights, alignments, TopRow
    void currentCellChanged();
    void boxChanged();                   // Left, Top, Width, Height
    void redrawChanged(bool redraw);
    void refreshRequested();

private:
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const { checkRow(row); checkCol(col); }
    void moveTo(int row, int col);
    void clampCurrent();
    Cell& cell(int row, int col) { return cells_[std::size_t(row)][std::size_t(col)]; }
    const Cell& cell(int row, int col) const { return cells_[std::size_t(row)][std::size_t(col)]; }
    std::vector<Cell> emptyRow() const { return std::vector<Cell>(std::size_t(cols_)); }

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int topRow_ = 0;
    std::vector<std::vector<Cell>> cells_;
    std::vector<int> rowHeights_;
    std::vector<int> colWidths_;
    std::vector<int> colAlignments_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool redraw_ = true;
};

} // namespace platform
