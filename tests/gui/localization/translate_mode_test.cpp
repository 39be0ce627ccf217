// The installation window built as kelvorinstall builds it from its
// arguments: --translate permits the language editor on F3, --language
// chooses the texts' language.
#include "installation_window.h"
#include "program_options.h"

#include "devicelink/vek_comport_enumerator.h"
#include "framework/dialogs.h"
#include "framework/message_beep.h"
#include "framework/win1252.h"
#include "gui/install/shell_tree_view.h"
#include "gui/localization/string_tree.h"
#include "localization/vek_language_project_editor.h"
#include "tests/gui/localization/support/editor_user.h"
#include "tests/gui/localization/support/translator_folder.h"
#include "tests/gui/support/window_actions.h"
#include "tests/gui/support/real_time_wait.h"
#include "tests/gui/support/window_test.h"
#include "tests/install/support/simulated_devices.h"
#include "tests/support/recorded_beeps.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace fs = std::filesystem;
using namespace editortest;
using testgui::CheckWindow;
using testgui::WaitFor;
using testgui::WindowActions;

namespace {

// Counts the F3 presses that reach the folder tree.
struct F3Spy : QObject {
    // Returns false in every case, so it only counts and the key still reaches the tree; a count
    // of 0 after F3 means the editor opener took the key first.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3)
            ++presses;
        return false;
    }
    int presses = 0;
};

class TranslateModeTest : public testgui::WindowTest {
protected:
    // The editor windows are installed for each test; the destructor removes the window first and
    // then the editor opener, so no test inherits either.
    TranslateModeTest() { kelvorinstall::InstallLanguageEditorWindows(); }
    ~TranslateModeTest() override {
        window.reset();
        localization::InstallLanguageProjectEditorOpener(nullptr);
    }

    // kelvorinstall with the arguments, its window shown on the folder.
    void Start(const std::vector<std::string>& args, const std::string& root = {}) {
        // The arguments go through the program's own parser, and a parse error stops the test
        // before any window exists.
        const kelvorinstall::ProgramOptions options = kelvorinstall::ParseProgramOptions(args);
        ASSERT_EQ(options.error, "");
        window = kelvorinstall::CreateInstallationWindow(
            status, root.empty() ? folder.Folder() : root, options);
        window->show();
        QApplication::setActiveWindow(window.get());
        tree = window->findChild<gui::ShellTreeView*>("TreeView");
        // The tree gets focus and the spy, so PressF3 on the focused widget reaches the tree.
        tree->setFocus();
        tree->installEventFilter(&spy);
        pump.ProcessMessages();
    }

    void PressF3(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent to whichever widget has focus, which is the tree after Start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, modifiers);
    }

    template <typename T> T& Child(QWidget& parent, const char* name) {
        T* child = parent.findChild<T*>(name);
        if (!child)
            throw std::runtime_error(std::string("no ") + name);
        return *child;
    }
    QString InstallButton() { return Child<QPushButton>(*window, "BtnInstall").text(); }
    std::string LastMessage() const { return framework::Utf8(dialogs.LastMessage().Text); }

    TranslatorFolder folder;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordedBeeps beeps;
    WindowActions windows{pump};
    F3Spy spy;
    // The port status the window is built with; only the English install run sets its port number.
    devicelink::tComPortStatus status{
        std::make_unique<devicelink::tComPortEnumerator>(devicelink::EnumeratorSources{})};
    std::unique_ptr<gui::tDlgPblockInstallation> window;
    gui::ShellTreeView* tree = nullptr;
};

} // namespace

TEST(KelvorinstallOptions, TranslateAndLanguage) {
    using kelvorinstall::ParseProgramOptions;
    EXPECT_TRUE(ParseProgramOptions({"--translate"}).translate);
    EXPECT_FALSE(ParseProgramOptions({}).translate);
    // language is an index, not a code: no option and 049 give 0, and 044 gives 1.
    EXPECT_EQ(ParseProgramOptions({}).language, 0);
    EXPECT_EQ(ParseProgramOptions({"--language", "044"}).language, 1);
    EXPECT_EQ(ParseProgramOptions({"--language=044", "--demo"}).language, 1);
    EXPECT_EQ(ParseProgramOptions({"--language", "049"}).language, 0);
    // A code must keep its leading zero, and the option must have a value.
    EXPECT_EQ(ParseProgramOptions({"--language", "44"}).error,
              "invalid value \"44\" for --language");
    EXPECT_EQ(ParseProgramOptions({"--language"}).error, "option --language needs a value");
    EXPECT_NE(std::string(kelvorinstall::kUsage).find("--translate"), std::string::npos);
    EXPECT_NE(std::string(kelvorinstall::kUsage).find("--language CODE"), std::string::npos);
}

