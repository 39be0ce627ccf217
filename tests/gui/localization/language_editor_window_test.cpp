/*
 * Drives the language project editor as a translator would, in a TranslatorFolder copy of the
 * built program folder, and checks its tree of texts, its caption, its tool bar, its dialogs and
 * the files it writes. Each test first prepares the folder, most of them by storing a display and
 * a modify language, and then calls Open, which builds and shows the editor and processes pending
 * messages. Windows that open on their own are handled by actions in windows.OnShow, keyed by
 * window class and registered before the step that shows them. Message boxes are answered from
 * dialogs, which also keeps their texts, and beeps are recorded. The editortest helpers act on the
 * tree through its model, its viewport and key and mouse events.
 */
#include "gui/localization/find_dialog.h"
#include "gui/localization/language_editor_windows.h"
#include "gui/localization/string_tree.h"
#include "gui/localization/tDlgLanguageProjectEditor.h"

#include "framework/dialogs.h"
#include "framework/message_beep.h"
#include "framework/vek_simple_app.h"
#include "framework/win1252.h"
#include "localization/distinct_color.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"
#include "tests/gui/localization/support/editor_user.h"
#include "tests/gui/localization/support/translator_folder.h"
#include "tests/gui/support/window_actions.h"
#include "tests/gui/support/window_test.h"
#include "tests/support/recorded_beeps.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

namespace fs = std::filesystem;
using namespace editortest;
using testgui::WindowActions;
using testgui::CheckWindow;

namespace {

// Converts a Win-1252 message text with framework::Utf8 so that it can be compared with the tests'
// UTF-8 literals such as "Einträge".
std::string Utf8(const std::string& win1252) {
    return framework::Utf8(win1252);
}

// The fill the editor should draw for the distinct colour of the number, as an opaque QColor so
// that it compares directly with a pixel taken by CellFill.
QColor Colour(int number) {
    const localization::tColor colour = localization::GetDistinctColor(number);
    return {colour.Red, colour.Green, colour.Blue};
}

// The editor on the installation window's texts, in a copy of the program
// folder with the application object started there.
class EditorWindowTest : public testgui::WindowTest {
protected:
    // Created anew for each test; a failed start is marked with EXPECT, because ASSERT cannot be
    // used in a constructor.
    EditorWindowTest() {
        app = std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0");
        EXPECT_FALSE(app->StartFailed);
    }
    ~EditorWindowTest() override {
        // The editor is destroyed first, in the destructor body, while the application object and
        // every other member still exist.
        editor.reset();
        app.reset();
    }

    // The editor shown without a loop of its own; the test acts as the user.
    gui::tDlgLanguageProjectEditor& Open() {
        // The categories pointer refers to the fixture's own member, which outlives the editor;
        // SelectLanguagesWindow supplies the window that asks for the languages when none are
        // stored.
        editor = std::make_unique<gui::tDlgLanguageProjectEditor>(
            folder.Project().string(), &categories, gui::SelectLanguagesWindow());
        editor->show();
        QApplication::setActiveWindow(editor.get());
        // Lets pending work run before the test goes on, so OnShow actions registered earlier,
        // such as choosing the languages, have finished when Open returns.
        pump.ProcessMessages();
        return *editor;
    }

    gui::StringTree& Tree() { return TreeOf(*editor); }
    QString Caption() const { return editor->windowTitle(); }
    // Throws instead of returning null, so a renamed or missing widget ends the test with its name
    // rather than with a crash.
    template <typename T> T& Child(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(name);
        if (!child)
            throw std::runtime_error(std::string("no ") + name);
        return *child;
    }
    // The row whose column 0 holds the German "Installieren", which is there only while German is
    // the display language; -1 when no row holds it.
    int InstallRow() { return RowWithText(Tree(), 0, "Installieren"); }

    // The English text of "Installieren" removed from its range items file.
    void RemoveEnglishInstall() {
        const std::string file = folder.RangeFile(kInstallRange).string();
        auto items = localization::LoadRangeItems(file);
        // The item index is the text number minus the range's first number, 687 − 673 = 14;
        // SetText(1, "") empties that item's second language text.
        items->GetRangeItem(687 - kInstallRangeFirst)->SetText(1, "");
        // Written back before Open, so the editor reads the range without that text.
        localization::SaveRangeProject(file, items.get());
    }

