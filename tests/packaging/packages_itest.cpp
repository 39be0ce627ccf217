// The Debian packages as a user meets them: made by scripts/package, checked
// by lintian and apt, unpacked into a temporary root and run from there by an
// ordinary user with a home and XDG folders of his own.
#include "tests/packaging/support/user_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace packagingtest;
using testsupport::ReadFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kMinute = 60 * 1000;
// The installed folder with the sample installs; kVestranoSample is one install folder inside it.
const std::string kSamples = "usr/share/kelvorinstall/samples/Ger\xC3\xA4tesoftware";
const std::string kVestranoSample = kSamples + "/VESTRANO Firmware 3.2";

// The packages, made once for every test and unpacked into one root.
struct Packages {
    // Empty when building and unpacking worked. Otherwise it holds the tool output, which each
    // test's SetUp reports.
    std::string failure; // why there are none
    fs::path cli, gui;
    TempDir root;

    std::vector<std::string> Files() const { return {cli.string(), gui.string()}; }
};

// Built on the first call and kept for the rest of the run; later calls return the same packages
// and root. Failures are recorded instead of asserted, so every test fails with the reason rather
// than only the first one.
Packages& Built() {
    static const std::unique_ptr<Packages> packages = [] {
        auto made = std::make_unique<Packages>();
        const Finished build = RunTool({KELVOR_SOURCE_DIR "/scripts/package"}, 45 * kMinute);
        if (build.status != 0) {
            made->failure = "scripts/package failed:\n" + build.output;
            return made;
        }
        std::istringstream lines(build.output);
        // scripts/package prints the paths it made; the file name prefix tells the command-line
        // package from the window package.
        for (std::string line; std::getline(lines, line);) {
            const std::string name = fs::path(line).filename().string();
            if (name.starts_with("kelvorinstall-cli_") && name.ends_with(".deb"))
                made->cli = line;
            else if (name.starts_with("kelvorinstall_") && name.ends_with(".deb"))
                made->gui = line;
        }
        if (made->cli.empty() || made->gui.empty()) {
            made->failure = "not both packages:\n" + build.output;
            return made;
        }
        // Both packages are unpacked into the same root. A failed unpack is appended and the other
        // package is still tried.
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

// Permission bits including setuid, setgid and sticky. The result of stat is not checked; on
// failure the zeroed info gives 0.
mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An X display of its own (Xvfb) for the window program, with xdotool to find
// and work its windows.
class XDisplay {
public:
    // -displayfd 1 makes the server print the display number it chose on standard output.
    XDisplay()
        // -noreset: by default the server resets when its last client leaves,
        // and a program connecting during the reset is turned away.
        : server_({"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp"},
                  {}, false) {
        // The server writes the number of the display it took; warnings may come first.
        for (std::string line; !(line = server_.ReadLine(30000)).empty();)
            if (line.find_first_not_of("0123456789") == std::string::npos) {
                // Only a line of digits is taken as the number. If none comes, name_ stays empty
                // and tests check for that.
                name_ = ":" + line;
                break;
            }
        // Until an ordinary user's client gets in: right after naming the
        // display the server has now and then turned the program away.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Retries xdotool as the ordinary user every 50 ms, for up to 30 s, until it exits with 0.
        // The display counts as usable only then.
        while (!name_.empty() && std::chrono::steady_clock::now() < end &&
               UserProgram({"/usr/bin/xdotool", "getdisplaygeometry"}, {"DISPLAY=" + name_})
                       .Wait(30000)
                       .status != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string& Name() const { return name_; }

    std::string Xdotool(const std::vector<std::string>& args) const {
        std::vector<std::string> command{"/usr/bin/xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        return UserProgram(command, {"DISPLAY=" + name_}, false).Wait(30000).output;
    }
    // The visible window with that caption; 0 when there is none.
    unsigned long Window(const std::string& caption) const {
        // The caption is anchored at both ends, so only an exact caption matches. Only the first
        // ID printed is used.
        std::istringstream ids(Xdotool({"search", "--onlyvisible", "--name", "^" + caption + "$"}));
        unsigned long id = 0;
        return ids >> id ? id : 0;
    }
    int Width(unsigned long window) const {
        const std::string shell = Xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
        const size_t at = shell.find("WIDTH=");
        // Reads the number after "WIDTH=" in xdotool's shell-style output; 0 when the field is
        // missing.
        return at == std::string::npos ? 0 : std::stoi(shell.substr(at + 6));
    }
    // A picture of the window in the build's screenshots.
    void Screenshot(unsigned long window, const std::string& name) const {
        // The environment must be set before QGuiApplication is created, so Qt's xcb platform
        // connects to this display. The application lives only for this call.
        qputenv("DISPLAY", QByteArray::fromStdString(name_));
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Path().string()));
        int argc = 1;
        char program[] = "packages_itest";
        char* argv[] = {program, nullptr};
        QGuiApplication application(argc, argv);
        QDir().mkpath(KELVOR_BINARY_DIR "/screenshots");
        const QString file =
            KELVOR_BINARY_DIR "/screenshots/" + QString::fromStdString(name) + ".png";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(window).save(file))
            << file.toStdString();
    }

private:
    UserProgram server_;
    std::string name_;
    TempDir runtime_;
};

class PackagesTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order: root refers into packages, and configHome and
    // stateHome are built from home, so these declarations must keep this order.
    Packages& packages = Built();
    const fs::path& root = packages.root.Path();
    TempDir home;
    fs::path configHome = home / "config";
    fs::path stateHome = home / "state";

    void SetUp() override {
        ASSERT_EQ(packages.failure, "");
        // Each test gets a fresh home owned by the ordinary user, who runs the programs.
        GiveToOrdinaryUser(home.Path());
    }

    // The ordinary user's environment, nothing else.
    std::vector<std::string> Environment() const {
        // The programs see only these variables, so nothing from the test runner's own environment
        // reaches them.
        return {"HOME=" + home.Path().string(),
                "XDG_CONFIG_HOME=" + configHome.string(),
                "XDG_STATE_HOME=" + stateHome.string(),
                "PATH=/usr/bin:/bin",
                "LANG=C.UTF-8",
                "KELVOR_SIM_PACING=0"};
    }
    // The same, with the display and a runtime folder of the user's own.
    std::vector<std::string> DisplayEnvironment(const XDisplay& display) {
        // The folder is created after SetUp, so ownership is handed over again, and the runtime
        // folder is limited to its owner with 0700.
        fs::create_directories(home / "runtime");
        GiveToOrdinaryUser(home.Path());
        fs::permissions(home / "runtime", fs::perms(0700));
        std::vector<std::string> environment = Environment();
        environment.push_back("DISPLAY=" + display.Name());
        environment.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
        return environment;
    }
    std::string Program(const std::string& name) const {
        return (root / "usr/bin" / name).string();
    }
    std::string Control(const fs::path& package, const std::string& field) const {
        // dpkg-deb prints the field's value followed by a newline, which is why the expected
        // values below end in "\n".
        return RunTool({"dpkg-deb", "-f", package.string(), field}, kMinute).output;
    }
};

} // namespace

