/*
 * Tests the language project editor component, which hooks a form's key handler: when editing is
 * permitted its short-cut opens the project editor through an installed opener, and otherwise the
 * key passes on to the form's own handler. The fixture sets the program file into a temporary
 * folder holding KELVOR.dlp, installs an opener stub that records each call, and gives the form a
 * handler that records the keys reaching it. Whether forms are hooked depends on the application
 * object created and on the keyboard redirection switch read from an ini file; TearDown resets
 * every installed hook.
 */
#include "localization/vek_language_project_editor.h"

#include "framework/module_registry.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/vek_app.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "tests/support/recorded_beeps.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace localization;

namespace {

// Key codes of F3 and F4; F3 matches what TextToShortCut gives for "F3".
constexpr uint16_t kF3 = 114;
constexpr uint16_t kF4 = 115;

// What the editor was opened with.
struct OpenedEditor {
    std::string projectPath;
    bool withCategories = false;
    std::vector<std::string> categories;
    // The callback the editor hands over for after compiling; the tests call it to drive
    // OnCompiled.
    std::function<void()> compiled;
};

class LanguageProjectEditorTest : public testing::Test {
protected:
    void SetUp() override {
        // The project path is resolved against this program file's folder.
        framework::SetProgramFile(folder / "kelvorinstall");
        framework::InstallPrinterGeometrySource([] {
            return std::make_unique<framework::PaperGeometry>(
                framework::PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
        });
        folder.Write("KELVOR.dlp", "project");
        InstallLanguageProjectEditorOpener([this](const std::string& path,
                                                  const std::vector<std::string>* categories,
                                                  const std::function<void()>& compiled) {
            // The categories are copied because the stub only gets a pointer, and a null pointer
            // is recorded as no categories.
            opened.push_back({path, categories != nullptr,
                              categories ? *categories : std::vector<std::string>{}, compiled});
            return true;
        });
        // Records, as a short-cut value, each key that reaches the form's own handler after the
        // editor's hook.
        form.OnKeyDown = [this](uint16_t& key, tShiftState shift) {
            formKeys.push_back(ShortCutOf(key, shift));
        };
    }
    void TearDown() override {
        InstallLanguageProjectEditorOpener(nullptr);
        // Reading an ini that does not exist sets redirection back on, so a test that turned it
        // off leaves nothing behind.
        ReadKeyboardRedirection(folder / "nicht-da.ini");
        framework::InstallPrinterGeometrySource(nullptr);
        framework::SetProgramFile({});
    }

    // An application object of a program that permits language editing.
    std::unique_ptr<framework::tKelvorApp> EditingApp() {
        auto app =
            std::make_unique<framework::tKelvorApp>("Sprachen", "1.0", 423, 0x20, 0, nullptr);
        // These constructor arguments give an application that permits language editing, which is
        // checked at once.
        EXPECT_TRUE(app->LanguageEditingEnabled());
        return app;
    }

    uint16_t Press(uint16_t key, tShiftState shift = {}) {
        // The key is passed by reference; a handled key comes back as 0.
        form.OnKeyDown(key, shift);
        return key;
    }

    framework::VirtualPump pump;
    framework::ScopedPump installed{pump};
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordedBeeps beeps;
    testsupport::TempDir folder;
    tKeyDownSlot form;
    std::vector<TShortCut> formKeys; // what reached the form's own handler
    std::vector<OpenedEditor> opened;
};

TEST(ShortCuts, KeyNamesAndModifiers) {
    EXPECT_EQ(TextToShortCut("F3"), 114);
    EXPECT_EQ(TextToShortCut("F1"), 112);
    EXPECT_EQ(TextToShortCut("F24"), 135);
    // Shift adds 0x2000, Ctrl and Alt add 0x4000 and 0x8000, and F1 to F24 run from 112 to 135.
    EXPECT_EQ(TextToShortCut("Shift+F3"), 114 + 0x2000);
    EXPECT_EQ(TextToShortCut("Ctrl+Alt+A"), 'A' + 0x4000 + 0x8000);
    // Names beyond F24, or unknown words, give 0, which means no short-cut.
    EXPECT_EQ(TextToShortCut("F25"), 0);
    EXPECT_EQ(TextToShortCut("Umschalt"), 0);
    EXPECT_EQ(ShortCutOf(kF3, {true, true, true}), 114 + 0x2000 + 0x4000 + 0x8000);
}

TEST_F(LanguageProjectEditorTest, DefaultsOfTheComponent) {
    TLanguageProjectEditor editor(nullptr);
    EXPECT_TRUE(editor.Enabled);
    EXPECT_EQ(editor.LanguageProject(), "KELVOR.dlp");
    EXPECT_TRUE(editor.Categories().empty());
    EXPECT_EQ(editor.ShortCut, 114);
    EXPECT_EQ(editor.ShortCut2, 0);
    EXPECT_TRUE(editor.AutoReload);
    EXPECT_FALSE(editor.Hooked());
    // SetLanguageProject keeps only the file name, from a Windows or a POSIX path.
    editor.SetLanguageProject("C:\\Programme\\Kelvor\\Sprachen.dlp");
    EXPECT_EQ(editor.LanguageProject(), "Sprachen.dlp");
    editor.SetLanguageProject("/opt/kelvor/KELVOR.dlp");
    EXPECT_EQ(editor.LanguageProject(), "KELVOR.dlp");
    // ProjectPath joins the name with the program folder; an empty name gives an empty path.
    EXPECT_EQ(editor.ProjectPath(), (folder / "KELVOR.dlp").string());
    editor.SetLanguageProject("");
    EXPECT_EQ(editor.ProjectPath(), "");
}

TEST_F(LanguageProjectEditorTest, ThisProgramsApplicationObjectRemovesTheHotKey) {
    TLanguageProjectEditor editor(&form);
    EXPECT_TRUE(editor.Hooked()) << "no application object yet";
    // Without a language file its start fails, but only after the editors were detached.
    framework::tSimpleApp app("KelvorInstall", "1.0");
    EXPECT_FALSE(app.LanguageEditingEnabled());
    EXPECT_FALSE(editor.Hooked());
    // Unhooked, F3 reaches the form unchanged and opens nothing.
    EXPECT_EQ(Press(kF3), kF3);
    EXPECT_EQ(formKeys, std::vector<TShortCut>{kF3}) << "the form's own handler is back";
    EXPECT_TRUE(opened.empty());
    TLanguageProjectEditor later(&form);
    EXPECT_FALSE(later.Hooked()) << "forms created later never install it";
}

TEST_F(LanguageProjectEditorTest, WithEditingPermittedF3OpensTheEditorForTheCategories) {
    auto app = EditingApp();
    TLanguageProjectEditor editor(&form);
    editor.SetCategories({"ProgrammeInstallieren"});
    ASSERT_TRUE(editor.Hooked());

    // F3 opens the editor once with the component's categories, and the key is consumed.
    EXPECT_EQ(Press(kF3), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].projectPath, (folder / "KELVOR.dlp").string());
    EXPECT_TRUE(opened[0].withCategories);
    EXPECT_EQ(opened[0].categories, std::vector<std::string>{"ProgrammeInstallieren"});
    EXPECT_EQ(formKeys, std::vector<TShortCut>{0}) << "the handled key goes on as 0";

