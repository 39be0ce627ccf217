/*
 * Records each anchored child's geometry and the parent's size at construction. On each later
 * resize of the parent, every control's place is recomputed from those records and the parent's
 * total growth, so repeated resizes do not build on one another.
 */
#include "gui/install/anchors.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace gui {

AnchorKeeper::AnchorKeeper(QWidget& parent)
    : QObject(&parent), parent_(parent), designSize_(parent.size()) {
    for (QObject* child : parent.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        const QString anchors = control->property("Anchors").toString();
        // Controls without Anchors are not tracked at all.
        if (anchors.isEmpty())
            continue;
        // Names are matched as substrings, so their order in the string does not matter.
        controls_.push_back({control, control->geometry(), anchors.contains("akLeft"),
                             anchors.contains("akTop"), anchors.contains("akRight"),
                             anchors.contains("akBottom")});
    }
    parent.installEventFilter(this);
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &parent_ && event->type() == QEvent::Resize)
        Apply();
    // The resize event is never stopped; the parent handles it as usual.
    return false;
}

void AnchorKeeper::Apply() {
    const int grownWidth = parent_.width() - designSize_.width();
    const int grownHeight = parent_.height() - designSize_.height();
    for (const Anchored& a : controls_) {
        QRect bounds = a.bounds;
        // A stretched control never goes below its minimum width; e.g. a design width of 100, the
        // parent shrunk by 80 and a minimum of 50 give 50, not 20.
        if (a.right && a.left)
            bounds.setWidth(std::max(a.bounds.width() + grownWidth, a.control->minimumWidth()));
        else if (a.right)
            bounds.moveLeft(a.bounds.left() + grownWidth);
        if (a.bottom && a.top)
            bounds.setHeight(std::max(a.bounds.height() + grownHeight, a.control->minimumHeight()));
        else if (a.bottom)
            bounds.moveTop(a.bounds.top() + grownHeight);
        // A control anchored only left and top gets its design bounds back.
        a.control->setGeometry(bounds);
    }
}

} // namespace gui