TEST_F(PackagesTest, LintianFindsNoErrorsAndNothingIsOverridden) {
    // With --fail-on error, lintian exits non-zero when it finds an error, and with the display
    // limit off every tag is shown.
    std::vector<std::string> command{"lintian", "--fail-on", "error", "--no-tag-display-limit"};
    for (const std::string& file : packages.Files())
        command.push_back(file);
    const Finished lintian = RunTool(command, 10 * kMinute);
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_FALSE(fs::exists(root / "usr/share/lintian/overrides"));
}

TEST_F(PackagesTest, AptResolvesThePackagesOffline) {
    // Debug::NoLocking lets apt simulate without taking its lock. --no-download keeps the check
    // offline against packages already known locally.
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
    // The command-line package must not pull in Qt or X libraries.
    EXPECT_FALSE(Contains(depends, "qt")) << depends;
    EXPECT_FALSE(Contains(depends, "libx")) << depends;
    const Finished conffiles =
        RunTool({"dpkg-deb", "--info", packages.cli.string(), "conffiles"}, kMinute);
    EXPECT_EQ(conffiles.output, "/etc/kelvorinstall/KELVOR.ini\n");
}

TEST_F(PackagesTest, WindowPackageBuildsOnTheCommandLinePackage) {
    EXPECT_EQ(Control(packages.gui, "Package"), "kelvorinstall\n");
    const std::string depends = Control(packages.gui, "Depends");
    for (const std::string needed : {"kelvorinstall-cli (= " KELVOR_VERSION ")",
                                     "fonts-liberation2", "qt6-qpa-plugins", "libqt6widgets6 (>= "})
        EXPECT_TRUE(Contains(depends, needed)) << needed << " in " << depends;
    EXPECT_TRUE(
        fs::is_regular_file(root / "usr/share/icons/hicolor/scalable/apps/kelvorinstall.svg"));
    EXPECT_EQ(fs::read_symlink(root / "usr/bin/kelvorinstall"),
              fs::path("../lib/kelvorinstall/kelvorinstall"));
}