    // Modifiers must match exactly, so Shift+F3 passes through.
    EXPECT_EQ(Press(kF3, {true, false, false}), kF3);
    EXPECT_EQ(opened.size(), 1u) << "Shift+F3 is another short-cut";
    EXPECT_TRUE(beeps.Types.empty());
}

TEST_F(LanguageProjectEditorTest, TheSecondShortCutOpensTheItemsWithoutCategory) {
    auto app = EditingApp();
    TLanguageProjectEditor editor(&form);
    editor.SetCategories({"ProgrammeInstallieren"});
    EXPECT_EQ(Press(kF4), kF4) << "no second short-cut: 0 means none";
    // Key 0 never matches the unset second short-cut.
    EXPECT_EQ(Press(0), 0);
    EXPECT_TRUE(opened.empty());
    editor.ShortCut2 = TextToShortCut("Ctrl+F4");
    // The second short-cut opens the editor without categories, so the stub sees a null list.
    EXPECT_EQ(Press(kF4, {false, true, false}), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].withCategories);
}

TEST_F(LanguageProjectEditorTest, AMissingProjectOrADisabledComponentBeepsAndLeavesTheKey) {
    auto app = EditingApp();
    TLanguageProjectEditor editor(&form);
    editor.Enabled = false;
    EXPECT_EQ(Press(kF3), kF3);
    editor.Enabled = true;
    std::filesystem::remove(folder / "KELVOR.dlp");
    EXPECT_EQ(Press(kF3), kF3);
    EXPECT_TRUE(opened.empty());
    // Each refusal beeps with type 16 and passes F3 on to the form.
    EXPECT_EQ(beeps.Types, (std::vector<unsigned>{16, 16}));
    EXPECT_EQ(formKeys, (std::vector<TShortCut>{kF3, kF3}));
}