TEST_F(TranslateModeTest, WithTranslateF3OpensTheEditorOnTheWindowsCategory) {
    folder.StoreLanguages("049", "044");
    Start({"--translate"});
    // With --translate, the editor hot key is hooked.
    EXPECT_TRUE(window->Controller().LanguageProjectEditor1.Hooked());
    QString caption;
    int rows = -1;
    windows.OnShow["tDlgLanguageProjectEditor"] = [&](QWidget& editor) {
        caption = editor.windowTitle();
        rows = TreeOf(editor).model()->rowCount();
        CheckWindow(editor, "F3");
        // Cancel closes the editor from inside its OnShow action, so PressF3 returns.
        testgui::ClickButton(editor, "BtnCancel");
    };
    PressF3();
    EXPECT_EQ(windows.Count("tDlgLanguageProjectEditor"), 1);
    EXPECT_EQ(caption, "Sprachprojekt bearbeiten - KELVOR (ProgrammeInstallieren)");
    EXPECT_EQ(rows, 44);
    // The spy saw no F3, because the editor opener consumed the key.
    EXPECT_EQ(spy.presses, 0) << "the editor took the key";
    EXPECT_TRUE(beeps.Types.empty());
    CheckWindow(*window, "AfterF3");
}

TEST_F(TranslateModeTest, ShiftF3DoesNotOpenTheEditor) {
    folder.StoreLanguages("049", "044");
    Start({"--translate"});
    // Shift+F3 is not the hot key; it goes on to the tree and opens nothing.
    PressF3(Qt::ShiftModifier);
    EXPECT_EQ(windows.Count("tDlgLanguageProjectEditor"), 0);
    EXPECT_EQ(spy.presses, 1);
    EXPECT_TRUE(beeps.Types.empty());
    CheckWindow(*window, "ShiftF3");
}

TEST_F(TranslateModeTest, WithoutTheProjectF3BeepsAndTheKeyGoesOn) {
    // Without the project file, F3 gives one error beep and is passed on to the tree.
    fs::remove(folder.Project());
    Start({"--translate"});
    PressF3();
    EXPECT_EQ(beeps.Types, std::vector<unsigned>{framework::kBeepError});
    EXPECT_EQ(spy.presses, 1);
    EXPECT_EQ(windows.Count("tDlgLanguageProjectEditor"), 0);
    CheckWindow(*window, "NoProject");
}

TEST_F(TranslateModeTest, WithoutTranslateTheHotKeyIsRemoved) {
    folder.StoreLanguages("049", "044");
    // Without --translate the hot key is not hooked, and F3 only reaches the tree.
    Start({});
    EXPECT_FALSE(window->Controller().LanguageProjectEditor1.Hooked());
    PressF3();
    EXPECT_EQ(spy.presses, 1);
    EXPECT_EQ(windows.Count("tDlgLanguageProjectEditor"), 0);
    EXPECT_TRUE(beeps.Types.empty());
    CheckWindow(*window, "WithoutTranslate");
}

// The translator's round trip: F3, languages, a new text for "Installieren",
// save, compile, and the window shows it at once.
TEST_F(TranslateModeTest, ACompiledTextShowsInTheWindowAtOnce) {
    // No languages are stored, so F3 opens the selection first; the German button text is the
    // starting point.
    Start({"--translate"});
    ASSERT_EQ(InstallButton(), "Installieren");
    QString buttonAfterCompile;
    // The translator's work inside the editor, with English as the display language and German as
    // the language being modified.
    auto edit = [&](QWidget& editor) {
        gui::StringTree& cells = TreeOf(editor);
        // Column 0 now shows English, so the row is found by "Install", and column 1 holds the
        // German text being replaced.
        const int row = RowWithText(cells, 0, "Install");
        ASSERT_GE(row, 0);
        EXPECT_EQ(CellText(cells, row, 1), "Installieren");
        TypeIntoCell(cells, row, 1, "Aufspielen");
        // Answers the confirmation that Save asks.
        dialogs.Answer(framework::mrYes);
        TriggerAction(editor, "ActionSave");
        TriggerAction(editor, "ActionCompile");
        // Read while the editor is still open, so it shows that the compiled text is already on
        // the install window.
        buttonAfterCompile = InstallButton();
        CheckWindow(editor, "Compiled");
        testgui::ClickButton(editor, "BtnOk");
    };
    windows.OnShow["tDlgLanguageProjectEditor"] = [](QWidget& editor) {
        CheckWindow(editor, "OpeningOnF3");
    };
    windows.OnShow["tDlgSelectLanguages"] = [&](QWidget& selection) {
        Choose(Child<QComboBox>(selection, "CBoxDisplayLanguage"), "Englisch");
        Choose(Child<QComboBox>(selection, "CBoxModifyLanguage"), "Deutsch");
        CheckWindow(selection, "Translator");
        // The edit is registered only after both languages are chosen, so it finds English in
        // column 0 once the editor goes on.
        pump.OnModal(edit);
        testgui::ClickButton(selection, "BtnOk");
    };
    windows.OnShow["tDlgProgress"] = [](QWidget& progress) { CheckWindow(progress, "Translator"); };
    PressF3();
    EXPECT_EQ(windows.Count("tDlgProgress"), 1);
    EXPECT_EQ(buttonAfterCompile, "Aufspielen");
    EXPECT_EQ(InstallButton(), "Aufspielen");
    // The message names the German file and expects it to have as many entries as the English
    // file.
    EXPECT_EQ(
        LastMessage(),
        "Sprachdatei \"" + (folder / "KelvorInstall.049").string() +
            "\" (Sprache \"Deutsch\") wurde gespeichert (" +
            std::to_string(
                localization::LoadLanguageFile((folder / "KelvorInstall.044").string())->Count()) +
            " Einträge).");
    EXPECT_EQ(folder.LanguageText("049", 687), "Aufspielen");
    // Text 688 was not edited and keeps its German text.
    EXPECT_EQ(folder.LanguageText("049", 688), "Verzeichnisauswahl:");
    CheckWindow(*window, "Translated");
}

