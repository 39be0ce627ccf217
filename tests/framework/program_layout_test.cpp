/*
 * Checks how tProgramLayout places folders, built from a program path and a tUserEnvironment.
 * Without a regular file "installed-layout" beside the program, the folder is portable and
 * everything lies beside the program. With that file, settings and state go to the XDG folders of
 * the given home, and KELVOR.ini is the user's copy if it exists, else the system folder's copy.
 * CreateUserFolders makes the missing folders with mode 0700 and throws an EInOutError naming the
 * folder it cannot make. The fixture builds such a machine inside a temporary folder.
 */
#include "framework/in_out_error.h"
#include "framework/program_layout.h"
#include "framework/win1252.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using framework::EInOutError;
using framework::tProgramLayout;
using framework::tUserEnvironment;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// A machine in a folder: the program folder lib/kelvorinstall, the system's
// folder etc/kelvorinstall and the user's home home/user.
class ProgramLayoutTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path programFolder = dir / "usr/lib/kelvorinstall";
    fs::path home = dir / "home/user";

    void SetUp() override {
        fs::create_directories(programFolder);
        fs::create_directories(home);
    }

    void Install() const { dir.Write("usr/lib/kelvorinstall/installed-layout", "installed\n"); }

    // Fields in order: home, XDG config home, XDG state home, the system's folder; an empty string
    // stands for an unset variable.
    tUserEnvironment Environment(std::string configHome = "", std::string stateHome = "") const {
        return {home.string(), std::move(configHome), std::move(stateHome),
                dir / "etc/kelvorinstall"};
    }
    tProgramLayout Layout(tUserEnvironment environment) const {
        return tProgramLayout(programFolder / "kelvorinstall-cli", std::move(environment));
    }
    tProgramLayout Layout() const { return Layout(Environment()); }
};

// Returns the permission bits together with setuid, setgid and sticky. The result of stat is not
// checked, so a missing path gives 0.
mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST_F(ProgramLayoutTest, PortableFolderKeepsEverythingBesideTheProgram) {
    const tProgramLayout layout = Layout();
    EXPECT_FALSE(layout.Installed());
    EXPECT_EQ(layout.ProgramFolder(), programFolder);
    EXPECT_EQ(layout.SettingsFolder(), programFolder);
    EXPECT_EQ(layout.StateFolder(), programFolder);
    EXPECT_EQ(layout.LogFile(), programFolder / "kelvorinstall-cli.log");
    EXPECT_EQ(layout.SwitchFile(), programFolder / "KELVOR.ini");
    // A portable copy has no samples folder (an empty path), and its refusal text is empty, so
    // translating is allowed.
    EXPECT_EQ(layout.SamplesFolder(), fs::path());
    EXPECT_EQ(layout.TranslationRefusal(), "");

    // A user's KELVOR.ini does not count for a portable program.
    dir.Write("home/user/.config/kelvorinstall/KELVOR.ini", "[Einstellungen]\nProtokoll=1\n");
    EXPECT_EQ(layout.SwitchFile(), programFolder / "KELVOR.ini");
}

