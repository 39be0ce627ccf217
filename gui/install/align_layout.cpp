/*
 * Connects Qt widgets with the install alignment code. A widget's alignment is stored as the
 * string property Align and read back by name, and AlignedControl packs geometry, alignment,
 * limits and state into a tAlignedControl. AlignLayout keeps its items in a vector; its
 * setGeometry collects the widget items, lets install::AlignControls place them inside the given
 * rectangle, and applies the results in the same order.
 */
#include "gui/install/align_layout.h"

#include <QWidget>

#include <array>

namespace gui {
namespace {

constexpr const char* kAlignProperty = "Align";

// The order must match the tAlign values, since a value and its index are cast into each other.
constexpr std::array<const char*, 6> kAlignNames = {"alNone", "alTop",   "alBottom",
                                                    "alLeft", "alRight", "alClient"};

// Qt's unlimited maximum, QWIDGETSIZE_MAX, is passed on as 0; any smaller maximum is passed on
// unchanged.
int Limit(int qtMaximum) {
    return qtMaximum >= QWIDGETSIZE_MAX ? 0 : qtMaximum;
}

install::tBounds ToBounds(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

QRect ToRect(const install::tBounds& b) {
    return {b.Left, b.Top, b.Width, b.Height};
}

void SetAlign(QWidget& control, install::tAlign align) {
    // The enum value indexes the name table, so align must be one of its six values.
    control.setProperty(kAlignProperty, QString(kAlignNames[static_cast<size_t>(align)]));
}

install::tAlign AlignOf(const QWidget& control) {
    const QString name = control.property(kAlignProperty).toString();
    for (size_t i = 0; i < kAlignNames.size(); ++i)
        if (name == kAlignNames[i])
            return static_cast<install::tAlign>(i);
    // A missing property or an unknown name reads as alNone.
    return install::tAlign::alNone;
}

install::tAlignedControl AlignedControl(const QWidget& control) {
    install::tAlignedControl aligned;
    aligned.Bounds = ToBounds(control.geometry());
    aligned.Align = AlignOf(control);
    aligned.Constraints = {control.minimumWidth(), Limit(control.maximumWidth()),
                           control.minimumHeight(), Limit(control.maximumHeight())};
    // isHidden is used rather than isVisible, so a control counts as shown while its parent is
    // still hidden.
    aligned.Visible = !control.isHidden();
    // Enabled is checked relative to the parent, so a disabled ancestor above the parent does not
    // count.
    aligned.Enabled = control.isEnabledTo(control.parentWidget());
    return aligned;
}

AlignLayout::AlignLayout(QWidget& parent) : QLayout(&parent) {
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
    // Only the children present now are added; a widget created later is not in the layout.
    for (QObject* child : parent.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            addWidget(widget);
}

AlignLayout::~AlignLayout() {
    // Only the layout items are deleted, not the widgets they hold.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void AlignLayout::Realign() {
    if (parentWidget())
        setGeometry(parentWidget()->contentsRect());
}

void AlignLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

int AlignLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    // An index out of range gives null, which is how callers iterating over the layout find its
    // end.
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize AlignLayout::sizeHint() const {
    // The hint is the parent's current size, so the layout never asks the parent for another size.
    return parentWidget() ? parentWidget()->size() : QSize();
}

QSize AlignLayout::minimumSize() const {
    return {0, 0};
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    std::vector<QWidget*> widgets;
    std::vector<install::tAlignedControl> controls;
    for (QLayoutItem* item : items_)
        if (QWidget* widget = item->widget()) {
            widgets.push_back(widget);
            controls.push_back(AlignedControl(*widget));
        }
    const std::vector<install::tBounds> placed = install::AlignControls(ToBounds(rect), controls);
    for (size_t i = 0; i < widgets.size(); ++i) {
        const QRect bounds = ToRect(placed[i]);
        // setGeometry is called only where the place changed, so unchanged widgets get no resize
        // or move events.
        if (widgets[i]->geometry() != bounds)
            widgets[i]->setGeometry(bounds);
    }
}

} // namespace gui
