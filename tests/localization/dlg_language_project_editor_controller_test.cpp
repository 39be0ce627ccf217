/*
 * Drives the language project editor's controller through fake windows, recorded dialogs and
 * beeps. Each test writes a two-language project with two range files into a test folder and
 * stores the editor's languages in the settings file. It then opens the editor on chosen
 * categories and calls controller handlers for display, editing, search, saving and compiling.
 * Results are checked as rows, captions, messages, files on disk and stored settings. Answers to
 * the editor's questions are queued with dialogs.Answer before the call that asks.
 */
#include "localization/dlg_language_project_editor_controller.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "framework/dialogs.h"
#include "framework/ini_file.h"
#include "framework/message_beep.h"
#include "framework/win1252.h"
#include "localization/text_table.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project_editor.h"
#include "tests/localization/support/editor_fixture.h"
#include "tests/localization/support/project_bytes.h"

namespace {

namespace ts = testsupport;
using framework::mrCancel;
using framework::mrNo;
using framework::mrOk;
using framework::mrYes;
using localization::tColor;
using ts::FakeEditorWindow;

// Range Allgemein holds five items. The first has no category, three belong to Install and one to
// lowercase install. Opening on Install shows four rows, so category matching ignores case. The
// third item has an empty English entry, and the fourth has no English entry at all.
const std::string kGeneral = ts::RangeItemsFile({
    ts::RangeItem("", "", {ts::LanguageItem(0, "Abbruch"), ts::LanguageItem(1, "Cancel")}),
    ts::RangeItem("", "Install",
                  {ts::LanguageItem(0, "Sprachdatei \xF6"
                                       "ffnen"),
                   ts::LanguageItem(1, "Open Sprachdatei")}),
    ts::RangeItem("", "Install", {ts::LanguageItem(0, "a.b"), ts::LanguageItem(1, "")}),
    ts::RangeItem("", "install", {ts::LanguageItem(0, "axb")}),
    ts::RangeItem("", "Install", {ts::LanguageItem(0, "Datei"), ts::LanguageItem(1, "File")}),
});
// Range Drucken holds one item, in category Drucken. It adds a fifth row when both categories are
// open and the sixth text when compiling.
const std::string kPrinting = ts::RangeItemsFile({
    ts::RangeItem("", "Drucken", {ts::LanguageItem(0, "Drucken"), ts::LanguageItem(1, "Print")}),
});

class LanguageProjectEditor : public ts::EditorTest {
protected:
    LanguageProjectEditor() {
        // Language 0 has a bare file name and language 1 an absolute Windows path. Compiling still
        // writes Test.044 into the test folder, as the compile test shows.
        dir.Write(
            "KELVOR.dlp",
            ts::ProjectFile(2, {ts::Language(0, "Test.049"), ts::Language(1, "C:\\X\\Test.044")},
                            {ts::Range("Allgemein", "C:\\Irgendwo"), ts::Range("Drucken", "")}));
        dir.Write("Spracheditor/Allgemein.dri", kGeneral);
        dir.Write("Spracheditor/Drucken.dri", kPrinting);
        // Default answer of the language selection window. It is used only when the stored
        // languages are not usable, and tests read selection.shown to see whether it ran.
        selection.script = [](ts::FakeSelectLanguagesWindow& w) {
            return w.Choose("Deutsch", "Englisch");
        };
    }

    // German shown, English edited, as stored by an earlier editor.
    void StoreLanguages(const std::string& display = "049", const std::string& modify = "044") {
        // Writes to the settings file the editor reads on opening, so the editor starts with these
        // languages without asking.
        framework::IniFile settings(dir / "KelvorInstall.INI");
        settings.WriteString("DlgLanguageProjectEditor", "Anzeigesprache", display);
        settings.WriteString("DlgLanguageProjectEditor", "Bearbeitungssprache", modify);
        settings.UpdateFile();
    }

    std::unique_ptr<FakeEditorWindow> Open(std::vector<std::string> categories = {"Install"}) {
        // The window gets a pointer to this list, so the list is kept in the fixture for as long
        // as the fixture lives.
        categories_ = std::move(categories);
        return std::make_unique<FakeEditorWindow>(ProjectPath(), &categories_, selection.Factory());
    }