TEST_F(LanguageProjectEditorTest, KeyboardRedirectionOffLeavesTheFormAlone) {
    auto app = EditingApp();
    folder.Write("KELVOR.ini", "[Einstellungen]\r\nTastaturumleitung=0\r\n");
    framework::ModuleRegistry modules;
    // The module reads the switch at its start; with Tastaturumleitung=0, new editors do not hook
    // the form.
    RegisterLanguageEditorSwitchModule(modules, folder / "KELVOR.ini");
    modules.StartAll();
    EXPECT_FALSE(KeyboardRedirection());
    TLanguageProjectEditor editor(&form);
    EXPECT_FALSE(editor.Hooked());
    modules.StopAll();

    folder.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=0\r\n");
    ReadKeyboardRedirection(folder / "KELVOR.ini");
    // Without the key, or when the ini cannot be read, redirection is on.
    EXPECT_TRUE(KeyboardRedirection());
    ReadKeyboardRedirection(folder / "KELVOR.ini" / "kein-ordner");
    EXPECT_TRUE(KeyboardRedirection());
}

TEST_F(LanguageProjectEditorTest, DestroyingTheComponentPutsTheFormsHandlerBack) {
    auto app = EditingApp();
    {
        TLanguageProjectEditor editor(&form);
        EXPECT_TRUE(editor.Hooked());
    }
    // Once the component is destroyed, F3 goes straight to the form's handler.
    EXPECT_EQ(Press(kF3), kF3);
    EXPECT_EQ(formKeys, std::vector<TShortCut>{kF3});
    EXPECT_TRUE(opened.empty());
}

TEST_F(LanguageProjectEditorTest, CompiledReloadsAndCallsOnCompiled) {
    auto app = EditingApp();
    TLanguageProjectEditor editor(&form);
    int compiledCalls = 0;
    editor.OnCompiled = [&](TLanguageProjectEditor& sender) {
        EXPECT_EQ(&sender, &editor);
        ++compiledCalls;
    };
    Press(kF3);
    ASSERT_EQ(opened.size(), 1u);
    // With AutoReload the current language file is opened again first: here there is none.
    EXPECT_THROW(opened[0].compiled(), std::exception);
    // The reload throws before OnCompiled is reached, so it has not run.
    EXPECT_EQ(compiledCalls, 0);
    editor.AutoReload = false;
    opened[0].compiled();
    // Without AutoReload only OnCompiled runs, with the editor as sender.
    EXPECT_EQ(compiledCalls, 1);
}

} // namespace
