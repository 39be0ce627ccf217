#pragma once

#include "localization/vek_language_project_editor.h"

#include <QObject>

class QWidget;

namespace gui {

// The virtual-key code of a Qt key (the code short-cut values are built
// from); 0 for a key without one.
uint16_t VirtualKeyCode(int qtKey);

// Key preview: every key pressed in the window goes to the form's key-down
// event first, before the control with the focus sees it; a key the event
// sets to 0 goes no further.
class FormKeyPreview : public QObject {
public:
    FormKeyPreview(QWidget& form, localization::tKeyDownSlot& keyDown);
    ~FormKeyPreview() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& form_;
    localization::tKeyDownSlot& keyDown_;
};

} // namespace gui
