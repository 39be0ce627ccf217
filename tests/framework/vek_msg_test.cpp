/*
 * Tests the message-box layer. MessageKindCaption and BuildMessageRequest produce captions, button
 * lists and default and cancel indices, taking texts from an installed language text hook when it
 * reports a loaded file and German literals otherwise. The convenience calls and the information
 * window are checked through ScriptedDialogs, which records each shown dialog and replays scripted
 * answers in order. Each MessageTest installs a VirtualPump for its lifetime, so work posted to it
 * can be observed.
 */
#include "framework/language_text_hook.h"
#include "framework/vek_msg.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace framework;
using testsupport::ScriptedDialogs;
using testsupport::ShownDialog;
using Strings = std::vector<std::string>;

namespace {

// A loaded language file whose text n reads "T<n>".
struct FakeLanguageFile {
    // The hook reports a loaded file and returns T followed by the text number, so each expected
    // caption shows which text number was requested; the destructor removes the hook so later
    // tests see no language file.
    FakeLanguageFile() {
        InstallLanguageTextHook(
            {[] { return true; }, [](int number) { return "T" + std::to_string(number); }});
    }
    ~FakeLanguageFile() { InstallLanguageTextHook({}); }
};

// Every button of a set, for the caption tables.
constexpr MessageButtons kAllButtons = 0x7FF;

// Members are built in declaration order, so the pump exists before ScopedPump installs it and
// outlives it on destruction.
struct MessageTest : ::testing::Test {
    VirtualPump pump;
    ScopedPump pumpInstalled{pump};
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(MessageTest, CaptionsWithoutALanguageFileAreTheGermanLiterals) {
    const Strings kinds = {"Warnung", "Fehler", "Information", Win1252("Bestätigung")};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(MessageKindCaption(static_cast<MessageKind>(k)), kinds[k]);
    // All eleven buttons come back in a fixed order; Cancel and Abort share the caption Abbruch
    // but keep distinct names and modal results, and Help's modal result is 0.
    const MessageRequest all = BuildMessageRequest("x", MessageKind::Warning, kAllButtons);
    Strings captions, names;
    std::vector<int> results;
    for (const auto& b : all.Buttons) {
        captions.push_back(b.Caption);
        names.push_back(b.Name);
        results.push_back(b.ModalResult);
    }
    EXPECT_EQ(captions, (Strings{"Ja", "Nein", "OK", "Abbruch", "Abbruch", "Wiederholen",
                                 "Ignorieren", "Alle", "Alle nein", "Alle ja", "Hilfe"}));
    EXPECT_EQ(names, (Strings{"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All",
                              "NoToAll", "YesToAll", "Help"}));
    EXPECT_EQ(results, (std::vector<int>{6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0}));
}

TEST_F(MessageTest, CaptionsFromALoadedLanguageFile) {
    FakeLanguageFile file;
    const Strings kinds = {"T409", "T391", "T410", "T411"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(MessageKindCaption(static_cast<MessageKind>(k)), kinds[k]);
    Strings captions;
    for (const auto& b : BuildMessageRequest("x", MessageKind::Error, kAllButtons).Buttons)
        captions.push_back(b.Caption);
    // Cancel and Abort share text 43. Of the three All buttons only the first takes a text from
    // the file; Alle nein and Alle ja stay German literals even with a file loaded.
    EXPECT_EQ(captions, (Strings{"T412", "T413", "T289", "T43", "T43", "T414", "T415", "T416",
                                 "Alle nein", "Alle ja", "T417"}));
}

TEST_F(MessageTest, ALoadedFileDecidesEvenWhenItsTextIsEmpty) {
    // The hook's availability check decides, not the text: an empty text from a loaded file
    // becomes the caption instead of falling back to the literal.
    InstallLanguageTextHook({[] { return true; }, [](int) { return std::string(); }});
    EXPECT_EQ(MessageKindCaption(MessageKind::Error), "");
    InstallLanguageTextHook({});
    EXPECT_EQ(MessageKindCaption(MessageKind::Error), "Fehler");
}

TEST_F(MessageTest, CustomBoxesCarryTheApplicationTitle) {
    // The Custom kind uses the application title as its caption; the title is global state, so it
    // is reset afterwards.
    SetApplicationTitle("KelvorInstall");
    EXPECT_EQ(BuildMessageRequest("x", MessageKind::Custom, mbOK).Caption, "KelvorInstall");
    SetApplicationTitle("");
}

TEST_F(MessageTest, DefaultAndCancelButtons) {
    using B = ButtonKind;
    // The expected default and cancel buttons are given by name; a null pointer stands for a
    // negative index, which nameAt turns into an empty string.
    struct Case {
        MessageButtons buttons;
        const char* defaultButton;
        const char* cancelButton;
    };
    const auto bits = [](std::initializer_list<B> kinds) {
        MessageButtons set = 0;
        for (B k : kinds)
            set |= ButtonBit(k);
        return set;
    };
    // With Yes and OK, OK is both default and cancel although Yes comes first. Abort, Retry and
    // Ignore make Retry the default with no cancel button, and without Retry or with Help alone
    // there is neither.
    const Case cases[] = {
        {mbOK, "OK", "OK"},
        {mbYesNo, "Yes", "No"},
        {mbYesNoCancel, "Yes", "Cancel"},
        {bits({B::OK, B::Cancel}), "OK", "Cancel"},
        {bits({B::Yes, B::OK}), "OK", "OK"},
        {bits({B::Abort, B::Retry, B::Ignore}), "Retry", nullptr},
        {bits({B::Abort, B::Ignore}), nullptr, nullptr},
        {bits({B::Help}), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const MessageRequest r = BuildMessageRequest("x", MessageKind::Confirmation, c.buttons);
        const auto nameAt = [&](int i) { return i < 0 ? std::string() : r.Buttons[i].Name; };
        EXPECT_EQ(nameAt(r.DefaultButton), c.defaultButton ? c.defaultButton : "") << c.buttons;
        EXPECT_EQ(nameAt(r.CancelButton), c.cancelButton ? c.cancelButton : "") << c.buttons;
    }
}

TEST_F(MessageTest, AskYesNoWithoutALanguageFile) {
    // Answers are used up in order, one for each dialog shown.
    dialogs.Answer(mrYes).Answer(mrNo);
    EXPECT_TRUE(AskYesNo("Weiter?"));
    EXPECT_FALSE(AskYesNo("Weiter?"));
    const ShownDialog shown = dialogs.LastMessage();
    EXPECT_EQ(shown.Kind, MessageKind::Confirmation);
    EXPECT_EQ(shown.Caption, Win1252("Bestätigung"));
    EXPECT_EQ(shown.Text, "Weiter?");
    EXPECT_EQ(shown.Buttons, (Strings{"Ja", "Nein"}));
    EXPECT_EQ(shown.DefaultButton, "Ja");
    EXPECT_EQ(shown.CancelButton, "Nein");
    // While the application is not terminating, the toolkit dialog is used instead of the system
    // box.
    EXPECT_FALSE(shown.SystemBox);
}

TEST_F(MessageTest, TheFiveCalls) {
    ShowErrorMessage("E");
    ShowInformationMessage("I");
    ShowWarningMessage("W");
    dialogs.Answer(mrCancel).Answer(mrNo);
    // AskYesNoCancel returns the modal result itself, so the cancel answer can be told apart from
    // no.
    EXPECT_EQ(AskYesNoCancel("Q"), mrCancel);
    EXPECT_EQ(AskYesNoCancel("Q"), mrNo);
    const auto shown = dialogs.Messages();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].Caption, "Fehler");
    EXPECT_EQ(shown[1].Caption, "Information");
    EXPECT_EQ(shown[2].Caption, "Warnung");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i].Buttons, Strings{"OK"});
    EXPECT_EQ(shown[3].Buttons, (Strings{"Ja", "Nein", "Abbruch"}));
    EXPECT_EQ(shown[3].CancelButton, "Abbruch");
}

