// Files named on the command line and hostile folders, end to end:
// pipes, character devices, write errors, escape sequences in file names,
// INSTALL.MEN with the wrong line ends, the terminal's code set.
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::CliProcess;
using testsupport::CliResult;
using testsupport::Unpaced;
namespace fs = std::filesystem;

namespace {

const fs::path kCli = KELVORINSTALL_CLI;
const std::string kSuccess = "Die Installation wurde erfolgreich abgeschlossen.\n";

// Each test gets a fresh temporary folder with a VESTRANO install folder in it. dir is declared
// before vestrano because vestrano's initializer creates its folder inside dir.
class CliFiles : public testing::Test {
protected:
    testsupport::TempDir dir;
    std::string vestrano = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
};

} // namespace

TEST_F(CliFiles, APipeNobodyReadsIsRefusedAtOnceNamingIt) {
    const fs::path fifo = dir / "result.pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both output options share the check, and the message says result for --json and trace for
    // --trace.
    for (const std::string option : {"--json", "--trace"}) {
        SCOPED_TRACE(option);
        CliProcess run(kCli, {"-p", "sim:vestrano", "-n", option, fifo.string(), vestrano},
                       Unpaced());
        // Wait's limit is kept short because the refusal must come without blocking on the pipe.
        // The run exits with status 6, names the fifo and prints nothing on standard output.
        EXPECT_EQ(run.Wait(2000), 6);
        EXPECT_EQ(run.err, "kelvorinstall-cli: cannot write the " +
                               std::string(option == "--json" ? "result" : "trace") + " file " +
                               fifo.string() + ": nobody reads it\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliFiles, PipesAndDevicesAreWrittenDirectly) {
    const fs::path fifo = dir / "result.pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The read end is opened before the program starts, nonblocking so that open does not wait for
    // a writer. The program then finds a reader and writes into the pipe.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The link is named as both the result and the trace file. The run must write through it, and
    // the last check finds it still a link, not a file put in its place.
    fs::create_symlink("/dev/zero", dir / "zero");
    CliProcess toPipe(kCli, {"-p", "sim:vestrano", "-n", "--json", fifo.string(), vestrano},
                      Unpaced());
    CliProcess toZero(kCli,
                      {"-p", "sim:vestrano", "-n", "--json", (dir / "zero").string(), "--trace",
                       (dir / "zero").string(), vestrano},
                      Unpaced());
    EXPECT_EQ(toPipe.Wait(), 0) << toPipe.err;
    EXPECT_EQ(toPipe.out, kSuccess);
    // One read after the program has exited takes what the pipe holds, up to 64 KiB. A failed or
    // empty read gives -1 or 0 and leaves the string empty.
    std::string json(65536, '\0');
    const ssize_t got = read(reader, json.data(), json.size());
    close(reader);
    json.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_TRUE(json.starts_with("{\"result\": 32768, ")) << "the final result only: " << json;
    EXPECT_TRUE(json.ends_with(", \"state\": \"done\"}\n")) << json;
    // The only newline is the last byte, so the pipe got a single JSON line with the final state
    // and no earlier ones.
    EXPECT_EQ(json.find('\n'), json.size() - 1) << json;

    EXPECT_EQ(toZero.Wait(), 0) << toZero.err;
    EXPECT_EQ(toZero.out, kSuccess);
    EXPECT_TRUE(fs::is_symlink(dir / "zero"));
}

TEST_F(CliFiles, AnOutputThatCannotBeWrittenTurnsASuccessIntoAFailure) {
    // Every write to /dev/full fails with ENOSPC. As a trace it turns a run that would succeed
    // into a failure, and the result file written beside it records the message.
    fs::create_symlink("/dev/full", dir / "full");
    const std::string full = (dir / "full").string();
    const std::string result = (dir / "result.json").string();
    CliProcess trace(kCli,
                     {"-p", "sim:vestrano", "-n", "--trace", full, "--json", result, vestrano},
                     Unpaced());
    CliProcess json(kCli, {"-p", "sim:vestrano", "-n", "--json", full, vestrano}, Unpaced());

    EXPECT_EQ(trace.Wait(), 1);
    EXPECT_EQ(trace.out, "") << "no success message";
    EXPECT_TRUE(trace.err.ends_with("kelvorinstall-cli: cannot write the trace file " + full +
                                    ": No space left on device\n"))
        << trace.err;
    const std::string written = testsupport::ReadFile(result);
    EXPECT_NE(written.find("\"message\": \"cannot write the trace file " + full +
                           ": No space left on device\""),
              std::string::npos)
        << written;

    EXPECT_EQ(json.Wait(), 1);
    EXPECT_EQ(json.out, "") << "no success message";
    EXPECT_TRUE(json.err.ends_with("kelvorinstall-cli: cannot write the result file " + full +
                                   ": No space left on device\n"))
        << json.err;
}

TEST_F(CliFiles, EscapeSequencesInFileNamesReachTheTerminalEscaped) {
    testsupport::TempDir hostile;
    // Both the folder's name and the file's name hold escape sequences. The exit status is not
    // checked, only that no ESC byte reaches either stream and that the name shows with \x1b
    // written out.
    const fs::path folder = testsupport::MakeInstallFolder(hostile, "folder\x1b[2J", "VESTRANO");
    std::ofstream(folder / "A\x1b]0;owned\x07.BIN") << "payload";
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", folder.string()}, Unpaced());
    run.Wait();
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A\\x1b]0;owned\\x07.BIN"), std::string::npos) << run.err;
}

TEST_F(CliFiles, InstallMenWithLineFeedsIsRefusedBeforeAnyPortSayingWhy) {
    const fs::path folder = testsupport::MakeInstallFolder(dir, "unix", "VESTRANO");
    std::string line = testsupport::InstallMenLine("Testsoftware", "TEST", "MAIN.EXE", "VESTRANO");
    // The last two characters of the built line give way to LF, a second line and another LF, so
    // the first line ends in a line feed right after the device type column.
    line.replace(line.size() - 2, 2, "\nZweite Zeile\n");
    // trunc replaces any INSTALL.MEN already in the folder, and binary keeps the bytes exactly as
    // given.
    std::ofstream(folder / "INSTALL.MEN", std::ios::binary | std::ios::trunc) << line;
    // The port does not exist: it is never opened.
    const CliResult result = testsupport::RunCli(
        kCli, {"-p", "/dev/kelvor-no-such-port", "-n", folder.string()}, Unpaced());
    EXPECT_EQ(result.status, 5);
    EXPECT_TRUE(result.err.ends_with(
        "The install folder " + folder.string() +
        " cannot be installed: INSTALL.MEN: the device type column holds \"VESTRANO\" and a "
        "line feed (LF); its first line must end with CR (or Ctrl-Z).\n"))
        << result.err;
    // No text with Schnittstelle appears in the errors.
    EXPECT_EQ(result.err.find("Schnittstelle"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(CliFiles, TheTerminalGetsTheLocalesCodeSetTheJsonStaysUtf8) {
    // An ISO-8859-1 locale of our own: the machine need not have one installed.
    const fs::path locales = dir / "locales";
    fs::create_directory(locales);
    // localedef compiles de_DE with the ISO-8859-1 code set into the test's folder, and LOCPATH
    // below points the C library at it.
    const CliResult made = testsupport::RunCli(
        "/usr/bin/localedef", {"-i", "de_DE", "-f", "ISO-8859-1", (locales / "de_DE.latin1").string()});
    ASSERT_TRUE(fs::exists(locales / "de_DE.latin1")) << made.err;
    // The C library keeps the LOCPATH search list it builds for a locale;
    // LeakSanitizer (the sanitizer build) is told so.
    const fs::path suppressions = dir.Write("lsan.supp", "leak:__argz_add_sep\n");
    // With the refuse scenario the simulated device declines, which gives status 3 and the refusal
    // text.
    const std::map<std::string, std::string> latin1 = {
        {"LOCPATH", locales.string()},
        {"LC_ALL", "de_DE.latin1"},
        {"LSAN_OPTIONS", "suppressions=" + suppressions.string()},
        {"KELVOR_SIM_PACING", "0"},
        {"KELVOR_SIM_SCENARIO", "refuse"}};
    const std::string result = (dir / "result.json").string();
    CliProcess refused(kCli, {"-p", "sim:vestrano", "-n", "--json", result, vestrano}, latin1);

    // Without its language file the program cannot start: the message from the
    // application-wide exception handler follows the locale too.
    const fs::path program = dir / "kelvorinstall-cli";
    // This copy has no KelvorInstall.049 beside it, so it fails at start with status 6.
    fs::copy_file(kCli, program);
    CliProcess unstarted(program, {"-p", "sim:vestrano", vestrano}, latin1);

    EXPECT_EQ(refused.Wait(), 3) << refused.err;
    // The terminal gets \xE4 for ä in ISO-8859-1, while the JSON file holds the UTF-8 pair C3 A4
    // for the same letter.
    EXPECT_EQ(refused.out, "Das Ger\xE4t hat die Installation abgelehnt.\n");
    EXPECT_NE(testsupport::ReadFile(result).find("Das Ger\xC3\xA4t hat die Installation abgelehnt."),
              std::string::npos);
    EXPECT_NE(refused.err.find("Verbindung mit\nPERIBLOCK (Ger\xE4teversion ab 2002)"),
              std::string::npos)
        << refused.err;

    EXPECT_EQ(unstarted.Wait(), 6);
    // The start failure names the language file and spells Öffnen with the Latin-1 byte D6. A C3
    // byte anywhere would mean UTF-8 got through.
    EXPECT_NE(unstarted.err.find("KelvorInstall.049"), std::string::npos) << unstarted.err;
    EXPECT_NE(unstarted.err.find("\xD6" "ffnen"), std::string::npos) << unstarted.err;
    EXPECT_EQ(unstarted.err.find("\xC3"), std::string::npos) << "no UTF-8: " << unstarted.err;
}

// The temporary file beside a result or trace keeps its name within the file
// system's 255 bytes, so any name the file system takes can be written.
TEST_F(CliFiles, ResultAndTraceFilesWithTheLongestNamesAreWritten) {
    // 250 r plus .json is 255 bytes, and 249 t plus .trace is also 255, the longest name the file
    // system takes.
    const std::string result = (dir / (std::string(250, 'r') + ".json")).string();
    const std::string trace = (dir / (std::string(249, 't') + ".trace")).string();
    CliProcess run(kCli, {"-p", "sim:vestrano", "-n", "--json", result, "--trace", trace, vestrano},
                   Unpaced());

    EXPECT_EQ(run.Wait(), 0) << run.err;
    EXPECT_NE(testsupport::ReadFile(result).find("\"state\": \"done\""), std::string::npos);
    EXPECT_FALSE(testsupport::ReadFile(trace).empty());
}
