/*
 * Watches every show event of the application through a filter that is installed for the object's
 * lifetime. It records each window's class and posts the matching OnShow action to the pump.
 */
#include "tests/gui/support/window_actions.h"

#include "tests/gui/support/window_check.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace testgui {

WindowActions::WindowActions(framework::MessagePump& pump) : pump_(pump) {
    qApp->installEventFilter(this);
}

WindowActions::~WindowActions() {
    qApp->removeEventFilter(this);
}

bool WindowActions::eventFilter(QObject* watched, QEvent* event) {
    auto* shown = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Show || !shown || !shown->isWindow())
        return false;
    const QString name = testgui::WindowClass(*shown);
    shown_.push_back(name);
    const auto act = OnShow.find(name);
    if (act != OnShow.end())
        pump_.Post([window = QPointer<QWidget>(shown), action = act->second] {
            if (window)
                action(*window);
        });
    return false;
}

int WindowActions::Count(const QString& windowClass) const {
    return static_cast<int>(std::count(shown_.begin(), shown_.end(), windowClass));
}

} // namespace testgui
