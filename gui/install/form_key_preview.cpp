/*
 * Maps Qt key codes to virtual-key codes. Through an application-wide event filter that lives as
 * long as this object, it hands each key press in one form to a key-down slot before the focused
 * control handles it.
 */
#include "gui/install/form_key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace gui {

uint16_t VirtualKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey); // the same codes
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

FormKeyPreview::FormKeyPreview(QWidget& form, localization::tKeyDownSlot& keyDown)
    : form_(form), keyDown_(keyDown) {
    // The filter is installed on the whole application because key presses are delivered to the
    // focus widget, which can be any child of the form.
    qApp->installEventFilter(this);
}

FormKeyPreview::~FormKeyPreview() {
    qApp->removeEventFilter(this);
}

bool FormKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    // Events that are not key presses, and every event while the slot has no handler, pass through
    // untouched.
    if (event->type() != QEvent::KeyPress || !keyDown_.OnKeyDown)
        return false;
    // Once per key: where it arrives first, at the focus or at the form itself.
    auto* widget = qobject_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    // A press is taken only at this form's focus widget, or at the form itself when nothing has
    // focus. The same event passed on to parent widgets is therefore not reported twice.
    if (!widget || widget->window() != &form_ || (widget != focus && (focus || widget != &form_)))
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    uint16_t key = VirtualKeyCode(press->key());
    // Keys without a virtual-key code are left to the controls.
    if (key == 0)
        return false;
    const Qt::KeyboardModifiers held = press->modifiers();
    keyDown_.OnKeyDown(key, {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                             held.testFlag(Qt::AltModifier)});
    return key == 0;
}

} // namespace gui