TEST_F(MessageTest, WhileTheProgramEndsTheSystemBoxIsUsed) {
    FakeLanguageFile file;
    // While the terminated flag is set, both calls go through the system box and still use
    // language-file captions; the flag is cleared before the checks so it does not leak into other
    // tests.
    SetApplicationTerminated(true);
    ShowErrorMessage("Ende");
    dialogs.Answer(mrYes);
    EXPECT_EQ(AskYesNoCancel("Q"), mrYes);
    SetApplicationTerminated(false);
    const auto shown = dialogs.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].SystemBox);
    EXPECT_EQ(shown[0].Caption, "T391");
    EXPECT_EQ(shown[0].Kind, MessageKind::Error);
    EXPECT_TRUE(shown[1].SystemBox);
    EXPECT_EQ(shown[1].Caption, "T411");
    EXPECT_EQ(shown[1].Buttons, (Strings{"T412", "T413", "T43"}));
}

TEST_F(MessageTest, PlatformMessageBoxForTheInstallationWindow) {
    FakeLanguageFile file; // not used by the platform's own box
    dialogs.Answer(mrNo);
    // MessageDlg does not use the language hook: caption and buttons are the German literals
    // although a file is loaded.
    EXPECT_EQ(MessageDlg("Warten?", MessageKind::Information, mbYesNo, 0), mrNo);
    const ShownDialog shown = dialogs.LastMessage();
    EXPECT_EQ(shown.Caption, "Information");
    EXPECT_EQ(shown.Buttons, (Strings{"Ja", "Nein"}));
    EXPECT_EQ(shown.DefaultButton, "Ja");
}

TEST_F(MessageTest, InformationWindowIsOneWindow) {
    CloseInfoWindow(); // none open: nothing happens
    int ran = 0;
    pump.Post([&] { ++ran; });
    ShowInfoWindow("Erster Schritt");
    EXPECT_EQ(ran, 1); // pending messages are processed
    // A second call while the window is open only changes its text and is recorded as
    // InfoWindowText, not as a new window.
    ShowInfoWindow("Zweiter Schritt");
    EXPECT_TRUE(InfoWindowOpen());
    CloseInfoWindow();
    // Closing twice records a single InfoWindowClosed.
    CloseInfoWindow();
    EXPECT_FALSE(InfoWindowOpen());
    using W = ShownDialog::What;
    const auto& shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Shown, W::InfoWindow);
    EXPECT_EQ(shown[0].Caption, "Information");
    EXPECT_EQ(shown[0].Text, "Erster Schritt");
    EXPECT_EQ(shown[1].Shown, W::InfoWindowText);
    EXPECT_EQ(shown[1].Text, "Zweiter Schritt");
    EXPECT_EQ(shown[2].Shown, W::InfoWindowClosed);
}

TEST_F(MessageTest, AnInformationWindowThatFailsIsReportedAndDestroyed) {
    // When the window cannot be shown, it is closed first and an error box follows; its text is
    // the fixed message, a carriage return, and the failure text reported by the dialogs.
    dialogs.FailNextInfoWindow();
    ShowInfoWindow("Text");
    EXPECT_FALSE(InfoWindowOpen());
    using W = ShownDialog::What;
    const auto& shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Shown, W::InfoWindowClosed);
    EXPECT_EQ(shown[1].Caption, "Fehler");
    EXPECT_EQ(shown[1].Text, "Fehler beim Anzeigen des Dialogs (Informationen).\rno window");
}
