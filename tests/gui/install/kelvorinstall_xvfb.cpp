// The built program as a technician starts it, on a virtual X display: from a
// temporary copy of its folder, with --demo. Run by ctest under xvfb-run.
#include "framework/printer_geometry.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// What a shell command printed.
std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// The visible window whose caption is the text, once it appears; 0 when none did in time.
unsigned long WaitForWindow(const std::string& caption, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream ids(
            Output("xdotool search --onlyvisible --name '^" + caption + "$' 2>/dev/null"));
        unsigned long id = 0;
        if (ids >> id)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

void Screenshot(unsigned long window, const std::string& caseName) {
    QDir().mkpath(KELVOR_SCREENSHOT_DIR);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    const QString file = QString(KELVOR_SCREENSHOT_DIR) + "/kelvorinstall-" +
                         QString::fromStdString(caseName) + ".png";
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

int Width(unsigned long window) {
    const std::string shell = Output("xdotool getwindowgeometry --shell " + std::to_string(window));
    const size_t at = shell.find("WIDTH=");
    return at == std::string::npos ? 0 : std::stoi(shell.substr(at + 6));
}

// The program on an X display talks to D-Bus, whose library keeps memory
// to the end: not the program's leak when it runs under the sanitizers.
void ToleratePlatformLeaks(const testsupport::TempDir& folder) {
    const fs::path suppressions = folder.Write("lsan.supp", "leak:libdbus-1.so\n");
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
}

bool MachineHasAPrinter() {
    try {
        return framework::OpenDefaultPrinterGeometry() != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TEST(KelvorInstallOnAnXDisplay, DemoOpensTheInstallationWindowAndClosesWithSchliessen) {
    testsupport::TempDir folder;
    const fs::path built = KELVORINSTALL;
    fs::copy_file(built, folder / "kelvorinstall");
    fs::copy_file(built.parent_path() / "KelvorInstall.049", folder / "KelvorInstall.049");
    ToleratePlatformLeaks(folder);
    testsupport::ChildProcess program(folder / "kelvorinstall", {"--demo"});

    const bool printer = MachineHasAPrinter();
    if (!printer) {
        // The application object says once that there is no printer, before the window.
        const unsigned long message = WaitForWindow("Fehler");
        ASSERT_NE(message, 0u) << "no printer message";
        EXPECT_EQ(WaitForWindow("Programme installieren", 0), 0u);
        Screenshot(message, "PrinterMessage");
        Output("xdotool windowfocus --sync " + std::to_string(message) + " key Return");
    }
    const unsigned long window = WaitForWindow("Programme installieren");
    ASSERT_NE(window, 0u) << "no installation window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the tree lists its folders
    Screenshot(window, "Demo");

    // "Schließen" at the bottom right, at the design's place on the window's scale.
    const double scale = Width(window) / 696.0;
    Output("xdotool mousemove --window " + std::to_string(window) + " " +
           std::to_string(static_cast<int>(650 * scale)) + " " +
           std::to_string(static_cast<int>(304 * scale)) + " click 1");
    EXPECT_EQ(program.Wait(10000), 0);
    // The settings hold the print margins only: without a printer there is nothing to write.
    EXPECT_EQ(fs::exists(folder / "KelvorInstall.INI"), printer);
}

// Without its language file the application object's start fails: it says
// so, and the window opens all the same with the texts of its layout.
TEST(KelvorInstallOnAnXDisplay, WithoutTheLanguageFileTheStartFailureIsShownAndTheWindowOpens) {
    testsupport::TempDir folder;
    fs::copy_file(KELVORINSTALL, folder / "kelvorinstall");
    ToleratePlatformLeaks(folder);
    testsupport::ChildProcess program(folder / "kelvorinstall", {});
    const int messages = MachineHasAPrinter() ? 1 : 2; // the printer's first, if any
    for (int i = 0; i < messages; ++i) {
        const unsigned long message = WaitForWindow("Fehler");
        ASSERT_NE(message, 0u) << "message " << i + 1 << " of " << messages;
        if (i == messages - 1)
            Screenshot(message, "NoLanguageFile");
        Output("xdotool windowfocus --sync " + std::to_string(message) + " key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const unsigned long window = WaitForWindow("Programme installieren");
    ASSERT_NE(window, 0u) << "no installation window";
    const double scale = Width(window) / 696.0;
    Output("xdotool mousemove --window " + std::to_string(window) + " " +
           std::to_string(static_cast<int>(650 * scale)) + " " +
           std::to_string(static_cast<int>(304 * scale)) + " click 1");
    EXPECT_EQ(program.Wait(10000), 0);
}

int main(int argc, char** argv) {
    // On the display xvfb-run made, as the program under test.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