    std::vector<std::string> categories_;
};

TEST_F(LanguageProjectEditor, ShowsTheItemsOfTheCategoriesWithBothLanguages) {
    StoreLanguages();
    const auto w = Open();
    // Four rows: the Install items of Allgemein, the lowercase one included. Drucken has none.
    EXPECT_EQ(w->rows, 4);
    EXPECT_EQ(w->status, framework::Win1252("4 Einträge"));
    EXPECT_EQ(w->caption, "Sprachprojekt bearbeiten - KELVOR (Install)");
    EXPECT_EQ(w->columns[0], "Deutsch");
    EXPECT_EQ(w->columns[1], "Englisch");
    // Backups are on when no setting says otherwise.
    EXPECT_TRUE(w->backups);
    // Cell text comes back as UTF-8, while status texts are compared with their Win1252 form.
    EXPECT_EQ(w->controller.VTItemsGetText(0, 0), "Sprachdatei öffnen");
    EXPECT_EQ(w->controller.VTItemsGetText(0, 1), "Open Sprachdatei");
    EXPECT_EQ(w->controller.VTItemsGetText(2, 0), "axb");
    // Loading shows an info window and then closes it, in that order. The selection window never
    // appears because both stored languages are known.
    const auto& shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Shown, ts::ShownDialog::What::InfoWindow);
    EXPECT_EQ(shown[0].Text, framework::Win1252("Bereichseinträge werden geladen ..."));
    EXPECT_EQ(shown[1].Shown, ts::ShownDialog::What::InfoWindowClosed);
    EXPECT_EQ(selection.shown, 0);
}

TEST_F(LanguageProjectEditor, CaptionNamesTheOneCategoryOrNone) {
    StoreLanguages();
    // No category gives the suffix (nicht zugeordnet), exactly one is named, and two or more give
    // no suffix.
    EXPECT_EQ(Open({})->caption, "Sprachprojekt bearbeiten - KELVOR (nicht zugeordnet)");
    EXPECT_EQ(Open({"Install", "Drucken"})->caption, "Sprachprojekt bearbeiten - KELVOR");
    // A null category pointer acts like an empty list.
    FakeEditorWindow none(ProjectPath(), nullptr, selection.Factory());
    EXPECT_EQ(none.caption, "Sprachprojekt bearbeiten - KELVOR (nicht zugeordnet)");
    // Without categories exactly the items without category are shown.
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.controller.VTItemsGetText(0, 0), "Abbruch");
    // Both categories give the four Install rows plus the Drucken item.
    EXPECT_EQ(Open({"Install", "Drucken"})->rows, 5);
}

TEST_F(LanguageProjectEditor, ProjectWithoutItemsOfTheCategoriesShowsNoEntries) {
    StoreLanguages();
    const auto w = Open({"Gibtesnicht"});
    EXPECT_EQ(w->rows, 0);
    EXPECT_EQ(w->status, framework::Win1252("0 Einträge"));
}

