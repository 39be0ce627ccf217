#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace gui {

// Keeps a parent's controls at the edges they are anchored to when the
// parent changes its size: anchored left and right a control stretches with
// the parent, anchored right only it moves with the right edge; the same for
// top and bottom. A control's anchors are its property "Anchors" (e.g.
// "akLeft,akTop,akRight"); without one it keeps its place (left and top).
// The distances are those the controls have when the keeper is made.
class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget& parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QWidget* control;
        QRect bounds;
        bool left, top, right, bottom;
    };
    void Apply();

    QWidget& parent_;
    QSize designSize_;
    std::vector<Anchored> controls_;
};

} // namespace gui
