/*
 * Tests the info window shown through ShowInfoWindow while a QtDialogs exists. There is one
 * shared, non-modal window with a wait cursor, centred on the screen. A second call updates its
 * text, each call processes pending events, a long text widens the window, Escape leaves it open,
 * and the window goes when QtDialogs is destroyed.
 */
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "gui/framework/info_window.h"
#include "gui/framework/qt_dialogs.h"
#include "tests/gui/support/window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <optional>

using namespace framework;
using testgui::CheckWindow;

namespace {

class InfoWindowTest : public testgui::WindowTest {
protected:
    // Kept in an optional so that a test can reset it and end the message module early.
    std::optional<gui::QtDialogs> dialogs{std::in_place};

    QLabel& Label() { return *dialogs->InfoWindow()->findChild<QLabel*>("Label1"); }
};

// Centred on the screen, give or take the window system's frame.
bool Centred(const QWidget& window) {
    const QPoint offset =
        window.frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    return std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3;
}

} // namespace

TEST_F(InfoWindowTest, TwoCallsUpdateTheOneWindowAndProcessPendingMessages) {
    int pending = 0;
    // The zero-delay timer is pending before the call, so the count shows that ShowInfoWindow
    // itself processed events.
    QTimer::singleShot(0, [&] { ++pending; });
    ShowInfoWindow(Win1252("Schnittstellenliste wird aktualisiert ..."));
    EXPECT_EQ(pending, 1);
    QPointer<gui::tInfoWindow> window = dialogs->InfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Information");
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window->size(), QSize(281, 30));
    EXPECT_EQ(Label().pos(), QPoint(8, 8));
    EXPECT_TRUE(Centred(*window));
    CheckWindow(*window, "First");

    QTimer::singleShot(0, [&] { ++pending; });
    ShowInfoWindow(Win1252("Schnittstelle wird geöffnet ..."));
    EXPECT_EQ(pending, 2);
    // The QPointer would be null had the first window been destroyed and replaced.
    ASSERT_FALSE(window.isNull()) << "the same window";
    EXPECT_EQ(dialogs->InfoWindow(), window);
    EXPECT_EQ(Label().text(), QString::fromUtf8("Schnittstelle wird geöffnet ..."));
    CheckWindow(*window, "Updated");

    CloseInfoWindow();
    EXPECT_EQ(dialogs->InfoWindow(), nullptr);
    EXPECT_FALSE(InfoWindowOpen());
}

TEST_F(InfoWindowTest, ALongTextWidensTheWindowInsteadOfBeingCut) {
    ShowInfoWindow(
        Win1252("Die Schnittstellenliste wird aktualisiert, die Geräte an COM1 bis COM32 "
                "werden geprüft ..."));
    gui::tInfoWindow* window = dialogs->InfoWindow();
    EXPECT_GT(window->width(), 281);
    // The window ends 8 px past the label's right edge, matching the label's 8 px left offset.
    EXPECT_EQ(window->width(), Label().geometry().right() + 1 + 8);
    EXPECT_TRUE(Centred(*window));
    CheckWindow(*window, "LongText");
    CloseInfoWindow();
}

TEST_F(InfoWindowTest, EscapeDoesNotCloseIt) {
    ShowInfoWindow("Bitte warten ...");
    gui::tInfoWindow* window = dialogs->InfoWindow();
    CheckWindow(*window, "Escape");
    testgui::PressKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    CloseInfoWindow();
}

TEST_F(InfoWindowTest, ClosesWhenTheMessageModuleEnds) {
    ShowInfoWindow("Bitte warten ...");
    QPointer<gui::tInfoWindow> window = dialogs->InfoWindow();
    CheckWindow(*window, "ModuleEnd");
    // Destroying QtDialogs destroys the window too, which empties the QPointer.
    dialogs.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(InfoWindowOpen());
}
