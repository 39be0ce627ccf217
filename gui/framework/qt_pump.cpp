/*
 * Runs the framework's pump on the Qt event loop of the thread that creates it. Posted events
 * become queued calls on receiver_, and timers are QTimers kept in timers_ by id. A dispatching
 * wait processes Qt events until its condition holds or its deadline passes, and deadline_ wakes
 * the blocked loop in time. A wait that does not dispatch falls back to RealTimePump.
 */
#include "gui/framework/qt_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace gui {

// This is the dispatcher of the constructing thread, and Wake wakes only that one.
QtPump::QtPump() : dispatcher_(QThread::currentThread()->eventDispatcher()) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
}

QtPump::~QtPump() = default;

void QtPump::Post(std::function<void()> event) {
    // The call is queued, so it runs in the loop of receiver_'s thread even when posted from
    // another thread.
    QMetaObject::invokeMethod(&receiver_, std::move(event), Qt::QueuedConnection);
}

void QtPump::ProcessMessages() {
    QCoreApplication::processEvents();
}

bool QtPump::WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs, bool dispatch) {
    if (!dispatch)
        return RealTimePump::WaitUntil(condition, deadlineMs, false);
    for (;;) {
        QCoreApplication::processEvents();
        // The condition is checked after pending events are processed, so they can satisfy it
        // before the loop ever blocks.
        if (condition())
            return true;
        const uint64_t now = NowMs();
        if (now >= deadlineMs)
            return false;
        if (deadlineMs != framework::kForever)
            deadline_.start(static_cast<int>(std::min<uint64_t>(deadlineMs - now, INT32_MAX)));
        // Returns after the next event, a Wake() from any thread or the deadline.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Stopping the timer keeps it from firing during a later wait.
        deadline_.stop();
    }
}

void QtPump::Wake() {
    RealTimePump::Wake();
    if (dispatcher_)
        dispatcher_->wakeUp();
}

framework::TimerId QtPump::StartTimer(uint64_t intervalMs, bool periodic,
                                      std::function<void()> handler) {
    // Ids count up from 1 and are not reused.
    const framework::TimerId id = nextTimerId_++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!periodic);
    // The interval is clamped to 1..INT32_MAX milliseconds, so an interval of 0 becomes 1 ms.
    timer->setInterval(static_cast<int>(std::clamp<uint64_t>(intervalMs, 1, INT32_MAX)));
    QObject::connect(timer.get(), &QTimer::timeout, &receiver_,
                     [this, id, periodic, handler = std::move(handler)] {
                         // A copy: the handler may stop its own timer.
                         const auto run = handler;
                         // A one-shot timer removes its entry before its handler runs.
                         if (!periodic)
                             StopTimer(id);
                         run();
                     });
    timer->start();
    timers_.emplace(id, std::move(timer));
    return id;
}

void QtPump::StopTimer(framework::TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    // It may be the timer whose signal is running now.
    it->second.release()->deleteLater();
    timers_.erase(it);
}

} // namespace gui
