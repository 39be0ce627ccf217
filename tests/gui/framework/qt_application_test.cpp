/*
 * Tests that gui::App is the framework's platform application, with screen size and colour depth
 * from the primary screen, and that it tracks the main window. Its idle handler runs only when a
 * dispatching wait runs out of messages, repeats until it returns true, and restarts only after
 * new messages.
 */
#include "framework/dialogs.h"
#include "framework/platform_application.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_pump.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace framework;

TEST(QtApplication, IsThePlatformApplicationWithTheScreenInDesignPixels) {
    // Application() and gui::App() are the same object.
    EXPECT_EQ(&Application(), static_cast<PlatformApplication*>(&gui::App()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // At 96 dpi design pixels equal screen pixels, so the sizes match exactly.
    EXPECT_EQ(Application().ScreenWidth(), screen.width()); // 96 dpi: design = screen pixels
    EXPECT_EQ(Application().ScreenHeight(), screen.height());
    EXPECT_GE(Application().ColorDepth(), 24);
    EXPECT_EQ(ApplicationTitle(), "gui_framework_qt_application_test");

    EXPECT_EQ(Application().MainForm(), nullptr);
    QWidget main;
    // MainForm follows SetMainWindow and goes back to null when the window is removed.
    gui::App().SetMainWindow(&main);
    ASSERT_NE(Application().MainForm(), nullptr);
    EXPECT_EQ(gui::App().MainWindow(), &main);
    gui::App().SetMainWindow(nullptr);
    EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST(QtApplication, IdleHandlerRunsWhenTheLoopRunsOutOfMessagesUntilItIsDone) {
    gui::QtPump pump;
    ScopedPump scoped(pump);
    int calls = 0;
    // The handler reports done from its third call on: calls 1 and 2 return false, call 3 returns
    // true.
    Application().SetIdleHandler([&] { return ++calls >= 3; });
    const auto dispatchFor = [&](uint64_t ms) {
        pump.WaitUntil([] { return false; }, pump.NowMs() + ms, true);
    };
    // Out of messages: the handler runs, and again while it is not done.
    dispatchFor(100);
    EXPECT_EQ(calls, 3);
    // Done: it runs again only after new messages arrived.
    QTimer::singleShot(0, [] {});
    // The new message wakes the handler once more, to call 4, which is done at once.
    dispatchFor(50);
    EXPECT_EQ(calls, 4);
    // A wait without dispatching runs no idle handler.
    pump.WaitUntil([] { return false; }, pump.NowMs() + 20, false); // nothing dispatched
    EXPECT_EQ(calls, 4);
    Application().SetIdleHandler({});
    QTimer::singleShot(0, [] {});
    // With the handler cleared, new messages call nothing.
    dispatchFor(20);
    EXPECT_EQ(calls, 4);
}
