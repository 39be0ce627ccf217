/*
 * Watches Show events of every object in the application, counts the top-level windows shown for
 * each window class, and posts the OnShow action for that class to the message pump.
 */
#include "tests/gui/localization/support/window_actions.h"

#include "tests/gui/support/window_check.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace editortest {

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
    ++shown_[name];
    const auto act = OnShow.find(name);
    if (act != OnShow.end())
        pump_.Post([window = QPointer<QWidget>(shown), action = act->second] {
            if (window)
                action(*window);
        });
    return false;
}

int WindowActions::Count(const QString& windowClass) const {
    const auto it = shown_.find(windowClass);
    return it == shown_.end() ? 0 : it->second;
}

} // namespace editortest