TEST_F(LanguageProjectEditor, UnknownStoredLanguagesAskAtOnceAndCancellingClosesTheEditor) {
    // An empty display code and the unknown 999 make the editor ask for languages before its
    // window is set up.
    StoreLanguages("", "999");
    selection.script = [](ts::FakeSelectLanguagesWindow&) { return mrCancel; };
    std::vector<std::string> categories{"Install"};
    bool scriptRan = false;
    // The second callback would run on the open window. Cancelling the selection returns false
    // before that happens.
    const bool ok = localization::EditLanguageProject(
        ProjectPath(), &categories, {},
        ts::EditorFactory(selection.Factory(), [&](FakeEditorWindow&) { scriptRan = true; }));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(scriptRan);
    EXPECT_EQ(selection.shown, 1);
    // The display list offers the project's two languages by name.
    EXPECT_EQ(selection.displayEntries, (std::vector<std::string>{"Deutsch", "Englisch"}));
    // Cancelling is not an error, so no message is shown.
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(LanguageProjectEditor, ChosenLanguagesAndBackupsComeBackNextTime) {
    // English is chosen for display and German for editing, the reverse of the usual choice.
    selection.script = [](ts::FakeSelectLanguagesWindow& w) {
        return w.Choose("Englisch", "Deutsch");
    };
    std::vector<std::string> categories{"Install"};
    const bool ok = localization::EditLanguageProject(
        ProjectPath(), &categories, {},
        ts::EditorFactory(selection.Factory(), [](FakeEditorWindow& w) {
            EXPECT_EQ(w.columns[0], "Englisch");
            EXPECT_EQ(w.columns[1], "Deutsch");
            // Turning backups off and closing with OK stores both languages and the backup flag.
            w.controller.CBoxBackupsClick(false);
            w.Close(mrOk);
        }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(selection.shown, 1);
    // Languages are stored as three-digit codes, English 044 and German 049. Backups off is stored
    // as 0.
    EXPECT_EQ(Setting("Anzeigesprache"), "044");
    EXPECT_EQ(Setting("Bearbeitungssprache"), "049");
    EXPECT_EQ(Setting("Sicherheitskopien"), "0");

    const auto again = Open();
    // The second opening takes the stored choice. The selection window is not shown again, display
    // is language 1 and modify is language 0.
    EXPECT_EQ(again->ShowModal(), mrCancel);
    EXPECT_EQ(selection.shown, 1);
    EXPECT_EQ(again->controller.DisplayLanguage(), 1);
    EXPECT_EQ(again->controller.ModifyLanguage(), 0);
    EXPECT_FALSE(again->backups);
}

// Settings that cannot be read or written are said; the editor works on.
TEST_F(LanguageProjectEditor, SettingsThatCannotBeReadOrWrittenAreSaid) {
    StoreLanguages();
    // A folder where the settings file was: no one may read or write it, root neither.
    const std::filesystem::path settings = dir / "KelvorInstall.INI";
    std::filesystem::remove(settings);
    std::filesystem::create_directory(settings);
    {
        // Opening reports the read error once and goes on without a display language, still
        // showing four rows.
        const auto w = Open();
        ASSERT_EQ(MessageTexts().size(), 1u);
        // The first line is fixed. The text after the carriage return carries the underlying
        // error, so only its presence is checked.
        EXPECT_TRUE(MessageTexts()[0].starts_with("Fehler beim Lesen der Einstellungen.\r"))
            << MessageTexts()[0];
        EXPECT_GT(MessageTexts()[0].size(),
                  std::string("Fehler beim Lesen der Einstellungen.\r").size());
        EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Error);
        EXPECT_EQ(w->rows, 4);
        EXPECT_EQ(w->controller.DisplayLanguage(), localization::kNoLanguage);
    }
    // Leaving the scope destroys the window, which then reports the second error while saving the
    // settings.
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_TRUE(MessageTexts()[1].starts_with("Fehler beim Sichern der Einstellungen.\r"))
        << MessageTexts()[1];
    EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Error);
    std::filesystem::remove(settings);
}

// Nothing was chosen in an editor that did not open: the stored choice stays.
TEST_F(LanguageProjectEditor, AnEditorThatDoesNotOpenSaysWhyAndWritesNoSettings) {
    // The stored choice differs from the default, so a settings write by any failed opening would
    // show.
    StoreLanguages("044", "049");
    std::vector<std::string> categories{"Install"};
    // First failure: there is no project file.
    std::filesystem::remove(dir / "KELVOR.dlp");
    EXPECT_FALSE(localization::EditLanguageProject(ProjectPath(), &categories, {},
                                                   ts::EditorFactory(selection.Factory(), {})));
    // Second failure: a project with one language whose Drucken range file is missing.
    std::filesystem::remove(RangeFile("Drucken"));
    dir.Write("KELVOR.dlp",
              ts::ProjectFile(2, {ts::Language(0, "Test.049")},
                              {ts::Range("Allgemein", ""), ts::Range("Drucken", "")}));
    EXPECT_FALSE(localization::EditLanguageProject(ProjectPath(), &categories, {},
                                                   ts::EditorFactory(selection.Factory(), {})));
    // Third failure: no Spracheditor folder, so the search path for Allgemein cannot be found.
    std::filesystem::remove_all(dir / "Spracheditor");
    EXPECT_FALSE(localization::EditLanguageProject(ProjectPath(), &categories, {},
                                                   ts::EditorFactory(selection.Factory(), {})));
    // Each failure shares this head line, followed by its own cause after a carriage return.
    const std::string head = "Fehler bei der Anzeige des Dialogs (Sprachprojekt bearbeiten).\r";
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  head + "Fehler (-1) beim Öffnen der Datei.",
                  head +
                      "Fehler beim Laden der Bereichseinträge für den Bereich \"Drucken\".\r"
                      "Bereichseintragsdatei \"" +
                      RangeFile("Drucken").string() + "\" konnte nicht geladen werden.",
                  head + "Fehler beim Laden der Bereichseinträge für den Bereich \"Allgemein\".\r"
                         "Der Suchpfad \"Spracheditor\" konnte nicht ermittelt werden."}));
    EXPECT_EQ(Setting("Anzeigesprache"), "044");
    // None of the three attempts wrote a backup flag.
    EXPECT_EQ(Setting("Sicherheitskopien"), "<none>");
}

