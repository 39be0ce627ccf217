/*
 * Runs Qt's event processing on every dispatch round of the virtual pump. It also fails a test
 * whose forever wait ends unmet, and schedules actions on the modal window.
 */
#include "tests/gui/support/qt_virtual_pump.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace testgui {

void QtVirtualPump::ProcessMessages() {
    ++rounds_;
    QCoreApplication::processEvents();
    VirtualPump::ProcessMessages();
}

bool QtVirtualPump::WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                              bool dispatch) {
    const bool held = VirtualPump::WaitUntil(condition, deadlineMs, dispatch);
    // A forever wait that returns without its condition and without a pending quit means nothing
    // could end the modal loop.
    if (!held && deadlineMs == framework::kForever && !QuitPending())
        ADD_FAILURE() << "A modal window waits, but nothing the test scheduled could close it.";
    return held;
}

void QtVirtualPump::OnModal(std::function<void(QWidget& window)> act, uint64_t afterMs) {
    PostAt(NowMs() + afterMs, [act = std::move(act)] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) {
            ADD_FAILURE() << "No modal window is open.";
            return;
        }
        act(*window);
    });
}

} // namespace testgui
