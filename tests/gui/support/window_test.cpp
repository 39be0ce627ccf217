/*
 * Requires every top-level window or dialog a window test shows to go through CheckWindow. The
 * constructor installs a ShownWindows filter on the application. On each show the filter resets
 * the window's checked property and records the window; on hide it copies the property into the
 * record. TearDown settles the windows still open and fails for each record left unchecked.
 * MarkChecked sets the property that CheckWindow leaves behind.
 */
#include "tests/gui/support/window_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace testgui {
namespace {

constexpr const char* kChecked = "testgui_checked";

struct ShownWindow {
    QPointer<QWidget> window;
    QString description;
    bool checked = false;
};

// Notes every window shown while a test runs and, when it hides, whether it
// went through CheckWindow.
class ShownWindows : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !IsWindowOfTheProgram(*widget))
            return false;
        if (event->type() == QEvent::Show) {
            // This reset happens on every show, so a window reopened after its check must be
            // checked again.
            widget->setProperty(kChecked, false);
            shown.push_back({widget, WindowClass(*widget) + " \"" + widget->windowTitle() + "\""});
        } else if (event->type() == QEvent::Hide) {
            Settle(*widget);
        }
        return false;
    }

    void Settle(QWidget& widget) {
        for (ShownWindow& entry : shown)
            if (entry.window == &widget && !entry.checked)
                entry.checked = widget.property(kChecked).toBool();
    }

    static bool IsWindowOfTheProgram(const QWidget& widget) {
        const Qt::WindowType type = widget.windowType();
        return type == Qt::Window || type == Qt::Dialog;
    }

    std::vector<ShownWindow> shown;
};

ShownWindows* tracker = nullptr;

} // namespace

void MarkChecked(QWidget& window) {
    window.setProperty(kChecked, true);
}

WindowTest::WindowTest() {
    tracker = new ShownWindows;
    qApp->installEventFilter(tracker);
}

WindowTest::~WindowTest() {
    qApp->removeEventFilter(tracker);
    delete tracker;
    tracker = nullptr;
}

void WindowTest::TearDown() {
    for (ShownWindow& shown : tracker->shown) {
        // A destroyed window leaves a null pointer and keeps what its last hide settled.
        if (shown.window)
            tracker->Settle(*shown.window);
        if (!shown.checked)
            ADD_FAILURE() << "The window " << shown.description.toStdString()
                          << " was shown without CheckWindow (layout check and screenshot).";
    }
}

void PressKey(QWidget& window, int key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
}

void ClickButton(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << "no button " << name;
    button->click();
}

} // namespace testgui