TEST_F(LanguageProjectEditor, MissingTextShowsTheDisplayTextOnColourTwoUntilOneIsTyped) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    const int row = w->RowOf("a.b");
    ASSERT_GE(row, 0);
    // With an empty English entry, column 1 falls back to the German display text and is flagged
    // as missing.
    EXPECT_EQ(editor.VTItemsGetText(row, 1), "a.b");
    EXPECT_TRUE(editor.CellMissing(row, 1));
    // A missing cell in the edited column gets distinct colour 2. With the third argument true no
    // colour is returned, and the display column gets none either.
    EXPECT_EQ(editor.VTItemsBeforeCellPaint(row, 1, false), localization::GetDistinctColor(2));
    EXPECT_EQ(editor.VTItemsBeforeCellPaint(row, 1, true), std::nullopt);
    EXPECT_EQ(editor.VTItemsBeforeCellPaint(row, 0, false), std::nullopt);
    // An item without any entry of the language: the same.
    EXPECT_EQ(editor.VTItemsBeforeCellPaint(w->RowOf("axb"), 1, false),
              localization::GetDistinctColor(2));

    // The edited column accepts editing. A new text clears the missing flag and the colour, and
    // reports only that row as changed.
    EXPECT_TRUE(editor.VTItemsEditing(row, 1));
    editor.VTItemsNewText(row, 1, "a.b – English");
    EXPECT_EQ(editor.VTItemsGetText(row, 1), "a.b – English");
    EXPECT_FALSE(editor.CellMissing(row, 1));
    EXPECT_EQ(editor.VTItemsBeforeCellPaint(row, 1, false), std::nullopt);
    EXPECT_EQ(w->changedRows, std::vector<int>{row});
}

TEST_F(LanguageProjectEditor, ColourOneMarksAMissingTextOfTheDisplayLanguage) {
    // The languages are swapped: English is shown and German is edited.
    StoreLanguages("044", "049");
    const auto w = Open();
    // Column 0 now shows English, so the row whose English entry is empty is found by the empty
    // text.
    const int row = w->RowOf("");
    ASSERT_GE(row, 0);
    // A missing text in the display column gets distinct colour 1, while the German column still
    // shows a.b.
    EXPECT_EQ(w->controller.VTItemsBeforeCellPaint(row, 0, false),
              localization::GetDistinctColor(1));
    EXPECT_EQ(w->controller.VTItemsGetText(row, 1), "a.b");
}

TEST_F(LanguageProjectEditor, OnlyANewTextMarksTheEditorChanged) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    const int row = w->RowOf("Sprachdatei öffnen");
    // Entering the text a cell already holds does not mark the editor as changed.
    editor.VTItemsNewText(row, 1, "Open Sprachdatei");
    EXPECT_EQ(w->caption, "Sprachprojekt bearbeiten - KELVOR (Install)");
    EXPECT_FALSE(editor.AnyModified());
    // The display column refuses editing, and a new text sent to it is ignored.
    EXPECT_FALSE(editor.VTItemsEditing(row, 0));
    editor.VTItemsNewText(row, 0, "Anders");
    EXPECT_EQ(editor.VTItemsGetText(row, 0), "Sprachdatei öffnen");
    EXPECT_FALSE(editor.AnyModified());
    editor.VTItemsNewText(row, 1, "Open the language file");
    // A real change adds [geändert] to the caption.
    EXPECT_EQ(w->caption,
              framework::Win1252("Sprachprojekt bearbeiten - KELVOR (Install) [geändert]"));
    EXPECT_TRUE(editor.AnyModified());
}

