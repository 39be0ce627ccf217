/*
 * Tests the message form behind AskYesNo, AskYesNoCancel, ShowMessageForm and the Show*Message
 * calls. Each test queues a callback with pump.OnModal, which inspects the box and answers by key
 * or click. The test then checks what the call returned. The cases cover titles, icons, button
 * order, the default and focused buttons, wrapping, help, the cached button widths, the fallback
 * to QMessageBox while the program ends, and exceptions shown in an error box.
 */
#include "framework/message_form.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "gui/framework/message_form.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_dialogs.h"
#include "tests/gui/support/window_test.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace framework;
using testgui::CheckWindow;

namespace {

class MessageFormTest : public testgui::WindowTest {
protected:
    // Creating QtDialogs makes the message calls show these Qt boxes.
    gui::QtDialogs dialogs;
};

// An empty string stands for a missing button.
QString Caption(QWidget& window, const char* button) {
    auto* b = window.findChild<QPushButton*>(button);
    return b ? b->text() : QString();
}

QPushButton* DefaultButton(QWidget& window) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isDefault())
            return b;
    return nullptr;
}

} // namespace

// Inside the box the override cursor is an arrow, although a wait cursor was set before the call.
// After the answer the wait cursor is back, and Escape on Ja/Nein answers false.
TEST_F(MessageFormTest, AskYesNoWithoutLanguageFileDefaultsToJaAndEscapeAnswersNein) {
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "AskYesNo");
        EXPECT_EQ(testgui::WindowClass(window), "tMessageForm");
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Bestätigung"));
        EXPECT_EQ(Caption(window, "Yes"), "Ja");
        EXPECT_EQ(Caption(window, "No"), "Nein");
        ASSERT_NE(DefaultButton(window), nullptr);
        EXPECT_EQ(DefaultButton(window)->objectName(), "Yes");
        auto* image = window.findChild<QLabel*>("Image");
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        testgui::PressKey(window, Qt::Key_Escape);
    });
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // the program is busy
    EXPECT_FALSE(AskYesNo(Win1252("Soll die Installation wirklich abgebrochen werden?")));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(MessageFormTest, EachMessageCallShowsItsCaptionIconAndButtons) {
    struct Case {
        const char* name;
        std::function<int()> call;
        const char* caption;
        // findChildren returns the buttons in the order the loop checks them against their x
        // positions.
        std::vector<QString> buttons; // object names, left to right
        int key;
        int expected;
    };
    const std::string text = Win1252("Die Datei INSTALL.MEN fehlt im gewählten Ordner.");
    const std::vector<Case> cases = {
        {"Error",
         [&] {
             // The Show*Message calls return nothing, so these lambdas return 0 for the
             // comparison.
             ShowErrorMessage(text);
             return 0;
         },
         "Fehler",
         {"OK"},
         Qt::Key_Return,
         0},
        {"Warning",
         [&] {
             ShowWarningMessage(text);
             return 0;
         },
         "Warnung",
         {"OK"},
         Qt::Key_Escape,
         0},
        {"Information",
         [&] {
             ShowInformationMessage(text);
             return 0;
         },
         "Information",
         {"OK"},
         Qt::Key_Return,
         0},
        {"AskYesNoCancel",
         [&] { return AskYesNoCancel(text); },
         "Bestätigung",
         {"Yes", "No", "Cancel"},
         Qt::Key_Escape,
         mrCancel},
        {"AskYesNoCancelEnter",
         [&] { return AskYesNoCancel(text); },
         "Bestätigung",
         {"Yes", "No", "Cancel"},
         Qt::Key_Return,
         mrYes},
        {"YesNoEscape",
         [&] { return ShowMessageForm(text, MessageKind::Confirmation, mbYesNo, 0); },
         "Bestätigung",
         {"Yes", "No"},
         Qt::Key_Escape,
         mrNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pump.OnModal([&](QWidget& window) {
            CheckWindow(window, c.name);
            EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.caption));
            std::vector<QString> names;
            int lastRight = -1;
            for (QPushButton* b : window.findChildren<QPushButton*>()) {
                names.push_back(b->objectName());
                // Each button must start right of the previous one's right edge, so they neither
                // overlap nor run out of order.
                EXPECT_GT(b->x(), lastRight) << "buttons left to right in bit order";
                lastRight = b->x() + b->width();
            }
            EXPECT_EQ(names, c.buttons);
            EXPECT_NE(window.findChild<QLabel*>("Image"), nullptr);
            testgui::PressKey(window, c.key);
        });
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST_F(MessageFormTest, EnterAnswersWithTheFocusedButton) {
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "FocusOnNein");
        // One Tab moves the focus from the default Yes to No. Return then answers with No rather
        // than the default.
        testgui::PressKey(window, Qt::Key_Tab);
        ASSERT_EQ(window.focusWidget()->objectName(), "No");
        testgui::PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(AskYesNoCancel("?"), mrNo);
}

TEST_F(MessageFormTest, ButtonNamedNoAnswersNo) {
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "AskYesNoCancel");
        testgui::ClickButton(window, "No");
    });
    EXPECT_EQ(AskYesNoCancel("?"), mrNo);
}