    // The texts of all messages shown so far, in the order they were shown.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const testsupport::ShownDialog& message : dialogs.Messages())
            texts.push_back(Utf8(message.Text));
        return texts;
    }

    TranslatorFolder folder;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordedBeeps beeps;
    // Built on the base class's pump, the same pump that Open processes.
    WindowActions windows{pump};
    // The single category the editor is opened on; the same name is kInstallRange and appears in
    // the caption.
    std::vector<std::string> categories{"ProgrammeInstallieren"};
    std::unique_ptr<framework::tSimpleApp> app;
    std::unique_ptr<gui::tDlgLanguageProjectEditor> editor;
};

} // namespace

// With German stored as the display language and English as the modify language, German fills
// column 0 and English fills column 1.
TEST_F(EditorWindowTest, ShowsTheWindowsTextsInTheTwoLanguages) {
    folder.StoreLanguages("049", "044");
    Open();
    EXPECT_EQ(Caption(), "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren)");
    gui::StringTree& tree = Tree();
    QAbstractItemModel& cells = *tree.model();
    EXPECT_EQ(cells.headerData(0, Qt::Horizontal).toString(), "Deutsch");
    EXPECT_EQ(cells.headerData(1, Qt::Horizontal).toString(), "Englisch");
    // All 44 texts of the category are rows, and the status label counts the same number.
    EXPECT_EQ(cells.rowCount(), 44);
    EXPECT_EQ(Child<QLabel>(*editor, "PanelStatus").text(), "44 Einträge");
    EXPECT_EQ(Child<QLabel>(*editor, "PanelItems").text(), "Einträge");
    EXPECT_EQ(CellText(tree, 0, 0), "Dateiname:");
    const int row = InstallRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(CellText(tree, row, 1), "Install");
    // Only the modify language's column can be edited; the display column is read-only.
    EXPECT_FALSE(cells.flags(cells.index(row, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(cells.flags(cells.index(row, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(Child<QCheckBox>(*editor, "CBoxBackups").isChecked());

    EXPECT_TRUE(tree.showGrid());
    EXPECT_TRUE(QFontInfo(tree.font()).fixedPitch());
    EXPECT_EQ(QFontInfo(tree.font()).family(), "Liberation Mono");
    EXPECT_EQ(tree.EditDelay(), 250);
    // The display column takes half the viewport, here and again after the resize below.
    EXPECT_EQ(tree.columnWidth(0), tree.viewport()->width() / 2);

    // Each tool bar action is found by its object name and must carry its hint, an icon and a
    // place on the tool bar.
    const std::vector<std::pair<const char*, QString>> actions = {
        {"ActionSelectLanguages", "Sprachauswahl"},
        {"ActionSearch", "Suchen"},
        {"ActionSave", "Einträge speichern"},
        {"ActionCompile", "Compilieren"},
    };
    QToolBar& toolBar = Child<QToolBar>(*editor, "ToolBar");
    for (const auto& [name, hint] : actions) {
        auto& action = Child<QAction>(*editor, name);
        EXPECT_EQ(action.toolTip(), hint) << name;
        EXPECT_FALSE(action.icon().isNull()) << name;
        EXPECT_TRUE(toolBar.actions().contains(&action)) << name;
    }
    CheckWindow(*editor, "German-English");

    // Shrunk to its minimum size, the editor is 354 pixels wide (360 − 6), and the column split
    // still follows the viewport.
    editor->resize(editor->minimumSize());
    pump.ProcessMessages();
    EXPECT_EQ(editor->width(), 360 - 6);
    EXPECT_EQ(tree.columnWidth(0), tree.viewport()->width() / 2);
    CheckWindow(*editor, "Smallest");
}

// No languages are stored, so Open shows the selection window, and the action below makes the
// choices in it as a user would.
TEST_F(EditorWindowTest, TheLanguageSelectionEnablesOkOnlyForTwoDifferentLanguages) {
    // Both flags start at the opposite of the expected value, so the checks after Open also fail
    // if the action never ran.
    bool okWithSameTwice = true;
    bool okWithTwo = false;
    windows.OnShow["tDlgSelectLanguages"] = [&](QWidget& selection) {
        EXPECT_EQ(selection.windowTitle(), "Sprachauswahl");
        auto& display = Child<QComboBox>(selection, "CBoxDisplayLanguage");
        auto& modify = Child<QComboBox>(selection, "CBoxModifyLanguage");
        auto& ok = Child<QPushButton>(selection, "BtnOk");
        // Two languages are offered, and OK starts disabled.
        EXPECT_EQ(display.count(), 2);
        EXPECT_FALSE(ok.isEnabled());
        EXPECT_TRUE(ok.isDefault());
        CheckWindow(selection, "Empty");
        Choose(display, "Deutsch");
        // The same language on both sides leaves OK disabled.
        Choose(modify, "Deutsch");
        okWithSameTwice = ok.isEnabled();
        CheckWindow(selection, "SameTwice");
        Choose(modify, "Englisch");
        okWithTwo = ok.isEnabled();
        CheckWindow(selection, "DeutschEnglisch");
        testgui::ClickButton(selection, "BtnOk");
    };
    windows.OnShow["tDlgLanguageProjectEditor"] = [](QWidget& shown) {
        CheckWindow(shown, "BeforeTheLanguages");
    };
    Open();
    // The selection was shown exactly once.
    EXPECT_EQ(windows.Count("tDlgSelectLanguages"), 1);
    EXPECT_FALSE(okWithSameTwice);
    EXPECT_TRUE(okWithTwo);
    EXPECT_EQ(Tree().model()->headerData(1, Qt::Horizontal).toString(), "Englisch");
    EXPECT_EQ(CellText(Tree(), InstallRow(), 1), "Install");
    CheckWindow(*editor, "LanguagesChosen");
}

// EditLanguageProject runs the editor by itself; the fixture's editor member stays empty in this
// test.
TEST_F(EditorWindowTest, CancellingTheLanguageSelectionAtTheStartClosesTheEditor) {
    windows.OnShow["tDlgLanguageProjectEditor"] = [](QWidget& shown) {
        CheckWindow(shown, "Opening");
    };
    windows.OnShow["tDlgSelectLanguages"] = [](QWidget& selection) {
        CheckWindow(selection, "Cancelled");
        testgui::ClickButton(selection, "BtnCancel");
    };
    // Unlike Open, this call returns only when the editor is done, so Cancel in the selection must
    // close the editor for the call to come back with false.
    const bool ok = localization::EditLanguageProject(folder.Project().string(), &categories, {},
                                                      gui::LanguageProjectEditorWindow());
    EXPECT_FALSE(ok);
    EXPECT_EQ(windows.Count("tDlgLanguageProjectEditor"), 1);
    EXPECT_EQ(windows.Count("tDlgSelectLanguages"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialogs.Messages().empty());
}

// With the English text of "Installieren" emptied, its cell shows the German text on distinct
// colour 2 until the translator types a text.
TEST_F(EditorWindowTest, AMissingTextShowsTheDisplayTextOnColourTwoUntilOneIsTyped) {
    RemoveEnglishInstall();
    folder.StoreLanguages("049", "044");
    Open();
    gui::StringTree& tree = Tree();
    const int row = InstallRow();
    // The row must be greater than 0, not only valid, because the row above it is checked below.
    ASSERT_GT(row, 0);
    // Focus moves away from the row first, since a focused cell is drawn without the colour.
    FocusCell(tree, 0, 0);
    EXPECT_EQ(CellText(tree, row, 1), "Installieren");
    EXPECT_EQ(CellFill(tree, row, 1), Colour(2));
    // Only the missing cell is coloured: neither its display cell nor the cell above it.
    EXPECT_EQ(CellFill(tree, row, 0), tree.palette().base().color());
    EXPECT_EQ(CellFill(tree, row - 1, 1), tree.palette().base().color());
    CheckWindow(*editor, "MissingText");
    FocusCell(tree, row, 1);
    EXPECT_NE(CellFill(tree, row, 1), Colour(2)) << "the focused cell shows no colour";
    // An edit ended without typing stores nothing, not even the text shown.
    QTest::keyClick(&tree, Qt::Key_F2);
    ASSERT_NE(CellEditor(tree), nullptr);
    QTest::keyClick(CellEditor(tree), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Checked again with focus elsewhere: the fill is still colour 2, and the caption has no
    // change mark.
    FocusCell(tree, 0, 0);
    EXPECT_EQ(CellFill(tree, row, 1), Colour(2));
    EXPECT_EQ(Caption(), "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren)");

    // A typed text replaces the shown one, removes the colour and adds " [geändert]" to the
    // caption.
    TypeIntoCell(tree, row, 1, "Install");
    FocusCell(tree, 0, 0);
    EXPECT_EQ(CellText(tree, row, 1), "Install");
    EXPECT_EQ(CellFill(tree, row, 1), tree.palette().base().color());
    EXPECT_EQ(Caption(), "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren) [geändert]");
    CheckWindow(*editor, "MissingTextTyped");
}

// Typing the text already stored leaves the caption unmarked; only a different text counts as a
// change.
TEST_F(EditorWindowTest, TypingTheStoredTextChangesNothingANewTextMarksTheCaption) {
    folder.StoreLanguages("049", "044");
    Open();
    gui::StringTree& tree = Tree();
    const int row = InstallRow();
    const QString unchanged = "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren)";
    TypeIntoCell(tree, row, 1, "Install");
    EXPECT_EQ(Caption(), unchanged);

    // A click on the focused cell edits it after the edit delay.
    FocusCell(tree, row, 1);
    const QPoint cell = tree.visualRect(tree.model()->index(row, 1)).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, cell);
    // The editor opens after the 250 ms edit delay: not at 249 ms, but one millisecond later.
    pump.Advance(249);
    EXPECT_EQ(CellEditor(tree), nullptr);
    pump.Advance(1);
    QLineEdit* edit = CellEditor(tree);
    ASSERT_NE(edit, nullptr);
    // selectAll makes the typed text replace the stored text instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Install now");
    CheckWindow(*editor, "Editing");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(CellText(tree, row, 1), "Install now");
    EXPECT_EQ(Caption(), unchanged + " [geändert]");
    CheckWindow(*editor, "Changed");
    // Closing asks; "Abbrechen" keeps the window open.
    dialogs.Answer(framework::mrCancel);
    testgui::ClickButton(*editor, "BtnCancel");
    EXPECT_TRUE(editor->isVisible());
    // The question asked on closing is the save question, the last message shown.
    EXPECT_EQ(MessageTexts().back(), "Daten wurden geändert. Einträge für die Bereiche speichern?");
}

// A key press or a click elsewhere before the delay runs out cancels the pending edit.
TEST_F(EditorWindowTest, ClickingAnotherCellOrAKeyStopsTheDelayedEdit) {
    folder.StoreLanguages("049", "044");
    Open();
    gui::StringTree& tree = Tree();
    const int row = InstallRow();
    FocusCell(tree, row, 1);
    auto centre = [&tree](int r, int c) {
        return tree.visualRect(tree.model()->index(r, c)).center();
    };
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre(row, 1));
    // Down moves the current cell to the next row before the 250 ms have passed, so no editor
    // appears even at 300 ms.
    QTest::keyClick(&tree, Qt::Key_Down);
    pump.Advance(300);
    EXPECT_EQ(CellEditor(tree), nullptr);
    // The first click on a cell focuses it; only the second edits.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre(row, 1));
    // After Down the current cell was in the next row, so the click on this row was a first click,
    // and 300 ms pass without an editor.
    pump.Advance(300);
    EXPECT_EQ(CellEditor(tree), nullptr);
    EXPECT_EQ(tree.currentIndex(), tree.model()->index(row, 1));
    // Column 0 is never edited.
    FocusCell(tree, row, 0);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre(row, 0));
    // Neither the delayed click nor F2 opens an editor in the display column.
    QTest::keyClick(&tree, Qt::Key_F2);
    pump.Advance(300);
    EXPECT_EQ(CellEditor(tree), nullptr);
    CheckWindow(*editor, "NoEdit");
}

// The find dialog is a child of the editor, and each match it finds becomes the current cell in
// column 0.
TEST_F(EditorWindowTest, SearchesThroughTheFindDialog) {
    folder.StoreLanguages("049", "044");
    Open();
    gui::StringTree& tree = Tree();
    // The search starts from the first cell.
    FocusCell(tree, 0, 0);
    TriggerAction(*editor, "ActionSearch");
    auto* find = editor->findChild<gui::FindDialog*>();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    auto& text = Child<QLineEdit>(*find, "EdFind");
    auto& next = Child<QPushButton>(*find, "BtnFindNext");
    // Find Next stays disabled while the search text is empty.
    EXPECT_FALSE(next.isEnabled());
    QTest::keyClicks(&text, "Datei");
    Child<QCheckBox>(*find, "ChkWholeWord").click();
    CheckWindow(*find, "WholeWord");

    // Whole word "Datei": not in "Dateiname:" of the first row.
    next.click();
    // Whole-word matching skips row 0 and stops at the first row that contains "Datei" as a word
    // of its own.
    const int first = RowWithText(tree, 0,
                                  "Wählen Sie links ein Verzeichnis, das eine Datei "
                                  "INSTALL.MEN enthält.");
    EXPECT_EQ(tree.currentIndex(), tree.model()->index(first, 0));
    next.click();
    const int second = RowWithText(
        tree, 0, "Bitte prüfen Sie, ob die Datei INSTALL.MEN vorhanden und lesbar ist.");
    EXPECT_GT(second, first);
    EXPECT_EQ(tree.currentIndex(), tree.model()->index(second, 0));
    // Upwards from there: the first one again.
    Child<QRadioButton>(*find, "RbUp").click();
    next.click();
    EXPECT_EQ(tree.currentIndex(), tree.model()->index(first, 0));
    // Found texts cause no beep.
    EXPECT_TRUE(beeps.Types.empty());
    CheckWindow(*editor, "Found");

    // A text that is in no row gives exactly one information beep and one information message
    // naming the text.
    text.clear();
    QTest::keyClicks(&text, "Gibt es nicht");
    next.click();
    EXPECT_EQ(beeps.Types, std::vector<unsigned>{framework::kBeepInformation});
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Suchtext \"Gibt es nicht\" wurde nicht gefunden."});
    EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Information);
    // Cancel only hides the dialog; the pointer is still used afterwards.
    testgui::ClickButton(*find, "BtnCancel");
    EXPECT_FALSE(find->isVisible());
}

// Saving writes only the changed range and keeps its old content in a .~dri backup beside it,
// since backups are checked by default.
TEST_F(EditorWindowTest, SavesTheChangedRangeWithABackupOfItsOldContent) {
    folder.StoreLanguages("049", "044");
    // Read before Open, so the backup can be compared with the file as it was.
    const std::string before = testsupport::ReadFile(folder.RangeFile(kInstallRange));
    Open();
    // Saving ends the edit in progress and takes its text.
    FocusCell(Tree(), InstallRow(), 1);
    QTest::keyClick(&Tree(), Qt::Key_F2);
    ASSERT_NE(CellEditor(Tree()), nullptr);
    CellEditor(Tree())->selectAll();
    QTest::keyClicks(CellEditor(Tree()), "Install now");
    // The scripted answer to the save confirmation; the cell edit is still open when Save is
    // triggered.
    dialogs.Answer(framework::mrYes);
    TriggerAction(*editor, "ActionSave");
    // Save closed the open cell editor and stored its text, as the saved file shows.
    EXPECT_EQ(CellEditor(Tree()), nullptr);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Einträge für die Bereiche wirklich speichern?"});
    fs::path backup = folder.RangeFile(kInstallRange);
    backup.replace_extension(".~dri");
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_EQ(testsupport::ReadFile(backup), before);
    // The general range was not changed, so it gets no backup.
    EXPECT_FALSE(fs::exists(folder / "Spracheditor" / "Allgemein.~dri")) << "unchanged: not saved";
    const auto saved = localization::LoadRangeItems(folder.RangeFile(kInstallRange).string());
    // Item 14 (687 − 673) carries the typed text, and item 15 (688) keeps its English text.
    EXPECT_EQ(saved->GetRangeItem(687 - kInstallRangeFirst)->GetText(1), "Install now");
    EXPECT_EQ(saved->GetRangeItem(688 - kInstallRangeFirst)->GetText(1), "Folder selection:");
    // After saving, the change mark is gone from the caption.
    EXPECT_EQ(Caption(), "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren)");
    CheckWindow(*editor, "Saved");
}

// Compiling writes the modify language's file from the ranges, after asking to save pending
// changes, and shows a progress window with one step per range.
TEST_F(EditorWindowTest, CompilesTheLanguageUnderEditShowingTheProgress) {
    folder.StoreLanguages("049", "044");
    // The entry count of the English language file before compiling, which the final message must
    // report.
    const int texts =
        localization::LoadLanguageFile((folder / "KelvorInstall.044").string())->Count();
    Open();
    TypeIntoCell(Tree(), InstallRow(), 1, "Install now");
    QString progressText;
    int progressMaximum = 0;
    // Read while the progress window is shown, since it is gone by the time the compile returns.
    windows.OnShow["tDlgProgress"] = [&](QWidget& progress) {
        progressText = Child<QLabel>(progress, "LblText").text();
        progressMaximum = Child<QProgressBar>(progress, "ProgressBar").maximum();
        CheckWindow(progress, "Compiling");
    };
    // The compile finds unsaved changes and asks about them first; yes saves them, so the compiled
    // file holds the new text.
    dialogs.Answer(framework::mrYes); // save the changes first
    TriggerAction(*editor, "ActionCompile");
    EXPECT_EQ(windows.Count("tDlgProgress"), 1);
    EXPECT_EQ(progressText, "Sprachdatei erstellen ...");
    EXPECT_EQ(progressMaximum, 4) << "one step per range";
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "Daten wurden geändert. Einträge für die Bereiche speichern?",
                                  "Sprachdatei \"" + (folder / "KelvorInstall.044").string() +
                                      "\" (Sprache \"Englisch\") wurde gespeichert (" +
                                      std::to_string(texts) + " Einträge)."}));
    // The compiled English file has the new text 687 and the untouched 688, and the German file
    // keeps its own text.
    EXPECT_EQ(folder.LanguageText("044", 687), "Install now");
    EXPECT_EQ(folder.LanguageText("044", 688), "Folder selection:");
    EXPECT_EQ(folder.LanguageText("049", 687), "Installieren");
    // No progress window is left visible after the compile.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && testgui::WindowClass(*window) == "tDlgProgress");
    CheckWindow(*editor, "Compiled");
}

