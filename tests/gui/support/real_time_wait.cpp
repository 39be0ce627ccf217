/*
 * Polls the condition on real time. Between polls it processes Qt events and sleeps briefly, and
 * it gives up after five seconds.
 */
#include "tests/gui/support/real_time_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace testgui {

bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

} // namespace testgui
