#pragma once

#include "framework/message_beep.h"
#include "framework/platform_application.h"
#include "gui/framework/widget_components.h"

#include <QApplication>

#include <memory>

namespace gui {

// The window program's application: the platform application the framework
// asks for the screen, the main window, the help file and the idle event, the
// beeper, and the exception handler of last resort. It sets the design font
// and installs itself for its lifetime; create it first.
class QtApplication : public QApplication,
                      public framework::PlatformApplication,
                      public framework::Beeper {
    Q_OBJECT

public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;

    // In design pixels.
    int ScreenWidth() override;
    int ScreenHeight() override;
    int ColorDepth() override;

    framework::tForm* MainForm() override;
    QWidget* MainWindow() const { return mainWindow_ ? &mainWindow_->Window() : nullptr; }
    // The window that is the program's main window; nullptr when it closes.
    void SetMainWindow(QWidget* window);

    void SetHelpFile(const std::string& fileName) override { helpFile_ = fileName; }
    // Opens the help file at the context; a missing file is reported by name.
    void ShowHelp(int helpContext);

    void SetIdleHandler(std::function<bool()> handler) override {
        idleHandler_ = std::move(handler);
    }

    // Shows the exception's message in the error message box.
    void HandleException(const std::exception& e) override;

    void Beep(unsigned type) override;

    // An exception that leaves an event handler goes to HandleException.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void RunIdle();

    std::unique_ptr<FormComponent> mainWindow_;
    std::string helpFile_;
    std::function<bool()> idleHandler_;
    bool inIdle_ = false;
};

// The running application.
QtApplication& App();

} // namespace gui