// The languages and the backup choice made in one editor are stored, and the next editor uses them
// without asking again.
TEST_F(EditorWindowTest, TheChosenLanguagesAndBackupsComeBackTheNextTime) {
    windows.OnShow["tDlgSelectLanguages"] = [&](QWidget& selection) {
        Choose(Child<QComboBox>(selection, "CBoxDisplayLanguage"), "Englisch");
        Choose(Child<QComboBox>(selection, "CBoxModifyLanguage"), "Deutsch");
        CheckWindow(selection, "EnglischDeutsch");
        testgui::ClickButton(selection, "BtnOk");
    };
    windows.OnShow["tDlgLanguageProjectEditor"] = [](QWidget& shown) {
        CheckWindow(shown, "FirstOpening");
    };
    Open();
    // Backups start checked, so this click turns them off.
    Child<QCheckBox>(*editor, "CBoxBackups").click();
    testgui::ClickButton(*editor, "BtnOk");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), framework::mrOk);
    // The settings are read only after the editor is destroyed.
    editor.reset();
    EXPECT_EQ(folder.Setting("Anzeigesprache"), "044");
    EXPECT_EQ(folder.Setting("Bearbeitungssprache"), "049");
    // The unchecked box is stored as "0".
    EXPECT_EQ(folder.Setting("Sicherheitskopien"), "0");

    // The opening check is dropped so that it runs only for the first editor.
    windows.OnShow.erase("tDlgLanguageProjectEditor");
    Open();
    // The count is still 1, because the stored languages skip the selection the second time.
    EXPECT_EQ(windows.Count("tDlgSelectLanguages"), 1);
    EXPECT_EQ(Tree().model()->headerData(0, Qt::Horizontal).toString(), "Englisch");
    EXPECT_EQ(Tree().model()->headerData(1, Qt::Horizontal).toString(), "Deutsch");
    // English is now the display column, so the row is found by "Install", and its modify cell
    // holds "Installieren".
    EXPECT_EQ(CellText(Tree(), RowWithText(Tree(), 0, "Install"), 1), "Installieren");
    EXPECT_FALSE(Child<QCheckBox>(*editor, "CBoxBackups").isChecked());
    CheckWindow(*editor, "English-German");
}
