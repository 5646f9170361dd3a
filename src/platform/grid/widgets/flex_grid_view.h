#pragma once
// The window of a flex grid: shows a FlexGridModel and turns mouse, keys and
// focus into the model's current cell and events. It keeps no content of its own.
//
// Fixed rows and columns are drawn as ordinary cells on the button colour.
// Rows between the titles and TopRow are hidden, so what is drawn is exactly
// what the model's CellTop/CellLeft describe; the vertical scroll is TopRow.

#include <QTableView>

namespace platform {

class FlexGridModel;
class FlexGridTableAdapter;

class FlexGridView : public QTableView {
    Q_OBJECT
public:
    explicit FlexGridView(FlexGridModel& grid, QWidget* parent = nullptr);
    ~FlexGridView() override;

    FlexGridModel& grid() const { return grid_; }

    // 1440 / logical dpi: 15 on a 96-dpi screen.
    double twipsPerPixel() const;
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void applyStructure();
    void applyGeometry();
    void applyCurrentCell();
    void applyBox();
    void reportBox();
    // Moves with the grid's own navigation keys; false when the key is not one of them.
    bool navigate(int vbKeyCode);
    // Scrolls by TopRow so the current row is visible, as moving with keys does.
    void scrollToCurrentRow();

    FlexGridModel& grid_;
    FlexGridTableAdapter* adapter_;
    bool pressedOnCell_ = false;
    bool applyingBox_ = false;
};

} // namespace platform
