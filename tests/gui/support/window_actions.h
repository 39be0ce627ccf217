#pragma once

#include "framework/message_pump.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace testgui {

// Acts on each window of a class as it opens: the action runs on the pump,
// inside the loop that shows the window (or the next time messages are processed).
class WindowActions : public QObject {
public:
    explicit WindowActions(framework::MessagePump& pump);
    ~WindowActions() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // How many windows of the class were shown.
    int Count(const QString& windowClass) const;
    // The classes of the windows shown, in order.
    const std::vector<QString>& Shown() const { return shown_; }

    std::map<QString, std::function<void(QWidget&)>> OnShow;

private:
    framework::MessagePump& pump_;
    std::vector<QString> shown_;
};

} // namespace testgui
