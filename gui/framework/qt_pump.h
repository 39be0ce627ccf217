#pragma once

#include "framework/realtime_pump.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

class QAbstractEventDispatcher;

namespace gui {

// The pump of the window program, on Qt's event loop: a wait that dispatches
// processes Qt's events, core events posted from any thread arrive as Qt
// events, and timers are Qt timers, so all of them also run in any loop Qt
// runs itself. A wait without dispatch processes nothing and blocks until
// woken or the deadline, as on the real-time pump. Create it on the thread
// that runs the windows.
class QtPump : public framework::RealTimePump {
public:
    QtPump();
    ~QtPump() override;

    void Post(std::function<void()> event) override;
    void ProcessMessages() override;
    bool WaitUntil(const std::function<bool()>& condition, uint64_t deadlineMs,
                   bool dispatch) override;
    void Wake() override;
    framework::TimerId StartTimer(uint64_t intervalMs, bool periodic,
                                  std::function<void()> handler) override;
    void StopTimer(framework::TimerId id) override;

private:
    QObject receiver_; // core events run in its thread
    QAbstractEventDispatcher* dispatcher_;
    QTimer deadline_; // wakes a dispatching wait at its deadline
    std::map<framework::TimerId, std::unique_ptr<QTimer>> timers_;
    framework::TimerId nextTimerId_ = 1;
};

} // namespace gui