TEST_F(LanguageProjectEditor, SearchFindsOnlyTheLiteralText) {
    StoreLanguages();
    const auto w = Open();
    w->controller.ActionSearchExecute();
    EXPECT_EQ(w->calls, std::vector<std::string>{"ShowFindDialog"});
    // The third field asks for whole words and the fourth for a downward search. The dot is a
    // literal character, so axb is not a hit for a.b.
    w->controller.FindDialogFind({"a.b", false, false, true});
    EXPECT_EQ(w->focusedRow, w->RowOf("a.b"));
    EXPECT_EQ(w->focusedColumn, 0);
    w->controller.FindDialogFind({"a.b", false, false, true});
    EXPECT_EQ(w->focusedRow, w->RowOf("a.b"));
    // When nothing is found, an information beep and a message follow, and the focus stays on the
    // last hit.
    EXPECT_EQ(beeps.Types, std::vector<unsigned>{framework::kBeepInformation});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Suchtext \"a.b\" wurde nicht gefunden."});
    EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Information);
}

TEST_F(LanguageProjectEditor, WholeWordsDoNotMatchInsideAWord) {
    StoreLanguages();
    const auto w = Open();
    // Lowercase sprachdatei still finds row 0 as a whole word.
    w->controller.FindDialogFind({"sprachdatei", false, true, true});
    EXPECT_EQ(w->focusedRow, 0);
    // Searching upward from axb passes a.b and row 0. In row 0, Datei stands only inside
    // Sprachdatei, which is not a whole word, so nothing is found.
    w->focusedRow = w->RowOf("axb");
    w->controller.FindDialogFind({"Datei", false, true, false});
    EXPECT_EQ(beeps.Types, std::vector<unsigned>{framework::kBeepInformation});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Suchtext \"Datei\" wurde nicht gefunden."});
    // Searching downward from axb, the next row holds Datei as a whole word, and no further beep
    // sounds.
    w->controller.FindDialogFind({"Datei", false, true, true});
    EXPECT_EQ(w->focusedRow, w->RowOf("Datei"));
    EXPECT_EQ(beeps.Types.size(), 1u);
}

TEST_F(LanguageProjectEditor, ASecondFindSkipsTheOtherColumnOfTheLastHit) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    // Row 0 holds Sprachdatei in both columns, and the first hit is column 0.
    editor.FindDialogFind({"Sprachdatei", false, false, true});
    EXPECT_EQ(w->calls.back(), "FocusCell 0 0");
    // The same text also stands in column 1 of that row; the next find starts after it.
    editor.FindDialogFind({"Sprachdatei", false, false, true});
    EXPECT_EQ(w->focusedRow, 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Suchtext \"Sprachdatei\" wurde nicht gefunden."});
    // Started in column 1 of a row that was not the last hit, column 1 is tested.
    w->focusedColumn = 1;
    editor.ActionSearchExecute();
    editor.FindDialogFind({"Sprachdatei", false, false, true});
    EXPECT_EQ(w->calls.back(), "FocusCell 0 1");
    // Upwards from the end without a focused node: the last row first.
    w->focusedRow = -1;
    editor.FindDialogFind({"datei", false, false, false});
    // Searching upward with no focus starts at the last row, whose Datei matches datei.
    EXPECT_EQ(w->calls.back(), "FocusCell " + std::to_string(w->RowOf("Datei")) + " 0");
    // The next upward hit is row 0, where datei stands inside Sprachdatei.
    editor.FindDialogFind({"datei", false, false, false});
    EXPECT_EQ(w->calls.back(), "FocusCell 0 0");
}

