/*
 * Integration tests start the installation tool's application object (tSimpleApp) in a temporary
 * program folder and check its start result, its loaded texts, its printer settings, its log, and
 * what reaches the exception handler. Every test first sets process-wide state: the program file,
 * the printer geometry source, the stream classes, the language file hook, a virtual pump and
 * scripted dialogs. Only then does it construct the app, and it resets the program file and
 * geometry source at the end so later tests start clean. Start bundles that sequence with a
 * RecordingApplication, so a failed start shows up as collected exception texts instead of a
 * message dialog.
 */
#include "framework/ini_file.h"
#include "framework/language_text_hook.h"
#include "framework/platform_application.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/vek_log.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "localization/language_file_hook.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace framework;

// The installation tool's application object beside the built German language file.
TEST(SimpleAppWithLanguageFile, StartsReadsAndWritesItsSettingsAndLogsItsSteps) {
    testsupport::TempDir dir;
    // The language file is named after the application ("KelvorInstall") and sits beside the
    // program file set below.
    std::filesystem::copy_file(KELVOR_LANGUAGE_FILE_049, dir / "KelvorInstall.049");
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    dir.Write("KelvorInstall.INI", "[Druckereinstellungen]\r\nLinkerRand=250\r\n");
    SetProgramFile(dir / "kelvorinstall");
    InstallPrinterGeometrySource([] {
        return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    testsupport::RegisterLanguageStreamClasses();
    localization::InstallLanguageFileHook();
    VirtualPump pump;
    ScopedPump scopedPump(pump);
    testsupport::ScriptedDialogs dialogs;
    StartLog(dir / "kelvorinstall");
    {
        // The inner scope destroys the app before EndLog runs and before the settings file and log
        // are read, so anything it writes up to its destruction is in them.
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.StartFailed);
        EXPECT_TRUE(LanguageTextsLoaded());
        // Text 391 comes from the German file copied above, which shows that the hook loaded it
        // during construction.
        EXPECT_EQ(LanguageText(391), "Fehler");
        // The 250 is the LinkerRand value the test wrote into KelvorInstall.INI, so the printer
        // settings were read at start.
        EXPECT_EQ(app.Printer->GetLeftMargin(), 250);
    }
    EndLog();
    StartLog(dir / "no-log-here" / "kelvorinstall");
    // With the app gone, no language texts remain loaded; destruction unloads them.
    EXPECT_FALSE(LanguageTextsLoaded());
    // Any message dialog would mean something went wrong; on failure, the last one's text is
    // printed.
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.LastMessage().Text;
    IniFile settings(dir / "KelvorInstall.INI");
    EXPECT_EQ(settings.ReadString("Druckereinstellungen", "LinkerRand", ""), "250");
    // The test never wrote RechterRand, so this value was added by the application object while it
    // was alive.
    EXPECT_EQ(settings.ReadString("Druckereinstellungen", "RechterRand", ""), "100");
    const std::string log = testsupport::ReadFile(dir / "kelvorinstall.log");
    // The Create step of the log appears as an opening line and a matching closing line.
    EXPECT_NE(log.find("\xB7 tKelvorApp.Create ..."), std::string::npos);
    EXPECT_NE(log.find("\xB7 ... tKelvorApp.Create"), std::string::npos);
    // Global hooks are cleared so later tests in the same process do not inherit this folder or
    // geometry source.
    InstallPrinterGeometrySource(nullptr);
    SetProgramFile({});
}

namespace {

// Keeps what reached the application-wide exception handler.
class RecordingApplication : public HeadlessApplication {
public:
    // Only the what() text is kept; the exception object itself is not stored.
    void HandleException(const std::exception& e) override { handled.push_back(e.what()); }
    std::vector<std::string> handled;
};

// The installation tool's application object started in folder; what reached
// the exception handler, and whether the start failed.
std::vector<std::string> Start(const std::filesystem::path& folder, bool& startFailed) {
    SetProgramFile(folder / "kelvorinstall");
    InstallPrinterGeometrySource([] {
        return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    testsupport::RegisterLanguageStreamClasses();
    localization::InstallLanguageFileHook();
    RecordingApplication platform;
    // The platform object is local, so it is uninstalled below before Start returns and it goes
    // out of scope.
    InstallApplication(&platform);
    VirtualPump pump;
    ScopedPump scopedPump(pump);
    testsupport::ScriptedDialogs dialogs;
    {
        tSimpleApp app("KelvorInstall", "1.0");
        // The flag is read while the app still exists; the caller receives only this copy.
        startFailed = app.StartFailed;
    }
    // Start failures must reach the recording handler, never a message dialog.
    EXPECT_TRUE(dialogs.Messages().empty()) << dialogs.LastMessage().Text;
    InstallApplication(nullptr);
    InstallPrinterGeometrySource(nullptr);
    SetProgramFile({});
    return platform.handled;
}

} // namespace

// A language file that does not load completely fails the start, naming it:
// cut to 25 bytes, byte 25 set to 0 (no items), and trailing bytes.
TEST(SimpleAppWithLanguageFile, IncompleteLanguageFileFailsTheStartWithItsName) {
    const std::string built = testsupport::ReadFile(KELVOR_LANGUAGE_FILE_049);
    std::string withoutItems = built;
    // Index 25 requires the built file to be at least 26 bytes long.
    withoutItems[25] = 0;
    // The three damaged variants are a truncated file, one claiming zero items, and one with extra
    // bytes after the end; the failure output prints each one's size so it is clear which variant
    // broke.
    const std::string damaged[] = {built.substr(0, 25), withoutItems, built + "\x01\x02"};
    for (const std::string& bytes : damaged) {
        testsupport::TempDir dir;
        // No KELVOR.ini is written here, and only the damaged language file and the printer
        // settings are present.
        dir.Write("KelvorInstall.049", bytes);
        dir.Write("KelvorInstall.INI", "[Druckereinstellungen]\r\nLinkerRand=250\r\n");
        bool startFailed = false;
        const auto handled = Start(dir.Path(), startFailed);
        EXPECT_TRUE(startFailed) << bytes.size();
        ASSERT_EQ(handled.size(), 1u) << bytes.size();
        // rfind(prefix, 0) == 0 is a prefix test: the message must start with the error naming the
        // file and a \r, and whatever follows the \r may vary by case.
        EXPECT_EQ(handled[0].rfind("Fehler beim \xD6"
                                   "ffnen der Sprachdatei \"" +
                                       (dir / "KelvorInstall.049").string() + "\".\r",
                                   0),
                  0u)
            << handled[0];
        // A failed start leaves the settings file byte for byte as written, unlike the successful
        // start, which adds RechterRand.
        EXPECT_EQ(dir.Read("KelvorInstall.INI"), "[Druckereinstellungen]\r\nLinkerRand=250\r\n");
    }
}

// A program folder with a name outside ASCII is named in Windows-1252.
TEST(SimpleAppWithLanguageFile, NonAsciiProgramFolderIsNamedInWindows1252) {
    testsupport::TempDir dir;
    // No language file is copied here, so the start fails and its message names the expected path.
    std::filesystem::create_directory(dir / "appä");
    bool startFailed = false;
    const auto handled = Start(dir / "appä", startFailed);
    EXPECT_TRUE(startFailed);
    ASSERT_EQ(handled.size(), 1u);
    // The ä of the folder must appear as the single byte \xE4, not as UTF-8's two bytes, and the
    // separator before the file name is a forward slash.
    EXPECT_NE(handled[0].find("app\xE4/KelvorInstall.049\""), std::string::npos) << handled[0];
}

// A program folder too deep for the framework's 255-character names says so.
TEST(SimpleAppWithLanguageFile, TooDeepProgramFolderSaysThePathIsTooLong) {
    testsupport::TempDir dir;
    // Each component stays under common name limits so the folders can be created, yet 200 + 1 +
    // 60 + 1 + 17 (for "KelvorInstall.049") is already 279 characters before the temporary
    // folder's own path.
    const auto deep = dir / std::string(200, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(KELVOR_LANGUAGE_FILE_049, deep / "KelvorInstall.049");
    bool startFailed = false;
    const auto handled = Start(deep, startFailed);
    EXPECT_TRUE(startFailed);
    const std::string name = (deep / "KelvorInstall.049").string();
    ASSERT_EQ(handled.size(), 1u);
    // The whole message is checked: the opening error and the reason, joined by \r.
    EXPECT_EQ(handled[0], "Fehler beim \xD6"
                          "ffnen der Sprachdatei \"" +
                              name + "\".\rDie Datei \"" + name +
                              "\" wird nicht gelesen (der Pfad ist l\xE4nger als 255 Zeichen).");
}

// The English file the build writes serves the same application object.
TEST(SimpleAppWithLanguageFile, StartsInEnglishWithTheBuiltFile) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(KELVOR_PROGRAM_DIR) / "KelvorInstall.044",
                               dir / "KelvorInstall.044");
    SetProgramFile(dir / "kelvorinstall");
    InstallPrinterGeometrySource([] {
        return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    testsupport::RegisterLanguageStreamClasses();
    localization::InstallLanguageFileHook();
    VirtualPump pump;
    ScopedPump scopedPump(pump);
    testsupport::ScriptedDialogs dialogs;
    {
        // Language 1 selects the .044 file, which is the only language file copied into this
        // folder.
        tSimpleApp app("KelvorInstall", "1.0", {.Language = 1});
        EXPECT_FALSE(app.StartFailed);
        EXPECT_EQ(LanguageText(710), "The installation was completed successfully.");
        EXPECT_EQ(LanguageText(412), "Yes");
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    InstallPrinterGeometrySource(nullptr);
    SetProgramFile({});
}
