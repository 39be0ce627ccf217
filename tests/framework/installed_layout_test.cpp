// The application object and the log of an installed program: what they
// write goes to the user's folders, the program folder stays as it was.
#include "framework/exception.h"
#include "framework/in_out_error.h"
#include "framework/ini_file.h"
#include "framework/language_file_hook.h"
#include "framework/language_text_hook.h"
#include "framework/platform_application.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/vek_app.h"
#include "framework/vek_log.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/framework/support/scoped_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace framework;
using testsupport::ScopedEnvironment;
using testsupport::ScriptedDialogs;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<PrinterGeometry> A4Printer() {
    return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
}

// The language file loads when it exists; its name is kept.
void InstallLanguages(std::vector<fs::path>& opened) {
    static bool loaded = false;
    static std::vector<fs::path>* openedFiles = nullptr;
    loaded = false;
    openedFiles = &opened;
    InstallLanguageTextHook({[] { return loaded; }, [](int) { return std::string(); }});
    LanguageFileHook hook;
    hook.Open = [](const fs::path& file) {
        openedFiles->push_back(file);
        loaded = fs::exists(file);
        if (!loaded)
            throw Exception("Sprachdatei fehlt: " + file.string());
    };
    hook.Close = [] { loaded = false; };
    hook.Code = [](uint8_t l) { return l == 0 ? "049" : ""; };
    hook.ByCode = [](const std::string& c) -> uint8_t { return c == "049" ? 0 : 12; };
    hook.Name = [](uint8_t) { return "Deutsch"; };
    InstallLanguageFileHook(hook);
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? testsupport::ReadFile(entry.path()) : "<folder>";
    return files;
}

class InstalledLayoutTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path programFolder = dir / "usr/lib/kelvorinstall";
    fs::path program = programFolder / "kelvorinstall";
    fs::path home = dir / "home";
    ScopedEnvironment environment{{"HOME", home.string()},
                                  {"XDG_CONFIG_HOME", std::nullopt},
                                  {"XDG_STATE_HOME", (dir / "state").string()}};
    fs::path settingsFolder = home / ".config/kelvorinstall";
    fs::path stateFolder = dir / "state/kelvorinstall";
    VirtualPump pump;
    ScopedPump scopedPump{pump};
    HeadlessApplication platform;
    ScriptedDialogs dialogs;
    std::vector<fs::path> languageFiles;

    void SetUp() override {
        dir.Write("usr/lib/kelvorinstall/kelvorinstall", "program");
        dir.Write("usr/lib/kelvorinstall/installed-layout", "installed\n");
        dir.Write("usr/lib/kelvorinstall/KelvorInstall.049", "texts");
        fs::create_directories(home);
        SetProgramFile(program);
        InstallLanguages(languageFiles);
        InstallApplication(&platform);
        InstallPrinterGeometrySource(A4Printer);
    }
    void TearDown() override {
        InstallPrinterGeometrySource(nullptr);
        InstallApplication(nullptr);
        InstallLanguageFileHook({});
        InstallLanguageTextHook({});
        SetProgramFile({});
        StartLog(dir / "elsewhere/none"); // logging off again
    }
};

mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST_F(InstalledLayoutTest, SettingsAreReadAndWrittenInTheUsersFolder) {
    const auto before = Tree(programFolder);
    dir.Write(
        "home/.config/kelvorinstall/KelvorInstall.INI",
        "[Sonstige_Einstellungen]\r\nDebug=1\r\n[Druckereinstellungen]\r\nLinkerRand=300\r\n");
    // A settings file beside the installed program is not the user's.
    dir.Write("usr/lib/kelvorinstall/KelvorInstall.INI", "[Sonstige_Einstellungen]\r\nDebug=0\r\n");
    const auto withStrayFile = Tree(programFolder);
    {
        tSimpleApp app("KelvorInstall", "1.0");
        ASSERT_FALSE(app.StartFailed);
        EXPECT_EQ(app.ProgramFolder, programFolder.string() + "/");
        EXPECT_EQ(app.SettingsFileName(), (settingsFolder / "KelvorInstall.INI").string());
        EXPECT_TRUE(app.Debug);
        ASSERT_TRUE(app.Printer);
        EXPECT_EQ(app.Printer->GetLeftMargin(), 300);
        app.Printer->SetLeftMargin(250);
    }
    EXPECT_EQ(languageFiles, std::vector<fs::path>{programFolder / "KelvorInstall.049"});
    const IniFile written(settingsFolder / "KelvorInstall.INI");
    EXPECT_EQ(written.ReadString("Druckereinstellungen", "LinkerRand", ""), "250");
    EXPECT_EQ(written.ReadString("Sonstige_Einstellungen", "Debug", ""), "1");
    EXPECT_EQ(Tree(programFolder), withStrayFile);
    EXPECT_NE(before, withStrayFile);
}

TEST_F(InstalledLayoutTest, FirstStartCreatesTheSettingsFileInANewFolder) {
    { tSimpleApp app("KelvorInstall", "1.0"); }
    EXPECT_TRUE(fs::exists(settingsFolder / "KelvorInstall.INI"));
    EXPECT_EQ(Mode(settingsFolder), 0700u);
    EXPECT_EQ(Mode(home / ".config"), 0700u);
    EXPECT_FALSE(fs::exists(programFolder / "KelvorInstall.INI"));
}

TEST_F(InstalledLayoutTest, SettingsFolderThatCannotBeMadeFailsTheStartNamingIt) {
    dir.Write("home/.config", "a file in the way");
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_TRUE(app.StartFailed);
    }
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(Utf8(dialogs.Messages()[0].Text).find(settingsFolder.string()), std::string::npos)
        << dialogs.Messages()[0].Text;
}

TEST_F(InstalledLayoutTest, LogGoesToTheStateFolderWhenTheUsersKelvorIniSwitchesItOn) {
    dir.Write("home/.config/kelvorinstall/KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    dir.Write("usr/lib/kelvorinstall/KELVOR.ini", "[Einstellungen]\r\nProtokoll=0\r\n");
    const auto before = Tree(programFolder);
    StartLog(program);
    LogLine("eine Zeile");
    EndLog();
    EXPECT_TRUE(LogEnabled());
    EXPECT_EQ(LogFileName(), stateFolder / "kelvorinstall.log");
    const std::string log = testsupport::ReadFile(stateFolder / "kelvorinstall.log");
    EXPECT_NE(log.find("Anwendung     : " + program.string()), std::string::npos) << log;
    EXPECT_NE(log.find("eine Zeile\r\n"), std::string::npos) << log;
    EXPECT_EQ(Mode(stateFolder), 0700u);
    EXPECT_EQ(Tree(programFolder), before);
}

TEST_F(InstalledLayoutTest, KelvorIniBesideTheInstalledProgramIsNotRead) {
    dir.Write("usr/lib/kelvorinstall/KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    StartLog(program);
    EXPECT_FALSE(LogEnabled());
    EXPECT_FALSE(fs::exists(stateFolder / "kelvorinstall.log"));
    EXPECT_FALSE(fs::exists(programFolder / "kelvorinstall.log"));
}

TEST_F(InstalledLayoutTest, StateFolderThatCannotBeMadeStopsTheLogModuleNamingIt) {
    dir.Write("state", "a file in the way");
    try {
        StartLog(program);
        FAIL() << "the log module started";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName, stateFolder);
    }
}
