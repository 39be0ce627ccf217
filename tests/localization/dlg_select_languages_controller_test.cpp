/*
 * Tests the language selection dialog's controller and the SelectLanguages entry point. The first
 * test drives a fake window directly. Both lists are filled from the same language set, and OK is
 * enabled only once each list has a selection and the two selections differ. The fixture tests
 * install a virtual message pump and scripted dialogs. They then run SelectLanguages with a
 * factory whose script picks entries and returns a modal result. The in/out languages change only
 * on OK, and a factory that throws leads to an error message box.
 */
#include "localization/dlg_select_languages_controller.h"

#include <gtest/gtest.h>

#include "framework/dialogs.h"
#include "framework/message_pump.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/localization/support/editor_windows.h"
#include "tests/support/scripted_dialogs.h"

namespace {

namespace ts = testsupport;
using localization::Language;
using localization::LanguageBit;

// Bits 0, 1 and 3, which the lists below show as Deutsch, Englisch and Russisch; so number 3 is
// Russisch and 0 is Deutsch.
const localization::LanguageSet kThree = LanguageBit(0) | LanguageBit(1) | LanguageBit(3);

// Collects the list texts in display order, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> Entries(const framework::ListControl& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Text(i));
    return names;
}

TEST(SelectLanguages, BothListsHoldTheSetAndOkWantsTwoDifferentLanguages) {
    ts::FakeSelectLanguagesWindow w(kThree, {});
    EXPECT_EQ(Entries(w.display), (std::vector<std::string>{"Deutsch", "Englisch", "Russisch"}));
    EXPECT_EQ(Entries(w.modify), Entries(w.display));
    EXPECT_FALSE(w.okEnabled);
    w.Pick(w.display, "Russisch");
    EXPECT_FALSE(w.okEnabled);
    w.Pick(w.modify, "Russisch");
    // Both lists show Russisch, so the same language is chosen twice and OK stays off; this is
    // checked on the window flag and on the controller.
    EXPECT_FALSE(w.okEnabled);
    EXPECT_FALSE(w.controller.OkEnabled());
    w.Pick(w.modify, "Deutsch");
    EXPECT_TRUE(w.okEnabled);
    // The getters return the language numbers behind the picked names, not list indices: Russisch
    // is 3 although it is shown at index 2.
    EXPECT_EQ(w.controller.GetDisplayLanguage(), 3);
    EXPECT_EQ(w.controller.GetModifyLanguage(), 0);
    // A preselection follows the same rule.
    w.controller.SetModifyLanguage(3);
    EXPECT_FALSE(w.okEnabled);
    // Language 4 is not in kThree, so the modify list loses its selection (-1) and OK turns off.
    w.controller.SetModifyLanguage(4);
    EXPECT_EQ(w.modify.Selected(), -1);
    EXPECT_FALSE(w.okEnabled);
}

class SelectLanguagesRun : public ::testing::Test {
protected:
    framework::VirtualPump pump;
    // Member order matters here: pump is declared first, so it is constructed before scopedPump
    // and destroyed after it.
    framework::ScopedPump scopedPump{pump};
    ts::ScriptedDialogs dialogs;
    ts::SelectLanguagesScript selection;
};

TEST_F(SelectLanguagesRun, PreselectsKnownLanguagesAndReturnsTheChoiceOnOk) {
    std::vector<int> preselected;
    // The script runs while the dialog is shown, so it can record the preselection before it
    // chooses.
    selection.script = [&](ts::FakeSelectLanguagesWindow& w) {
        preselected = {w.display.Selected(), w.modify.Selected()};
        return w.Choose("Englisch", "Russisch");
    };
    Language display = 0;
    Language edit = localization::kNoLanguage;
    EXPECT_TRUE(localization::SelectLanguages(display, edit, kThree, selection.Factory()));
    // Display language 0 (Deutsch) is at list index 0; edit is kNoLanguage, so the modify list has
    // no selection.
    EXPECT_EQ(preselected, (std::vector<int>{0, -1}));
    EXPECT_EQ(display, 1);
    EXPECT_EQ(edit, 3);
}

TEST_F(SelectLanguagesRun, CancelLeavesTheLanguagesAlone) {
    selection.script = [](ts::FakeSelectLanguagesWindow& w) {
        // Entries are picked but the script returns cancel, so the picks must not reach the
        // caller's variables.
        w.Choose("Englisch", "Russisch");
        return framework::mrCancel;
    };
    Language display = 0;
    Language edit = 1;
    EXPECT_FALSE(localization::SelectLanguages(display, edit, kThree, selection.Factory()));
    EXPECT_EQ(display, 0);
    EXPECT_EQ(edit, 1);
}

TEST_F(SelectLanguagesRun, AWindowThatCannotBeShownSaysSo) {
    Language display = 0;
    Language edit = 1;
    const auto failing =
        [](localization::LanguageSet) -> std::unique_ptr<localization::tSelectLanguagesDialog> {
        throw framework::Exception("kaputt");
    };
    // The factory throws before any window exists. SelectLanguages returns false and shows the
    // exception text as an error message, after a fixed heading and a "\r".
    EXPECT_FALSE(localization::SelectLanguages(display, edit, kThree, failing));
    EXPECT_EQ(dialogs.LastMessage().Text,
              framework::Win1252("Fehler bei der Anzeige des Dialogs (Sprachauswahl).\rkaputt"));
    EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Error);
}

} // namespace
