// The Debian packages as a user meets them: made by scripts/package, checked
// by lintian and apt, unpacked into a temporary root and run from there by an
// ordinary user with a home and XDG folders of his own.
#include "tests/packaging/support/user_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace packagingtest;
using testsupport::ReadFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kMinute = 60 * 1000;
const std::string kSamples = "usr/share/kelvorinstall/samples/Ger\xC3\xA4tesoftware";
const std::string kVestranoSample = kSamples + "/VESTRANO Firmware 3.2";

// The packages, made once for every test and unpacked into one root.
struct Packages {
    std::string failure; // why there are none
    fs::path cli, gui;
    TempDir root;

    std::vector<std::string> Files() const {
        std::vector<std::string> files{cli.string()};
        if (!gui.empty())
            files.push_back(gui.string());
        return files;
    }
};

Packages& Built() {
    static const std::unique_ptr<Packages> packages = [] {
        auto made = std::make_unique<Packages>();
        const Finished build = RunTool({KELVOR_SOURCE_DIR "/scripts/package"}, 45 * kMinute);
        if (build.status != 0) {
            made->failure = "scripts/package failed:\n" + build.output;
            return made;
        }
        std::istringstream lines(build.output);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = fs::path(line).filename().string();
            if (name.starts_with("kelvorinstall-cli_") && name.ends_with(".deb"))
                made->cli = line;
            else if (name.starts_with("kelvorinstall_") && name.ends_with(".deb"))
                made->gui = line;
        }
        if (made->cli.empty()) {
            made->failure = "no kelvorinstall-cli package:\n" + build.output;
            return made;
        }
        for (const std::string& file : made->Files()) {
            const Finished unpacked =
                RunTool({"dpkg-deb", "-x", file, made->root.Path().string()}, kMinute);
            if (unpacked.status != 0)
                made->failure += "dpkg-deb -x " + file + ":\n" + unpacked.output;
        }
        // The ordinary user may pass through the root, as through "/".
        fs::permissions(made->root.Path(), fs::perms(0755));
        return made;
    }();
    return *packages;
}

// Every entry below the folder: its kind, permissions and bytes or link target.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.permissions())) + " ";
        if (fs::is_symlink(status))
            what += "-> " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            what += ReadFile(entry.path());
        else
            what += "folder";
        entries[fs::relative(entry.path(), folder).string()] = what;
    }
    return entries;
}

mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PackagesTest : public ::testing::Test {
protected:
    Packages& packages = Built();
    const fs::path& root = packages.root.Path();
    TempDir home;
    fs::path configHome = home / "config";
    fs::path stateHome = home / "state";

    void SetUp() override {
        ASSERT_EQ(packages.failure, "");
        GiveToOrdinaryUser(home.Path());
    }

    // The ordinary user's environment, nothing else.
    std::vector<std::string> Environment() const {
        return {"HOME=" + home.Path().string(),
                "XDG_CONFIG_HOME=" + configHome.string(),
                "XDG_STATE_HOME=" + stateHome.string(),
                "PATH=/usr/bin:/bin",
                "LANG=C.UTF-8",
                "KELVOR_SIM_PACING=0"};
    }
    std::string Program(const std::string& name) const {
        return (root / "usr/bin" / name).string();
    }
    std::string Control(const fs::path& package, const std::string& field) const {
        return RunTool({"dpkg-deb", "-f", package.string(), field}, kMinute).output;
    }
};

} // namespace

TEST_F(PackagesTest, LintianFindsNoErrorsAndNothingIsOverridden) {
    std::vector<std::string> command{"lintian", "--fail-on", "error", "--no-tag-display-limit"};
    for (const std::string& file : packages.Files())
        command.push_back(file);
    const Finished lintian = RunTool(command, 10 * kMinute);
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_FALSE(fs::exists(root / "usr/share/lintian/overrides"));
}

TEST_F(PackagesTest, AptResolvesThePackagesOffline) {
    std::vector<std::string> command{"apt-get",       "install", "--simulate",
                                     "--no-download", "-o",      "Debug::NoLocking=1"};
    for (const std::string& file : packages.Files())
        command.push_back(file);
    const Finished apt = RunTool(command, 5 * kMinute);
    EXPECT_EQ(apt.status, 0) << apt.output;
    EXPECT_TRUE(Contains(apt.output, "kelvorinstall-cli")) << apt.output;
}

TEST_F(PackagesTest, CommandLinePackageNeedsNoWindowSystem) {
    EXPECT_EQ(Control(packages.cli, "Package"), "kelvorinstall-cli\n");
    EXPECT_EQ(Control(packages.cli, "Version"), KELVOR_VERSION "\n");
    const std::string depends = Control(packages.cli, "Depends");
    EXPECT_TRUE(Contains(depends, "libc6 (>= ")) << depends; // found by dpkg-shlibdeps
    EXPECT_TRUE(Contains(depends, "libserialport0")) << depends;
    EXPECT_FALSE(Contains(depends, "qt")) << depends;
    EXPECT_FALSE(Contains(depends, "libx")) << depends;
    const Finished conffiles =
        RunTool({"dpkg-deb", "--info", packages.cli.string(), "conffiles"}, kMinute);
    EXPECT_EQ(conffiles.output, "/etc/kelvorinstall/KELVOR.ini\n");
}

