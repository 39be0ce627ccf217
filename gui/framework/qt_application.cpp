/*
 * Connects QApplication to the framework. The constructor installs it as the platform application
 * and the beeper, and the destructor uninstalls both, so framework calls reach Qt only while it
 * lives. Screen sizes are given in design units, the main window is wrapped as a FormComponent,
 * and exceptions thrown from event handlers become error messages. The idle handler runs whenever
 * the event dispatcher is about to block.
 */
#include "gui/framework/qt_application.h"

#include "framework/dialogs.h"
#include "framework/vek_msg.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_text.h"

#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace gui {

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallDesignFont();
    framework::InstallApplication(this);
    framework::InstallBeeper(this);
    // Qt's application name becomes the title only when no title has been set.
    if (framework::ApplicationTitle().empty())
        framework::SetApplicationTitle(FromQString(applicationName()));
    connect(this, &QCoreApplication::aboutToQuit,
            [] { framework::SetApplicationTerminated(true); });
    // The program runs out of messages when the loop is about to wait for more.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &QtApplication::RunIdle);
}

QtApplication::~QtApplication() {
    // The two are uninstalled in the reverse order of their installation.
    framework::InstallBeeper(nullptr);
    framework::InstallApplication(nullptr);
}

int QtApplication::ScreenWidth() {
    return FromScreen(primaryScreen()->geometry().width());
}

int QtApplication::ScreenHeight() {
    return FromScreen(primaryScreen()->geometry().height());
}

int QtApplication::ColorDepth() {
    return primaryScreen()->depth();
}

framework::tForm* QtApplication::MainForm() {
    return mainWindow_.get();
}

void QtApplication::SetMainWindow(QWidget* window) {
    // A null window drops the wrapper, and MainForm then returns nullptr.
    mainWindow_ = window ? std::make_unique<FormComponent>(*window) : nullptr;
}

void QtApplication::ShowHelp(int /*helpContext*/) {
    // The desktop's viewer knows no help contexts: the file opens at its start.
    if (helpFile_.empty())
        return;
    const QString file = ToQString(helpFile_);
    // A path that is not a regular file is reported by name and not opened.
    if (!QFileInfo(file).isFile()) {
        framework::ShowErrorMessage("Die Hilfedatei " + helpFile_ + " wurde nicht gefunden.");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void QtApplication::HandleException(const std::exception& e) {
    framework::ShowErrorMessage(e.what());
}

void QtApplication::Beep(unsigned /*type*/) {
    beep();
}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
        // After the message is shown, the event counts as unhandled.
        return false;
    }
}

void QtApplication::RunIdle() {
    // inIdle_ stops the handler from being re-entered when it runs a loop that blocks again.
    if (!idleHandler_ || inIdle_)
        return;
    inIdle_ = true;
    const bool done = idleHandler_();
    inIdle_ = false;
    // A handler that returns false wants more idle time. The zero-delay timer makes the loop wake
    // and block again, which calls RunIdle once more.
    if (!done)
        QTimer::singleShot(0, this, [] {}); // wakes the loop for another round
}

QtApplication& App() {
    // Valid only while the running QCoreApplication instance is a QtApplication.
    return *static_cast<QtApplication*>(QCoreApplication::instance());
}

} // namespace gui
