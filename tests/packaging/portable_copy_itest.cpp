// A copy of the build's program folder anywhere is a portable program: it
// reads and writes only beside itself, whatever the user's folders hold.
#include "tests/packaging/support/user_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace packagingtest;
using testsupport::ReadFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kBuiltPrograms = KELVOR_BINARY_DIR "/bin";
const fs::path kVestranoSample =
    KELVOR_BINARY_DIR "/samples/Ger\xC3\xA4tesoftware/VESTRANO Firmware 3.2";

// The program and every file it looks for beside itself (language files,
// language project); the other programs and the tests stay behind.
void CopyProgramFolder(const std::string& program, const fs::path& target) {
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(kBuiltPrograms)) {
        const bool executable = entry.is_regular_file() && access(entry.path().c_str(), X_OK) == 0;
        if (!executable || entry.path().filename() == program)
            fs::copy(entry.path(), target / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

} // namespace

TEST(PortableCopyTest, ReadsAndWritesOnlyBesideItself) {
    TempDir machine;
    const fs::path folder = machine / "Service/KelvorInstall";
    CopyProgramFolder("kelvorinstall-cli", folder);
    machine.Write("Service/KelvorInstall/KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    // The user's own switches are not the portable program's.
    machine.Write("home/.config/kelvorinstall/KELVOR.ini", "[Einstellungen]\r\nProtokoll=0\r\n");
    fs::create_directories(machine / "state");
    GiveToOrdinaryUser(machine.Path());
    fs::permissions(machine.Path(), fs::perms(0755));

    const Finished install = RunAsUser(
        {(folder / "kelvorinstall-cli").string(), "--port", "sim:vestrano", "--new-protocol",
         kVestranoSample.string()},
        {"HOME=" + (machine / "home").string(), "XDG_STATE_HOME=" + (machine / "state").string(),
         "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "KELVOR_SIM_PACING=0"},
        5 * 60 * 1000);
    EXPECT_EQ(install.status, 0) << install.output;
    const std::string log = ReadFile(folder / "kelvorinstall-cli.log");
    EXPECT_NE(log.find("Protokollstart: "), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(machine / "state"));
    EXPECT_FALSE(fs::exists(machine / "home/.local"));
    EXPECT_EQ(ReadFile(machine / "home/.config/kelvorinstall/KELVOR.ini"),
              "[Einstellungen]\r\nProtokoll=0\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(machine / "home/.config/kelvorinstall"),
                            fs::directory_iterator()),
              1);
}