TEST_F(LanguageProjectEditor, SavingWithBackupsKeepsTheOldContentBeside) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    editor.VTItemsNewText(w->RowOf("a.b"), 1, "a.b in English");
    // Queues Yes for the save question that ActionSaveExecute asks.
    dialogs.Answer(mrYes);
    editor.ActionSaveExecute();
    // Saving first ends any cell edit in progress.
    EXPECT_EQ(w->calls, std::vector<std::string>{"EndEditing"});
    EXPECT_EQ(dialogs.Messages().at(0).Text,
              framework::Win1252("Einträge für die Bereiche wirklich speichern?"));
    const auto& shown = dialogs.Shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].Shown, ts::ShownDialog::What::InfoWindow);
    EXPECT_EQ(shown[shown.size() - 2].Text,
              framework::Win1252("Bereichseinträge werden gespeichert ..."));
    EXPECT_EQ(shown.back().Shown, ts::ShownDialog::What::InfoWindowClosed);
    // With backups on, Allgemein gets a .~dri copy of its old content, and Drucken gets none.
    EXPECT_EQ(ts::ReadFile(dir / "Spracheditor/Allgemein.~dri"), kGeneral);
    EXPECT_FALSE(std::filesystem::exists(dir / "Spracheditor/Drucken.~dri"));
    const auto saved = localization::LoadRangeItems(RangeFile("Allgemein").string());
    // Item 2 of Allgemein is a.b, because the first item, which has no category, comes before it.
    EXPECT_EQ(saved->GetRangeItem(2)->GetText(1), "a.b in English");
    EXPECT_EQ(w->caption, "Sprachprojekt bearbeiten - KELVOR (Install)");
    EXPECT_FALSE(editor.AnyModified());

    editor.CBoxBackupsClick(false);
    editor.VTItemsNewText(w->RowOf("a.b"), 1, "a.b again");
    dialogs.Answer(mrYes);
    editor.ActionSaveExecute();
    // With backups off, the second save leaves the earlier copy as it was.
    EXPECT_EQ(ts::ReadFile(dir / "Spracheditor/Allgemein.~dri"), kGeneral);
    // Answering No saves nothing, and the editor stays modified.
    dialogs.Answer(mrNo);
    editor.VTItemsNewText(w->RowOf("a.b"), 1, "a.b unsaved");
    editor.ActionSaveExecute();
    EXPECT_TRUE(editor.AnyModified());
}

TEST_F(LanguageProjectEditor, AFailingSaveSaysSoAndRefusesClosing) {
    StoreLanguages();
    const auto w = Open();
    w->controller.VTItemsNewText(w->RowOf("a.b"), 1, "a.b in English");
    // A folder where the file was: no one may write it, root neither.
    std::filesystem::remove(RangeFile("Allgemein"));
    std::filesystem::create_directory(RangeFile("Allgemein"));
    dialogs.Answer(mrYes);
    // Closing with unsaved changes asks to save. Yes runs the save, which fails with -4, and the
    // window stays open with closedWith -1.
    w->Close(mrOk);
    EXPECT_EQ(w->closedWith, -1);
    const auto texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Daten wurden geändert. Einträge für die Bereiche speichern?");
    EXPECT_EQ(texts[1],
              "Fehler beim Speichern der Bereichseinträge.\rFehler (-4) beim Schreiben der "
              "Bereichseintragsdatei \"" +
                  RangeFile("Allgemein").string() + "\".");
    EXPECT_TRUE(w->controller.AnyModified());
    // Cancel at the question also keeps the window open. No discards the changes and closes with
    // mrOk.
    dialogs.Answer(mrCancel);
    w->Close(mrOk);
    EXPECT_EQ(w->closedWith, -1);
    dialogs.Answer(mrNo);
    w->Close(mrOk);
    EXPECT_EQ(w->closedWith, mrOk);
}

