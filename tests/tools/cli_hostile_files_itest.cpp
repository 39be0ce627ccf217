// Special and oversized files beside kelvorinstall-cli: the start never hangs
// on them, never reads more than their limit, names them, and leaves them as
// they were. The program runs with a bounded address space (not under
// AddressSanitizer, whose shadow memory needs it), so a reader that allocated
// a refused file's size would fail with another message.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using testsupport::CliResult;

namespace {

namespace fs = std::filesystem;

const fs::path kCli = KELVORINSTALL_CLI;

enum class Kind { Fifo, LinkToDevZero, Sparse };

struct HostileCase {
    const char* file;
    Kind kind;
    std::uintmax_t size; // of the sparse file
    int status;
    std::string reason; // as the terminal shows it (UTF-8)
    std::string after;  // what follows the reason
};

const std::string kNotRegular = "keine regul\xC3\xA4re Datei";
const std::string kOver16MiB = "gr\xC3\xB6\xC3\x9F"
                               "er als 16 MiB";
const std::string kOver1MiB = "gr\xC3\xB6\xC3\x9F"
                              "er als 1 MiB";
const std::string kDefaults = " Es gelten die Voreinstellungen.";
constexpr std::uintmax_t kMiB = 1 << 20;

// 6: the program could not start; 5: it started and found nothing to install
// in the empty folder, before any port.
const std::vector<HostileCase> kCases = {
    {"KelvorInstall.049", Kind::Fifo, 0, 6, kNotRegular, ""},
    {"KelvorInstall.049", Kind::LinkToDevZero, 0, 6, kNotRegular, ""},
    {"KelvorInstall.049", Kind::Sparse, 1024 * kMiB, 6, kOver16MiB, ""},
    {"KelvorInstall.INI", Kind::Fifo, 0, 6, kNotRegular, ""},
    {"KelvorInstall.INI", Kind::LinkToDevZero, 0, 6, kNotRegular, ""},
    {"KelvorInstall.INI", Kind::Sparse, kMiB + 1, 6, kOver1MiB, ""},
    {"KELVOR.ini", Kind::Fifo, 0, 5, kNotRegular, kDefaults},
    {"KELVOR.ini", Kind::LinkToDevZero, 0, 5, kNotRegular, kDefaults},
    {"KELVOR.ini", Kind::Sparse, kMiB + 1, 5, kOver1MiB, kDefaults},
    {"kelvorinstall-cli.log", Kind::Fifo, 0, 6, kNotRegular, ""},
    {"kelvorinstall-cli.log", Kind::LinkToDevZero, 0, 6, kNotRegular, ""},
};

void Make(const fs::path& path, Kind kind, std::uintmax_t size) {
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::LinkToDevZero:
        fs::create_symlink("/dev/zero", path);
        break;
    case Kind::Sparse:
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, size);
        break;
    }
}

void ExpectUnchanged(const fs::path& path, Kind kind, std::uintmax_t size) {
    switch (kind) {
    case Kind::Fifo:
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
        break;
    case Kind::LinkToDevZero:
        EXPECT_EQ(fs::read_symlink(path), "/dev/zero");
        break;
    case Kind::Sparse:
        EXPECT_EQ(fs::file_size(path), size);
        break;
    }
}

// The program's folder as it starts well: its language file, the log switched on.
void Restore(const testsupport::TempDir& dir) {
    for (const char* name :
         {"KelvorInstall.049", "KelvorInstall.INI", "KELVOR.ini", "kelvorinstall-cli.log"})
        fs::remove(dir / name);
    fs::copy_file(kCli.parent_path() / "KelvorInstall.049", dir / "KelvorInstall.049");
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
}

CliResult RunBounded(const fs::path& program, const std::string& folder) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit = "";
#else
    const std::string limit = "ulimit -v 262144 && "; // 256 MiB
#endif
    return testsupport::RunCli("/bin/sh",
                               {"-c", limit + "exec \"$0\" \"$@\"", program.string(), "-y", "-p",
                                "/dev/kelvor-no-such-port", folder},
                               {{"LC_ALL", "C"}});
}

TEST(CliHostileFiles, SpecialAndOversizedFilesBesideTheProgramAreRefusedByName) {
    testsupport::TempDir dir;
    const fs::path program = dir / "kelvorinstall-cli";
    fs::copy_file(kCli, program);
    fs::create_directory(dir / "empty");
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + " kind " + std::to_string(static_cast<int>(c.kind)));
        Restore(dir);
        const fs::path hostile = dir / c.file;
        fs::remove(hostile);
        Make(hostile, c.kind, c.size);

        const CliResult result = RunBounded(program, (dir / "empty").string());
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string refusal = "Die Datei \"" + hostile.string() + "\" wird nicht gelesen (" +
                                    c.reason + ")." + c.after;
        const std::string writeError =
            "Fehler beim Schreiben der Datei \"" + hostile.string() + "\" (" + c.reason + ").";
        const bool isLog = std::string(c.file).ends_with(".log");
        EXPECT_NE(result.err.find(isLog ? writeError : refusal), std::string::npos) << result.err;
        ExpectUnchanged(hostile, c.kind, c.size);
    }
}

// A language file that does not load in full is a failed start, never a run
// with blank messages.
TEST(CliHostileFiles, DamagedLanguageFilesFailTheStartNamingThem) {
    const std::string built = testsupport::ReadFile(kCli.parent_path() / "KelvorInstall.049");
    ASSERT_GT(built.size(), 26u);
    std::string withoutItems = built.substr(0, 26);
    withoutItems[25] = '\0';
    const std::vector<std::pair<std::string, std::string>> cases = {
        {built.substr(0, 25),
         "Die Datei ist unvollst\xC3\xA4ndig: sie endet vor ihrem letzten Text."},
        {withoutItems, "Die Datei enth\xC3\xA4lt nur 0 Texte, die Programme brauchen"},
        {built + "xx", "Die Datei ist besch\xC3\xA4"
                       "digt: nach ihrem letzten Text folgen weitere Bytes."},
    };
    testsupport::TempDir dir;
    const fs::path program = dir / "kelvorinstall-cli";
    fs::copy_file(kCli, program);
    fs::create_directory(dir / "empty");
    const fs::path file = dir / "KelvorInstall.049";
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        dir.Write("KelvorInstall.049", bytes);
        const CliResult result = RunBounded(program, (dir / "empty").string());
        EXPECT_EQ(result.status, 6) << result.err;
        EXPECT_NE(result.err.find("Fehler beim \xC3\x96"
                                  "ffnen der Sprachdatei \"" +
                                  file.string() + "\".\n" + reason),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
