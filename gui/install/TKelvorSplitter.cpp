/*
 * Implements the splitter as the host side of tSplitterDrag. Mouse presses, moves and releases go
 * to the drag object, which calls back through the tSplitterHost methods here to read and move the
 * sibling controls, show a drag bar and hook Escape. The alignment lives in the dynamic property
 * Align; event() notices when it changes, and AlignChanged copies it into the drag and updates the
 * cursor. While dragging, the bar is a mouse-transparent QLabel on the parent that shows an
 * inverted copy of the parent's pixels; TakeLineDC makes it and ReleaseLineDC frees it.
 */
#include "gui/install/TKelvorSplitter.h"

#include "gui/install/align_layout.h"

#include <QDynamicPropertyChangeEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace gui {
namespace {

constexpr const char* kBarName = "qt_splitter_bar";

// Only the vertical-split value gets the vertical cursor; every other value gets the horizontal
// one.
Qt::CursorShape CursorShape(install::tSplitCursor cursor) {
    return cursor == install::tSplitCursor::crVSplit ? Qt::SplitVCursor : Qt::SplitHCursor;
}

// The parent's pixels under the bar, inverted; with the pattern only every
// other pixel, in a checkerboard fixed to the parent.
QPixmap InvertedBar(QWidget& parent, const QRect& bar, bool pattern) {
    // The image is grabbed from the parent, so it holds what lies under the bar, at the device
    // pixel ratio.
    QImage image = parent.grab(bar).toImage().convertToFormat(QImage::Format_RGB32);
    if (!pattern) {
        image.invertPixels();
        return QPixmap::fromImage(image);
    }
    const double ratio = image.devicePixelRatio();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Image pixels are mapped back to parent coordinates, so the checkerboard stays fixed
            // to the parent wherever the bar is. With ratio 2 and the bar at x 10, image pixel (3,
            // 0) is parent pixel (11, 0); the sum is odd, so that pixel is left as it is.
            const int px = bar.x() + static_cast<int>(x / ratio);
            const int py = bar.y() + static_cast<int>(y / ratio);
            // Only pixels with an even coordinate sum are inverted. The OR with 0xff000000 makes
            // the pixel opaque again, because ~ flips the alpha too.
            if ((px + py) % 2 == 0)
                image.setPixel(x, y, ~image.pixel(x, y) | 0xff000000u);
        }
    return QPixmap::fromImage(image);
}

} // namespace

TKelvorSplitter::TKelvorSplitter(QWidget* parent) : QWidget(parent) {
    // Only the width is set; the height stays as constructed.
    resize(3, height());
    setCursor(Qt::SplitHCursor);
    // Setting the property fires the property-change event, so AlignChanged runs and drag_.Align
    // is set already during construction.
    SetAlign(install::tAlign::alLeft);
    // The drag's callbacks look up the public ones only when they are called, so OnCanResize and
    // OnMoved can be set or replaced at any time.
    drag_.OnCanResize = [this](int newSize, bool& accept) {
        if (OnCanResize)
            OnCanResize(newSize, accept);
    };
    drag_.OnMoved = [this] {
        if (OnMoved)
            OnMoved();
    };
}

TKelvorSplitter::~TKelvorSplitter() {
    // The Escape filter is removed in case the widget goes away during a drag. bar_ is a QPointer,
    // so it is null once the label is gone.
    UnhookKeys();
    delete bar_;
}

install::tAlign TKelvorSplitter::Align() const {
    return AlignOf(*this);
}

void TKelvorSplitter::SetAlign(install::tAlign align) {
    gui::SetAlign(*this, align); // AlignChanged follows from the property's change
}

void TKelvorSplitter::AlignChanged() {
    drag_.Align = Align();
    // A cursor set from outside that is not a split cursor is kept.
    const Qt::CursorShape shape = cursor().shape();
    if (shape == Qt::SplitHCursor || shape == Qt::SplitVCursor)
        setCursor(CursorShape(install::SplitCursorFor(drag_.Align)));
}

void TKelvorSplitter::SetBeveled(bool beveled) {
    beveled_ = beveled;
    update();
}

QColor TKelvorSplitter::Color() const {
    // The parent's window colour is used while ParentColor is set or no valid colour was given;
    // without a parent, the widget's own palette is used.
    if (parentColor_ || !color_.isValid())
        return (parentWidget() ? parentWidget() : this)->palette().color(QPalette::Window);
    return color_;
}

void TKelvorSplitter::SetColor(const QColor& color) {
    color_ = color;
    parentColor_ = false;
    update();
}