TEST_F(PackagesTest, ProgramsLiveInTheProgramFolderBehindRelativeLinks) {
    for (const std::string program : {"kelvorinstall-cli", "kelvor-devsim"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(fs::read_symlink(root / "usr/bin" / program),
                  fs::path("../lib/kelvorinstall") / program);
        EXPECT_TRUE(fs::is_regular_file(root / "usr/lib/kelvorinstall" / program));
        const Finished sections = RunTool({"readelf", "--section-headers", "--dynamic",
                                           (root / "usr/lib/kelvorinstall" / program).string()},
                                          kMinute);
        EXPECT_FALSE(Contains(sections.output, ".symtab")) << "not stripped";
        EXPECT_FALSE(Contains(sections.output, ".debug_")) << "not stripped";
        EXPECT_FALSE(Contains(sections.output, "RPATH")) << sections.output;
        EXPECT_FALSE(Contains(sections.output, "RUNPATH")) << sections.output;
    }
    EXPECT_TRUE(fs::is_regular_file(root / "usr/lib/kelvorinstall/installed-layout"));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/lib/kelvorinstall/KelvorInstall.049"));
    EXPECT_TRUE(fs::is_regular_file(root / kVestranoSample / "INSTALL.MEN"));
    EXPECT_TRUE(fs::is_regular_file(root / "etc/kelvorinstall/KELVOR.ini"));
}

TEST_F(PackagesTest, ManualPagesAndChangelogAreCompressedWithoutNameOrTime) {
    std::vector<fs::path> files{root / "usr/share/man/man1/kelvorinstall-cli.1.gz",
                                root / "usr/share/man/man1/kelvor-devsim.1.gz",
                                root / "usr/share/doc/kelvorinstall-cli/changelog.gz"};
    if (!packages.gui.empty()) {
        files.push_back(root / "usr/share/man/man1/kelvorinstall.1.gz");
        files.push_back(root / "usr/share/doc/kelvorinstall/changelog.gz");
    }
    for (const fs::path& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFile(file);
        ASSERT_GT(bytes.size(), 10u);
        EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3));
        EXPECT_EQ(bytes[3] & 0x08, 0) << "carries the file name";
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "carries a time";
    }
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/kelvorinstall-cli/copyright"));
}

TEST_F(PackagesTest, HelpRunsThroughTheLinkAndNamesTheSamples) {
    const Finished help =
        RunAsUser({Program("kelvorinstall-cli"), "--help"}, Environment(), kMinute);
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(Contains(help.output, "--port")) << help.output;
    EXPECT_TRUE(Contains(help.output, "Sample install folders: " + (root / kSamples).string()))
        << help.output;
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

TEST_F(PackagesTest, OrdinaryUserInstallsTheSampleOntoTheSimulatedDevice) {
    const auto before = Tree(root);
    const fs::path report = home / "report.json";
    UserProgram device({Program("kelvor-devsim"), "--listen", "127.0.0.1:0", "--family", "vestrano",
                        "--baud", "57600", "--report", report.string()},
                       Environment());
    const std::string url = device.ReadLine(kMinute);
    ASSERT_TRUE(url.starts_with("rfc2217://")) << url << device.Wait(1000).output;
    // The user's KELVOR.ini switches the log on and names the device's port.
    home.Write("config/kelvorinstall/KELVOR.ini",
               "[Einstellungen]\r\nProtokoll=1\r\n[Schnittstellen]\r\nCOM7=" + url + "\r\n");
    GiveToOrdinaryUser(home.Path());

    const Finished install =
        RunAsUser({Program("kelvorinstall-cli"), "--port", "COM7", "--new-protocol",
                   (root / kVestranoSample).string()},
                  Environment(), 5 * kMinute);
    EXPECT_EQ(install.status, 0) << install.output;
    const Finished served = device.Wait(kMinute);
    EXPECT_EQ(served.status, 0) << served.output;
    EXPECT_TRUE(Contains(ReadFile(report), "VST32.BIN")) << ReadFile(report);

    const fs::path log = stateHome / "kelvorinstall/kelvorinstall-cli.log";
    ASSERT_TRUE(fs::is_regular_file(log));
    EXPECT_TRUE(Contains(ReadFile(log), "Protokollstart: ")) << ReadFile(log);
    EXPECT_TRUE(Contains(ReadFile(log), "Protokollende: ")) << ReadFile(log);
    EXPECT_EQ(Mode(stateHome / "kelvorinstall"), 0700u);
    EXPECT_EQ(Mode(stateHome), 0700u);
    EXPECT_EQ(Tree(root), before) << "the unpacked tree changed";
}

TEST_F(PackagesTest, StateFolderThatCannotBeMadeStopsTheStartNamingIt) {
    home.Write("state", "a file where the folder should be");
    GiveToOrdinaryUser(home.Path());
    const Finished install = RunAsUser({Program("kelvorinstall-cli"), "--port", "sim:vestrano",
                                        "--new-protocol", (root / kVestranoSample).string()},
                                       Environment(), kMinute);
    EXPECT_EQ(install.status, 6) << install.output;
    EXPECT_TRUE(Contains(install.output, (stateHome / "kelvorinstall").string())) << install.output;
    EXPECT_TRUE(Contains(install.output, "kann nicht angelegt werden")) << install.output;
}

TEST_F(PackagesTest, DesktopEntryIsValidAndOffersTheDemo) {
    const fs::path entry = packages.gui.empty()
                               ? fs::path(KELVOR_SOURCE_DIR "/packaging/kelvorinstall.desktop")
                               : root / "usr/share/applications/kelvorinstall.desktop";
    const Finished validate = RunTool({"desktop-file-validate", entry.string()}, kMinute);
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
    const std::string text = ReadFile(entry);
    EXPECT_TRUE(Contains(text, "\nExec=kelvorinstall\n")) << text;
    EXPECT_TRUE(Contains(text, "\nActions=Demo;\n")) << text;
    EXPECT_TRUE(Contains(text, "[Desktop Action Demo]\nName=Demo\n")) << text;
    EXPECT_TRUE(Contains(text, "\nExec=kelvorinstall --demo\n")) << text;
}