TEST_F(PackagesTest, ProgramsLiveInTheProgramFolderBehindRelativeLinks) {
    for (const std::string program : {"kelvorinstall-cli", "kelvor-devsim", "kelvorinstall"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(fs::read_symlink(root / "usr/bin" / program),
                  fs::path("../lib/kelvorinstall") / program);
        EXPECT_TRUE(fs::is_regular_file(root / "usr/lib/kelvorinstall" / program));
        const Finished sections = RunTool({"readelf", "--section-headers", "--dynamic",
                                           (root / "usr/lib/kelvorinstall" / program).string()},
                                          kMinute);
        // Symbol and debug sections mean the binary was not stripped. RPATH or RUNPATH entries
        // would tie library lookup to build folders.
        EXPECT_FALSE(Contains(sections.output, ".symtab")) << "not stripped";
        EXPECT_FALSE(Contains(sections.output, ".debug_")) << "not stripped";
        EXPECT_FALSE(Contains(sections.output, "RPATH")) << sections.output;
        EXPECT_FALSE(Contains(sections.output, "RUNPATH")) << sections.output;
    }
    for (const std::string file :
         {"installed-layout", "KelvorInstall.049", "KelvorInstall.044", "KELVOR.dlp",
          "Spracheditor/ProgrammeInstallieren.dri", "Spracheditor/Meldungen.dri"})
        EXPECT_TRUE(fs::is_regular_file(root / "usr/lib/kelvorinstall" / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(root / kVestranoSample / "INSTALL.MEN"));
    EXPECT_TRUE(fs::is_regular_file(root / "etc/kelvorinstall/KELVOR.ini"));
}

TEST_F(PackagesTest, ManualPagesAndChangelogAreCompressedWithoutNameOrTime) {
    for (const fs::path& file : {root / "usr/share/man/man1/kelvorinstall-cli.1.gz",
                                 root / "usr/share/man/man1/kelvor-devsim.1.gz",
                                 root / "usr/share/man/man1/kelvorinstall.1.gz",
                                 root / "usr/share/doc/kelvorinstall-cli/changelog.gz",
                                 root / "usr/share/doc/kelvorinstall/changelog.gz"}) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFile(file);
        ASSERT_GT(bytes.size(), 10u);
        // The gzip header: the flag byte at 3 has 0x08 set when a file name is stored, and bytes 4
        // to 7 hold the modification time, which must be zero.
        EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3));
        EXPECT_EQ(bytes[3] & 0x08, 0) << "carries the file name";
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "carries a time";
    }
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/kelvorinstall-cli/copyright"));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/kelvorinstall/copyright"));
}