TEST_F(LanguageProjectEditor, CompilingAfterNoCompilesTheFilesOnDisk) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    int compiled = 0;
    // Compiled is called after each successful compile.
    editor.Compiled = [&] { ++compiled; };
    editor.VTItemsNewText(w->RowOf("Datei"), 1, "Data file");
    // Answering No to saving means compiling reads the range files on disk, so the typed Data file
    // text is not in the result.
    dialogs.Answer(mrNo);
    editor.ActionCompileExecute();
    EXPECT_EQ(compiled, 1);
    EXPECT_EQ(w->calls, (std::vector<std::string>{"EndEditing", "ShowProgress", "CloseProgress"}));
    EXPECT_EQ(w->progressText, "Sprachdatei erstellen ...");
    // The progress maximum is 2, one step for each range.
    EXPECT_EQ(w->progressMax, 2);
    const auto file = localization::LoadLanguageFile((dir / "Test.044").string());
    // Six texts: the five Allgemein items and then the one Drucken item, numbered in range order.
    ASSERT_EQ(file->Count(), 6);
    EXPECT_EQ(file->GetText(5), "File");
    EXPECT_EQ(file->GetText(4), "axb"); // no English entry: the German text
    EXPECT_EQ(file->GetText(6), "Print");
    EXPECT_EQ(MessageTexts().back(),
              "Sprachdatei \"" + (dir / "Test.044").string() +
                  "\" (Sprache \"Englisch\") wurde gespeichert (6 Einträge).");
    // The typed change is still pending after compiling.
    EXPECT_TRUE(editor.AnyModified());

    // Yes saves first, so the new text reaches text 5.
    dialogs.Answer(mrYes);
    editor.ActionCompileExecute();
    EXPECT_EQ(localization::LoadLanguageFile((dir / "Test.044").string())->GetText(5), "Data file");
    EXPECT_EQ(compiled, 2);
}

TEST_F(LanguageProjectEditor, CompilingFailuresAreShown) {
    StoreLanguages();
    const auto w = Open();
    auto& editor = w->controller;
    int compiled = 0;
    editor.Compiled = [&] { ++compiled; };
    // A missing range file stops compiling. The message names the file, the progress closes, no
    // file is written and Compiled is not called.
    std::filesystem::remove(RangeFile("Drucken"));
    editor.ActionCompileExecute();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "Fehler beim Erstellen der Sprachdatei.\rDie Einträge für den "
                                  "Bereich \"Drucken\" konnten nicht geladen werden (Datei \"" +
                                  RangeFile("Drucken").string() + "\")."});
    EXPECT_EQ(w->calls.back(), "CloseProgress");
    EXPECT_FALSE(std::filesystem::exists(dir / "Test.044"));
    EXPECT_EQ(compiled, 0);
}

TEST_F(LanguageProjectEditor, ALanguageOutsideTheProjectReachesTheApplicationsHandler) {
    // Language 033 is not in the project. The error goes to the application's handler instead of a
    // message box, and no progress window appears.
    StoreLanguages("049", "033");
    const auto w = Open();
    w->controller.ActionCompileExecute();
    ASSERT_EQ(platform.handled.size(), 1u);
    EXPECT_EQ(framework::Utf8(platform.handled[0]),
              "Sprache \"Französisch\" konnte nicht ermittelt werden.");
    EXPECT_EQ(std::count(w->calls.begin(), w->calls.end(), "ShowProgress"), 0);
}

// The component's notification: the current file again, then the form's handler.
TEST_F(LanguageProjectEditor, CompiledNotificationReopensTheLanguageFileWhenAskedTo) {
    // GetLanguageText reads this file, as the reopened text below shows.
    const std::string file = (dir / "KelvorInstall.049").string();
    auto texts = localization::LoadLanguageFile(file);
    ASSERT_EQ(localization::GetLanguageText(687), "Installieren");
    // Items are zero-based, so index 686 is text 687.
    texts->Items->At<localization::tLanguageFileItem>(686)->Text = "Jetzt installieren";
    localization::SaveLanguageFile(file, texts.get());
    int called = 0;
    // With false the file is not reopened, yet the handler still runs.
    localization::RunCompiledNotification(false, [&] { ++called; });
    EXPECT_EQ(localization::GetLanguageText(687), "Installieren");
    localization::RunCompiledNotification(true, [&] { ++called; });
    EXPECT_EQ(localization::GetLanguageText(687), "Jetzt installieren");
    // An empty handler is not called, so the count stays at 2.
    localization::RunCompiledNotification(true, {});
    EXPECT_EQ(called, 2);
}

} // namespace