// A portable layout needs no folders in the user's home, so the home stays empty.
TEST_F(ProgramLayoutTest, PortableFolderCreatesNothingElsewhere) {
    Layout().CreateUserFolders();
    EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(ProgramLayoutTest, OnlyAMarkerFileMakesTheFolderInstalled) {
    // A folder with the marker's name does not count; only a file makes the layout installed.
    fs::create_directory(programFolder / "installed-layout");
    EXPECT_FALSE(Layout().Installed());
    fs::remove(programFolder / "installed-layout");
    Install();
    EXPECT_TRUE(Layout().Installed());
}

TEST_F(ProgramLayoutTest, InstalledProgramUsesTheXdgFolders) {
    Install();
    const std::string h = home.string();
    struct Case {
        std::string configHome, stateHome, settings, state;
    } cases[] = {
        {"", "", h + "/.config/kelvorinstall", h + "/.local/state/kelvorinstall"},
        {"/srv/conf", "/srv/state", "/srv/conf/kelvorinstall", "/srv/state/kelvorinstall"},
        // Relative paths are not valid there and count as unset.
        {"conf", "state", h + "/.config/kelvorinstall", h + "/.local/state/kelvorinstall"},
    };
    for (const Case& c : cases) {
        const tProgramLayout layout = Layout(Environment(c.configHome, c.stateHome));
        SCOPED_TRACE(c.configHome);
        EXPECT_EQ(layout.SettingsFolder(), fs::path(c.settings));
        EXPECT_EQ(layout.StateFolder(), fs::path(c.state));
        // The log is named after the program file plus ".log", in the state folder.
        EXPECT_EQ(layout.LogFile(), fs::path(c.state) / "kelvorinstall-cli.log");
        EXPECT_EQ(layout.ProgramFolder(), programFolder);
    }
}

// The switch file falls back to the system's copy while the user has none, even when the user's
// folder exists. The same layout object follows the file once it appears, so the check happens on
// each call.
TEST_F(ProgramLayoutTest, InstalledProgramReadsTheUsersKelvorIniInsteadOfTheSystems) {
    Install();
    const tProgramLayout layout = Layout();
    EXPECT_EQ(layout.SwitchFile(), dir / "etc/kelvorinstall/KELVOR.ini");
    fs::create_directories(home / ".config/kelvorinstall");
    EXPECT_EQ(layout.SwitchFile(), dir / "etc/kelvorinstall/KELVOR.ini");
    dir.Write("home/user/.config/kelvorinstall/KELVOR.ini", "[Schnittstellen]\n");
    EXPECT_EQ(layout.SwitchFile(), home / ".config/kelvorinstall/KELVOR.ini");
}

TEST_F(ProgramLayoutTest, InstalledSamplesLieInTheSharedData) {
    Install();
    // For an installed program, samples lie under usr/share/kelvorinstall, next to the lib folder
    // that holds the program.
    EXPECT_EQ(Layout().SamplesFolder(),
              dir / "usr/share/kelvorinstall/samples/Ger\xC3\xA4tesoftware");
}

// Portable: the subfolder beside the program if it exists, else the program folder, and the user's
// subfolder is ignored. Installed: the program's subfolder, else the user's, else the home itself.
TEST_F(ProgramLayoutTest, InstallRootOfEachLayout) {
    const fs::path own = programFolder / "Ger\xC3\xA4tesoftware";
    const fs::path users = home / "Ger\xC3\xA4tesoftware";
    struct Case {
        bool installed, ownExists, usersExists;
        fs::path root;
    } cases[] = {
        {false, false, false, programFolder}, {false, true, false, own},
        {false, false, true, programFolder},  {true, true, true, own},
        {true, false, true, users},           {true, false, false, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.installed << c.ownExists << c.usersExists);
        // Every case starts from a clean state, without the two subfolders and without the marker.
        fs::remove_all(own);
        fs::remove_all(users);
        fs::remove(programFolder / "installed-layout");
        if (c.installed)
            Install();
        if (c.ownExists)
            fs::create_directory(own);
        if (c.usersExists)
            fs::create_directory(users);
        EXPECT_EQ(Layout().InstallRoot(), c.root);
    }
}

// Every missing level down to the program's folders is made with mode 0700.
TEST_F(ProgramLayoutTest, InstalledProgramCreatesItsFoldersForTheUserAlone) {
    Install();
    const tProgramLayout layout = Layout();
    layout.CreateUserFolders();
    for (const fs::path& folder :
         {home / ".config", home / ".config/kelvorinstall", home / ".local", home / ".local/state",
          home / ".local/state/kelvorinstall"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(Mode(folder), 0700u);
    }
    // Folders that are there already stay as they are.
    fs::permissions(home / ".config/kelvorinstall", fs::perms(0750));
    // A second call leaves the 0750 of the existing folder as it is.
    layout.CreateUserFolders();
    EXPECT_EQ(Mode(home / ".config/kelvorinstall"), 0750u);
}

// A file in the way makes the creation fail with ENOTDIR. The error names the program's own folder
// below the XDG root, not the path element that blocked it, and adds the system's text.
TEST_F(ProgramLayoutTest, FolderThatCannotBeCreatedIsNamed) {
    Install();
    dir.Write("blocked", "a file where a folder should be");
    const fs::path blocked = dir / "blocked";
    struct Case {
        fs::path configHome, stateHome, named;
    } cases[] = {
        {blocked / "conf", dir / "state", blocked / "conf/kelvorinstall"},
        {dir / "conf", blocked, blocked / "kelvorinstall"},
    };
    for (const Case& c : cases) {
        const tProgramLayout layout =
            Layout(Environment(c.configHome.string(), c.stateHome.string()));
        try {
            layout.CreateUserFolders();
            ADD_FAILURE() << "no error for " << c.named;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.FileName, c.named);
            EXPECT_EQ(e.ErrorCode, ENOTDIR);
            EXPECT_EQ(framework::Utf8(e.what()),
                      "Der Ordner \"" + c.named.string() + "\" kann nicht angelegt werden (" +
                          std::system_category().message(ENOTDIR) + ").");
        }
    }
}

// With neither a home nor the XDG folders the installed layout has no place for its folders, so
// CreateUserFolders throws.
TEST_F(ProgramLayoutTest, WithoutAHomeTheInstalledProgramCannotStart) {
    Install();
    const tProgramLayout layout = Layout({"", "", "", dir / "etc/kelvorinstall"});
    EXPECT_THROW(layout.CreateUserFolders(), EInOutError);
    // With both XDG folders given, no home is needed.
    Layout({"", (dir / "c").string(), (dir / "s").string(), dir / "etc"}).CreateUserFolders();
    EXPECT_TRUE(fs::is_directory(dir / "c/kelvorinstall"));
    EXPECT_TRUE(fs::is_directory(dir / "s/kelvorinstall"));
}

// An installed program refuses to translate; the refusal names a portable copy, the program folder
// and the marker file.
TEST_F(ProgramLayoutTest, TranslatingNeedsAPortableCopy) {
    Install();
    const std::string refusal = framework::Utf8(Layout().TranslationRefusal());
    EXPECT_NE(refusal.find("tragbare Kopie des Programmordners"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(programFolder.string()), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("\"installed-layout\""), std::string::npos) << refusal;
}