TEST_F(PackagesTest, HelpRunsThroughTheLinkAndNamesTheSamples) {
    const Finished help =
        RunAsUser({Program("kelvorinstall-cli"), "--help"}, Environment(), kMinute);
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(Contains(help.output, "--port")) << help.output;
    EXPECT_TRUE(Contains(help.output, "Sample install folders: " + (root / kSamples).string()))
        << help.output;
    // Printing help must create nothing in the user's home.
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

TEST_F(PackagesTest, OrdinaryUserInstallsTheSampleOntoTheSimulatedDevice) {
    const auto before = Tree(root);
    const fs::path report = home / "report.json";
    // Listening on port 0 lets the system pick a free port; the simulator's first output line is
    // the URL to reach it.
    UserProgram device({Program("kelvor-devsim"), "--listen", "127.0.0.1:0", "--family", "vestrano",
                        "--baud", "57600", "--report", report.string()},
                       Environment());
    const std::string url = device.ReadLine(kMinute);
    ASSERT_TRUE(url.starts_with("rfc2217://")) << url << device.Wait(1000).output;
    // The user's KELVOR.ini switches the log on and names the device's port.
    home.Write("config/kelvorinstall/KELVOR.ini",
               "[Einstellungen]\r\nProtokoll=1\r\n[Schnittstellen]\r\nCOM7=" + url + "\r\n");
    // The INI file was written by the test, so ownership is handed over again before the user's
    // program reads it.
    GiveToOrdinaryUser(home.Path());

    const Finished install = RunAsUser({Program("kelvorinstall-cli"), "--port", "COM7",
                                        "--new-protocol", (root / kVestranoSample).string()},
                                       Environment(), 5 * kMinute);
    EXPECT_EQ(install.status, 0) << install.output;
    const Finished served = device.Wait(kMinute);
    EXPECT_EQ(served.status, 0) << served.output;
    // The simulator's report must name the firmware file the install sent.
    EXPECT_TRUE(Contains(ReadFile(report), "VST32.BIN")) << ReadFile(report);

    const fs::path log = stateHome / "kelvorinstall/kelvorinstall-cli.log";
    ASSERT_TRUE(fs::is_regular_file(log));
    EXPECT_TRUE(Contains(ReadFile(log), "Protokollstart: ")) << ReadFile(log);
    EXPECT_TRUE(Contains(ReadFile(log), "Protokollende: ")) << ReadFile(log);
    // The program creates both state folders itself, and each must be readable only by the user.
    EXPECT_EQ(Mode(stateHome / "kelvorinstall"), 0700u);
    EXPECT_EQ(Mode(stateHome), 0700u);
    EXPECT_EQ(Tree(root), before) << "the unpacked tree changed";
}

TEST_F(PackagesTest, StateFolderThatCannotBeMadeStopsTheStartNamingIt) {
    // A plain file where the state folder belongs makes creating the log folder fail.
    home.Write("state", "a file where the folder should be");
    GiveToOrdinaryUser(home.Path());
    const Finished install = RunAsUser({Program("kelvorinstall-cli"), "--port", "sim:vestrano",
                                        "--new-protocol", (root / kVestranoSample).string()},
                                       Environment(), kMinute);
    // The start must stop with exit status 6 and a message that names the folder that could not be
    // created.
    EXPECT_EQ(install.status, 6) << install.output;
    EXPECT_TRUE(Contains(install.output, (stateHome / "kelvorinstall").string())) << install.output;
    EXPECT_TRUE(Contains(install.output, "kann nicht angelegt werden")) << install.output;
}

TEST_F(PackagesTest, DesktopEntryIsValidAndOffersTheDemo) {
    const fs::path entry = root / "usr/share/applications/kelvorinstall.desktop";
    const Finished validate = RunTool({"desktop-file-validate", entry.string()}, kMinute);
    EXPECT_EQ(validate.status, 0) << validate.output;
    // No output at all, so the entry has no warnings either.
    EXPECT_EQ(validate.output, "");
    const std::string text = ReadFile(entry);
    EXPECT_TRUE(Contains(text, "\nExec=kelvorinstall\n")) << text;
    EXPECT_TRUE(Contains(text, "\nActions=Demo;\n")) << text;
    EXPECT_TRUE(Contains(text, "[Desktop Action Demo]\nName=Demo\n")) << text;
    EXPECT_TRUE(Contains(text, "\nExec=kelvorinstall --demo\n")) << text;
}

TEST_F(PackagesTest, DemoOpensTheInstallationWindowOnAnXDisplayAndEndsWhenClosed) {
    const XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::vector<std::string> environment = DisplayEnvironment(display);
    const auto before = Tree(root);

    UserProgram program({Program("kelvorinstall"), "--demo"}, environment);
    // Without a printer the application object says so once, before the window.
    unsigned long window = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!window && std::chrono::steady_clock::now() < end) {
        // The error dialog shown without a printer is confirmed with Return as soon as it appears;
        // the loop then keeps looking for the installation window until 60 s pass.
        if (const unsigned long message = display.Window("Fehler"))
            display.Xdotool({"windowfocus", "--sync", std::to_string(message), "key", "Return"});
        window = display.Window("Programme installieren");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u) << "no installation window\n" << program.Wait(1000).output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the tree lists its folders
    display.Screenshot(window, "packaged-kelvorinstall-demo");

    // "Schließen" at the bottom right, at the design's place on the window's
    // scale; clicked again should a busy machine lose the click.
    const double scale = display.Width(window) / 696.0;
    Finished closed;
    // Each attempt clicks and waits 3 s; while the wait reports status -1 it clicks again, up to
    // 10 times.
    for (int attempt = 0; attempt < 10 && closed.status == -1; ++attempt) {
        display.Xdotool({"mousemove", "--window", std::to_string(window),
                         std::to_string(static_cast<int>(650 * scale)),
                         std::to_string(static_cast<int>(304 * scale)), "click", "1"});
        closed = program.Wait(3000);
    }
    EXPECT_EQ(closed.status, 0) << closed.output;
    // It found the packaged samples to open on.
    EXPECT_FALSE(Contains(closed.output, "sample folders are missing")) << closed.output;
    EXPECT_EQ(Mode(configHome / "kelvorinstall"), 0700u);
    // The demo must write only into the user's folders, never into the unpacked tree.
    EXPECT_EQ(Tree(root), before) << "the unpacked tree changed";
}

TEST_F(PackagesTest, InstalledProgramRefusesToTranslateAndSaysWhy) {
    const XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::vector<std::string> environment = DisplayEnvironment(display);

    UserProgram program({Program("kelvorinstall"), "--translate"}, environment);
    unsigned long message = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!message && std::chrono::steady_clock::now() < end) {
        message = display.Window("Fehler");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(message, 0u) << "no error message\n" << program.Wait(1000).output;
    display.Screenshot(message, "packaged-kelvorinstall-translate-refused");
    Finished ended;
    // Return is sent to the error dialog until the program ends, up to 10 times.
    for (int attempt = 0; attempt < 10 && ended.status == -1; ++attempt) {
        display.Xdotool({"windowfocus", "--sync", std::to_string(message), "key", "Return"});
        ended = program.Wait(3000);
    }
    // Exit status 1, with output that names a portable copy of the program folder and the
    // installed program folder.
    EXPECT_EQ(ended.status, 1) << ended.output;
    EXPECT_TRUE(Contains(ended.output, "tragbare Kopie des Programmordners")) << ended.output;
    EXPECT_TRUE(Contains(ended.output, "/usr/lib/kelvorinstall")) << ended.output;
}
