#pragma once

#include "install/control_align.h"

#include <QLayout>

#include <vector>

namespace gui {

// A control's alignment in its parent, kept on the widget as its property
// "Align" ("alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"),
// so that a layout file can give it too. Without one a control is not aligned.
void SetAlign(QWidget& control, install::tAlign align);
install::tAlign AlignOf(const QWidget& control);

// A rectangle of the alignment as Qt's.
QRect ToRect(const install::tBounds& bounds);

// A control as the alignment sees it: its geometry, alignment, minimum and
// maximum size, shown and enabled state.
install::tAlignedControl AlignedControl(const QWidget& control);

// Aligns the parent's controls by their alignment, inside the parent's
// contents rectangle: the edge-aligned ones keep their width or height, the
// client-aligned one takes the rest, each within its minimum and maximum
// size. It aligns when the parent changes its size, when a control is shown,
// hidden or gets other limits, and when told to (Realign); a control resized
// from outside keeps its new size until then. The parent's own minimum size
// is left as it is.
class AlignLayout : public QLayout {
    Q_OBJECT

public:
    // Takes every child widget the parent has now.
    explicit AlignLayout(QWidget& parent);
    ~AlignLayout() override;

    void Realign();

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QLayoutItem*> items_;
};

} // namespace gui