TEST_F(MessageFormTest, LongTextWrapsAtHalfTheScreenWidth) {
    std::string text;
    // Twelve repetitions of the sentence make a text far wider than half the screen.
    for (int i = 0; i < 12; ++i)
        text += Win1252("Die Gerätesoftware wird über die serielle Schnittstelle übertragen. ");
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    pump.OnModal([&](QWidget& window) {
        CheckWindow(window, "LongText");
        auto* message = window.findChild<QLabel*>("Message");
        ASSERT_NE(message, nullptr);
        // The message label is capped at half the screen width but filled to within 60 px of it.
        // Its height reaches at least eight lines.
        EXPECT_LE(message->width(), half);
        EXPECT_GT(message->width(), half - 60); // filled up to the limit, not narrower
        EXPECT_GE(message->height(), 8 * message->fontMetrics().height());
        testgui::PressKey(window, Qt::Key_Return);
    });
    ShowInformationMessage(text);
}

TEST_F(MessageFormTest, CustomKindHasNoIconAndItsHelpButtonOpensTheHelp) {
    SetApplicationTitle("KelvorInstall");
    gui::App().SetHelpFile("/nicht/vorhanden/KelvorInstall.HLP");
    pump.OnModal([&](QWidget& window) {
        CheckWindow(window, "CustomWithHelp");
        // The Custom kind takes the application title as caption and shows no image.
        EXPECT_EQ(window.windowTitle(), "KelvorInstall");
        EXPECT_EQ(window.findChild<QLabel*>("Image"), nullptr);
        EXPECT_EQ(Caption(window, "Help"), "Hilfe");
        pump.OnModal([](QWidget& help) {
            CheckWindow(help, "HelpFileMissing");
            EXPECT_EQ(help.windowTitle(), "Fehler");
            EXPECT_TRUE(help.findChild<QLabel*>("Message")->text().contains(
                "/nicht/vorhanden/KelvorInstall.HLP"));
            testgui::PressKey(help, Qt::Key_Return);
        });
        // The help file is missing, so the Help button opens an error box naming the path. The
        // message box stays open, and OK then ends it with mrOk.
        testgui::ClickButton(window, "Help"); // the help does not close the box
        EXPECT_TRUE(window.isVisible());
        testgui::ClickButton(window, "OK");
    });
    EXPECT_EQ(ShowMessageForm(Win1252("Eigene Meldung mit Hilfe."), MessageKind::Custom,
                              mbOK | ButtonBit(ButtonKind::Help), 12),
              mrOk);
    // The help file is global state, so it is cleared for the tests that follow.
    gui::App().SetHelpFile("");
}

TEST_F(MessageFormTest, ButtonWidthsMeasuredOnceAreKeptForTheProcess) {
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "MeasuredWidth");
        testgui::PressKey(window, Qt::Key_Return);
    });
    AskYesNo("?");
    // The first box measures the Yes button's width and stores it in the process-wide table.
    const int measured = ProcessButtonWidths()[static_cast<size_t>(ButtonKind::Yes)];
    EXPECT_GT(measured, 0);
    ProcessButtonWidths()[static_cast<size_t>(ButtonKind::Yes)] = 120;
    pump.OnModal([](QWidget& window) {
        EXPECT_EQ(window.findChild<QPushButton*>("Yes")->width(), 120);
        // With the Yes entry set to 120, No comes out at 120 as well, so both buttons take that
        // width.
        EXPECT_EQ(window.findChild<QPushButton*>("No")->width(), 120);
        CheckWindow(window, "CachedWidth");
        testgui::PressKey(window, Qt::Key_Return);
    });
    AskYesNo("?");
    // The measured width is restored so later tests see the real value.
    ProcessButtonWidths()[static_cast<size_t>(ButtonKind::Yes)] = measured;
}

TEST_F(MessageFormTest, WhileTheProgramEndsTheSystemMessageBoxShowsIt) {
    // Once the application is marked as terminated, messages go through QMessageBox with the same
    // caption and German button texts. Escape on the question answers false.
    SetApplicationTerminated(true);
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "Ending");
        EXPECT_EQ(testgui::WindowClass(window), "QMessageBox");
        EXPECT_EQ(window.windowTitle(), "Fehler");
        EXPECT_EQ(Caption(window, "OK"), "OK");
        testgui::PressKey(window, Qt::Key_Escape);
    });
    ShowErrorMessage(Win1252("Fehler beim Schreiben der Datei KelvorInstall.INI."));
    pump.OnModal([](QWidget& window) {
        CheckWindow(window, "EndingQuestion");
        EXPECT_EQ(Caption(window, "Yes"), "Ja");
        testgui::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskYesNo("?"));
    SetApplicationTerminated(false);
}

TEST_F(MessageFormTest, TheApplicationShowsAnExceptionNoWindowCaughtInTheErrorBox) {
    struct Thrower : QObject {
        // Any event delivered to this object throws, with a Win1252 message.
        bool event(QEvent*) override { throw std::runtime_error(Win1252("Ungültiger Zustand.")); }
    } thrower;
    bool shown = false;
    pump.OnModal([&](QWidget& window) {
        shown = true;
        CheckWindow(window, "Exception");
        EXPECT_EQ(window.windowTitle(), "Fehler");
        EXPECT_EQ(window.findChild<QLabel*>("Message")->text(),
                  QString::fromUtf8("Ungültiger Zustand."));
        testgui::PressKey(window, Qt::Key_Return);
    });
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    pump.ProcessMessages();
    EXPECT_TRUE(shown);
    // The error box shows the exception text, and after Return no modal widget is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