TEST_F(TranslateModeTest, Language044ShowsTheWindowInEnglish) {
    // The window runs on a folder of samples, passed with a trailing slash, with English texts and
    // no editor hot key.
    const fs::path samples = folder.AddSamples();
    Start({"--language", "044"}, samples.string() + "/");
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_FALSE(window->Controller().LanguageProjectEditor1.Hooked());
    EXPECT_EQ(window->windowTitle(), "Install programs");
    EXPECT_EQ(InstallButton(), "Install");
    EXPECT_EQ(Child<QPushButton>(*window, "BtnClose").text(), "Close");
    EXPECT_EQ(Child<QLabel>(*window, "TreeLab").text(), "Folder selection:");
    EXPECT_EQ(Child<QLabel>(*window, "Label5").text(), "Number of files:");
    EXPECT_EQ(Child<QComboBox>(*window, "ComboBox1").itemText(1), "Extended view");
    EXPECT_EQ(Child<QLabel>(*window, "LabBeschr").text(), "No install folder selected");
    CheckWindow(*window, "English");

    int folders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(samples))
        folders += entry.is_directory() ? 1 : 0;
    // The tree fills its folders over time, so the test waits until the top item has one child per
    // sample directory.
    ASSERT_TRUE(WaitFor([&] {
        const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
        return tree->model()->rowCount(top) == folders;
    }));
    // Selecting the VESTRANO sample enables Install and puts the device's target folder in the
    // tooltip.
    tree->setCurrentIndex(tree->FolderIndex(
        QString::fromStdString(installtest::SampleFolder(samples, "VESTRANO").string())));
    EXPECT_TRUE(Child<QPushButton>(*window, "BtnInstall").isEnabled());
    EXPECT_EQ(Child<QLabel>(*window, "LabVerz").toolTip(),
              "Target directory on the device: FIRMWARE");
    // ChkAlt switches to the new protocol, which the title shows.
    Child<QCheckBox>(*window, "ChkAlt").click();
    EXPECT_EQ(window->windowTitle(), "Install programs (new protocol)");
    CheckWindow(*window, "EnglishVestrano");

    // A run against the simulated device ends with the English outcome.
    installtest::SimulatedDevices devices;
    // The window's port status points at the simulated Vestrano device, so the install run reaches
    // it.
    status.PortNumber = installtest::SimulatedDevices::kVestranoPort;
    // The connection and copy dialogs shown during the run are checked in English too.
    for (const char* dialog : {"TDlgVerbindungsaufbau", "TDlgTavlixKopieren"})
        windows.OnShow[dialog] = [](QWidget& shown) { CheckWindow(shown, "English"); };
    testgui::ClickButton(*window, "BtnInstall");
    // One install reached the device, and the final message is in English.
    EXPECT_EQ(devices.Records.size(), 1u);
    EXPECT_EQ(LastMessage(), "The installation was completed successfully.");
}

TEST_F(TranslateModeTest, AMissingOrDamagedLanguageFileIsAStartFailureNamingIt) {
    // Both cases run in one test: first the file is removed, then it is replaced by bytes that are
    // not a language file.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        const fs::path file = folder / "KelvorInstall.044";
        fs::remove(file);
        if (damaged)
            std::ofstream(file, std::ios::binary) << "keine Sprachdatei";
        Start({"--language", "044"});
        ASSERT_FALSE(dialogs.Messages().empty());
        EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Error);
        EXPECT_TRUE(LastMessage().starts_with("Fehler beim Öffnen der Sprachdatei \"" +
                                              file.string() + "\"."))
            << LastMessage();
        // The window still opens, with a failed start and the layout's German texts.
        EXPECT_TRUE(window->Controller().App()->StartFailed);
        EXPECT_EQ(InstallButton(), "Installieren") << "the layout's text";
        CheckWindow(*window, damaged ? "DamagedLanguageFile" : "MissingLanguageFile");
        // Destroyed before the next case, so Start builds a fresh window; dialogs keeps its
        // messages, so LastMessage reads the newest one.
        window.reset();
    }
}
