#include "framework/dialogs.h"
#include "framework/platform_application.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_pump.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace framework;

TEST(QtApplication, IsThePlatformApplicationWithTheScreenInDesignPixels) {
    EXPECT_EQ(&Application(), static_cast<PlatformApplication*>(&gui::App()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(Application().ScreenWidth(), screen.width()); // 96 dpi: design = screen pixels
    EXPECT_EQ(Application().ScreenHeight(), screen.height());
    EXPECT_GE(Application().ColorDepth(), 24);
    EXPECT_EQ(ApplicationTitle(), "gui_framework_qt_application_test");

    EXPECT_EQ(Application().MainForm(), nullptr);
    QWidget main;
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
    Application().SetIdleHandler([&] { return ++calls >= 3; });
    // Out of messages: the handler runs, and again while it is not done.
    EXPECT_TRUE(pump.WaitUntil([&] { return calls >= 3; }, pump.NowMs() + 5000, true));
    const int done = calls;
    pump.WaitUntil([] { return false; }, pump.NowMs() + 20, false); // nothing dispatched
    EXPECT_EQ(calls, done);
    Application().SetIdleHandler({});
    pump.PauseTicks(0);
    EXPECT_EQ(calls, done);
}
