#pragma once

#include "tests/gui/support/qt_virtual_pump.h"
#include "tests/gui/support/window_check.h"

#include "framework/message_pump.h"

#include <gtest/gtest.h>

class QWidget;

namespace testgui {

// Remembers that the window went through CheckWindow.
void MarkChecked(QWidget& window);

// The base of a window test: virtual time with Qt's events, installed for the
// test, and the rule that every window the test shows goes through
// CheckWindow (layout check and screenshot) before the test ends.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;
    void TearDown() override;

    QtVirtualPump pump;

private:
    framework::ScopedPump scopedPump_{pump};
};

// Sends a key press and release to the window's focus widget (or the window).
void PressKey(QWidget& window, int key);
// Clicks the window's button of the given object name; fails when there is none.
void ClickButton(QWidget& window, const char* name);

} // namespace testgui