void TKelvorSplitter::SetParentColor(bool parentColor) {
    parentColor_ = parentColor;
    update();
}

bool TKelvorSplitter::event(QEvent* event) {
    // Align is a dynamic property, so its change arrives as an event rather than through a setter.
    // This also catches values set with setProperty elsewhere, such as from a layout file.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "Align")
        AlignChanged();
    return QWidget::event(event);
}

void TKelvorSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Color());
    if (!beveled_)
        return;
    // A highlight frame and, one pixel further in, a shadow frame.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(rect().adjusted(0, 0, -2, -2));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void TKelvorSplitter::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Only a left-button press can start a drag; the position is in splitter coordinates.
    drag_.MouseDown(event->button() == Qt::LeftButton, p.x(), p.y());
}

void TKelvorSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The drag is told whether the left button is still held during the move.
    drag_.MouseMove(event->buttons() & Qt::LeftButton, p.x(), p.y());
}

void TKelvorSplitter::mouseReleaseEvent(QMouseEvent*) {
    drag_.MouseUp();
}

bool TKelvorSplitter::eventFilter(QObject* watched, QEvent* event) {
    // Only Escape on the hooked control goes to the drag, and the drag's answer decides whether
    // the key is swallowed.
    if (watched == hookedControl_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return drag_.FocusKeyDown(install::kVkEscape);
    return QWidget::eventFilter(watched, event);
}

std::vector<QWidget*> TKelvorSplitter::Controls() const {
    std::vector<QWidget*> controls;
    if (!parentWidget())
        return controls;
    // The controls are the parent's child widgets in child order, including the splitter itself,
    // without the drag bar and without top-level windows. An index therefore refers to the same
    // control only while no child is added or removed.
    for (QObject* child : parentWidget()->children())
        if (auto* widget = qobject_cast<QWidget*>(child);
            widget && !widget->isWindow() && widget != bar_)
            controls.push_back(widget);
    return controls;
}

install::tBounds TKelvorSplitter::SplitterBounds() const {
    return AlignedControl(*this).Bounds;
}

int TKelvorSplitter::ParentClientWidth() const {
    return parentWidget() ? parentWidget()->contentsRect().width() : 0;
}

int TKelvorSplitter::ParentClientHeight() const {
    return parentWidget() ? parentWidget()->contentsRect().height() : 0;
}

size_t TKelvorSplitter::ControlCount() const {
    return Controls().size();
}

install::tAlignedControl TKelvorSplitter::Control(size_t index) const {
    // The list is rebuilt on each call, and at() throws for an index past its end.
    return AlignedControl(*Controls().at(index));
}

void TKelvorSplitter::SetControlBounds(size_t index, const install::tBounds& bounds) {
    Controls().at(index)->setGeometry(ToRect(bounds));
    // After one control moves, the parent's AlignLayout, if it has one, realigns all controls so
    // the neighbours follow.
    if (auto* layout = qobject_cast<AlignLayout*>(parentWidget()->layout()))
        layout->Realign();
}

void TKelvorSplitter::TakeLineDC(bool pattern) {
    patternBar_ = pattern;
    // The bar is a child of the parent so it can lie over any sibling. It starts hidden and never
    // takes mouse events from the widgets below it.
    bar_ = new QLabel(parentWidget());
    bar_->setObjectName(kBarName);
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar_->hide();
}

void TKelvorSplitter::ReleaseLineDC() {
    delete bar_;
}

void TKelvorSplitter::ShowBar(const install::tBounds& bar) {
    // Outside a TakeLineDC/ReleaseLineDC pair, bar_ is null and nothing is shown.
    if (!bar_)
        return;
    const QRect rect = ToRect(bar);
    // The old bar is hidden first so that the grab shows the parent without it.
    bar_->hide();
    bar_->setPixmap(InvertedBar(*parentWidget(), rect, patternBar_));
    bar_->setGeometry(rect);
    // Raising it puts the bar above the sibling controls.
    bar_->raise();
    bar_->show();
}

void TKelvorSplitter::HideBar() {
    if (bar_)
        bar_->hide();
}

void TKelvorSplitter::HookKeys() {
    QWidget* form = window();
    // The filter goes on the focused control, or on the window when nothing has focus, since that
    // is where key presses arrive.
    hookedControl_ = form->focusWidget() ? form->focusWidget() : form;
    hookedControl_->installEventFilter(this);
}

void TKelvorSplitter::UnhookKeys() {
    if (hookedControl_)
        hookedControl_->removeEventFilter(this);
    // The pointer is cleared even when the control is already gone, so a second call does nothing.
    hookedControl_ = nullptr;
}

} // namespace gui
