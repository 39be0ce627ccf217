/*
 * Checks the log module that StartLog, LogLine, LogFormat and EndLog drive. In this fixture no
 * marker file lies beside the program, so StartLog reads the switch file KELVOR.ini from the
 * program's folder. Only "[Einstellungen] Protokoll=1" turns logging on, and the log is then
 * appended to a file named after the program's stem. The fixture pins the log clock and the
 * program file's time so that every expected timestamp is exact. Its destructor takes the clock
 * back and turns logging off again, so no test writes into the next test's folder.
 */
#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "framework/module_registry.h"
#include "framework/vek_log.h"
#include "framework/warning_line.h"
#include "framework/win1252.h"
#include "tests/framework/support/process_guards.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace framework;
using testsupport::TempDir;

namespace {

// The fixed time that the log clock returns; every expected timestamp below is this moment written
// as day.month.year / hour:minute:second.
const DateTime kMoment{2004, 3, 12, 14, 3, 12};

class LogTest : public ::testing::Test {
protected:
    LogTest() {
        program = dir / "KelvorInstall.exe";
        dir.Write("KelvorInstall.exe", "program");
        SetProgramDate(2003, 11, 5);
        // The lambda reads the member now on each call, so a test can step now.Second between
        // StartLog and EndLog and see the change in the end block.
        SetLogClock([this] { return now; });
    }
    ~LogTest() override {
        SetLogClock({});
        StartLog(off.Path() / "none"); // no switch file: logging off again
    }

    // Sets both the access and the modification time of the program file; the log's start block
    // prints that date after "vom". Noon with tm_isdst = -1 lets mktime choose daylight saving
    // itself, so the local date read back stays the given day.
    void SetProgramDate(int year, int month, int day) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        utimensat(AT_FDCWD, program.c_str(), times, 0);
    }
    void SwitchOn() { dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n"); }
    std::string Log() const { return dir.Read("KelvorInstall.log"); }
    // The block that each StartLog appends, whether or not the file is new; it opens with two
    // empty lines and names the program with its file date.
    std::string StartBlock() const {
        return "\r\n\r\n-----------------------\r\nProtokollstart: 12.03.2004 / 14:03:12\r\n"
               "Anwendung     : " +
               program.string() + " vom 05.11.2003\r\n\r\n";
    }

    TempDir dir, off;
    std::filesystem::path program;
    DateTime now = kMoment;
};

// Four cases: no KELVOR.ini, Protokoll=0, a value that is no number, and a folder in place of the
// file. Each of them must leave logging off and create no log file.
TEST_F(LogTest, SwitchOffTouchesNoFile) {
    for (const char* ini : {"", "[Einstellungen]\r\nProtokoll=0\r\n",
                            "[Einstellungen]\r\nProtokoll=ja\r\n", "directory"}) {
        std::filesystem::remove_all(dir / "KELVOR.ini");
        if (std::string(ini) == "directory")
            std::filesystem::create_directory(dir / "KELVOR.ini");
        else if (*ini)
            dir.Write("KELVOR.ini", ini);
        StartLog(program);
        // While logging is off, LogLine and LogFormat return 0, and LogBegin does not raise the
        // level, which the check of LogLevel() == 1 confirms.
        EXPECT_EQ(LogLine("text", LogBegin), 0);
        EXPECT_EQ(LogFormat("%S %D", {"x"}), 0); // not formatted, so no complaint
        EndLog();
        EXPECT_FALSE(LogEnabled()) << ini;
        EXPECT_FALSE(std::filesystem::exists(dir / "KelvorInstall.log")) << ini;
        EXPECT_EQ(LogLevel(), 1);
    }
}

// The header with its creation stamp is written only when StartLog creates the file; a second
// start on the existing file appends just another start block.
TEST_F(LogTest, HeaderOnlyWhenTheFileIsNew) {
    SwitchOn();
    StartLog(program);
    EXPECT_EQ(LogFileName(), dir / "KelvorInstall.log");
    const std::string header =
        "*************************\r\n* KELVOR Protokolldatei *\r\n"
        "*************************\r\nangelegt am: 12.03.2004 / 14:03:12\r\n";
    EXPECT_EQ(Log(), header + StartBlock());
    // The end block takes its stamp from the clock at EndLog, so its time is one second later than
    // the start's.
    now.Second = 13;
    EndLog();
    const std::string endBlock = "\r\nProtokollende: 12.03.2004 / 14:03:13\r\n"
                                 "-----------------------\r\n";
    EXPECT_EQ(Log(), header + StartBlock() + endBlock);

    now.Second = 12;
    StartLog(program);
    EXPECT_EQ(Log(), header + StartBlock() + endBlock + StartBlock());
}

// When the program file cannot be read, its date is unknown, the text after "Anwendung" stays
// empty and the log is still named after the stem, here missing.log.
TEST_F(LogTest, UnreadableProgramDateLeavesTheApplicationTextEmpty) {
    SwitchOn();
    StartLog(dir / "missing.exe");
    EXPECT_NE(dir.Read("missing.log").find("\r\nAnwendung     : \r\n"), std::string::npos);
}

TEST_F(LogTest, LevelsIndentAndStayWithinBounds) {
    SwitchOn();
    StartLog(program);
    // Deleting the file right after the start makes the next write create it again without a
    // header, so the file then holds only the lines below.
    std::filesystem::remove(dir / "KelvorInstall.log");

    // At level 1 the time is followed by two spaces. A LogEnd at level 1 does not go below it,
    // LogBegin prints at the old level before it goes deeper, and LogEnd moves up before it
    // prints.
    LogLine("\xB7 ... unbalanced", LogEnd); // stays at level 1
    LogLine("\xB7 Outer ...", LogBegin);
    LogLine("inside");
    LogLine("\xB7 ... Outer", LogEnd);
    LogLine("no time", LogPlain, false);
    EXPECT_EQ(Log(), "14:03:12  \xB7 ... unbalanced\r\n"
                     "14:03:12  \xB7 Outer ...\r\n"
                     "14:03:12    inside\r\n"
                     "14:03:12  \xB7 ... Outer\r\n"
                     "  no time\r\n");

    // The level stops at 50; a line without time then gets 2 spaces per level, 100 in all.
    for (int i = 0; i < 60; ++i)
        LogLine("deeper", LogBegin);
    EXPECT_EQ(LogLevel(), 50);
    std::filesystem::remove(dir / "KelvorInstall.log");
    LogLine("deepest", LogPlain, false);
    EXPECT_EQ(Log(), std::string(100, ' ') + "deepest\r\n");
}

// A log file deleted while logging is on comes back with the next line alone, with no header and
// no start block.
TEST_F(LogTest, DeletedFileIsCreatedAgainWithoutHeader) {
    SwitchOn();
    StartLog(program);
    std::filesystem::remove(dir / "KelvorInstall.log");
    LogLine("again");
    EXPECT_EQ(Log(), "14:03:12  again\r\n");
}

TEST_F(LogTest, FormatFillsArguments) {
    SwitchOn();
    StartLog(program);
    std::filesystem::remove(dir / "KelvorInstall.log");
    // %S inserts a string argument unchanged, backslashes included, %D inserts a number and %%
    // gives one percent sign.
    LogFormat("CreateFile(%S) COM%D 100%%", {"\\\\.\\COM3", 3}, LogPlain, false);
    EXPECT_EQ(Log(), "  CreateFile(\\\\.\\COM3) COM3 100%\r\n");
}

// A folder at the log's path makes the start block fail. The error names that path, and later
// LogLine calls still try to write and throw again.
TEST_F(LogTest, FailingWriteRaisesWithTheFileName) {
    SwitchOn();
    std::filesystem::create_directory(dir / "KelvorInstall.log");
    try {
        StartLog(program);
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName, dir / "KelvorInstall.log");
        EXPECT_NE(std::string(e.what()).find("KelvorInstall.log"), std::string::npos);
    }
    EXPECT_THROW(LogLine("x"), EInOutError);
}

// A log write error names the file and gives the system's reason.
TEST_F(LogTest, FailingWriteGivesTheSystemsReason) {
    SwitchOn();
    std::filesystem::create_directory(dir / "KelvorInstall.log");
    try {
        StartLog(program);
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        // The message has the error number and, in brackets, the system's text for it.
        EXPECT_EQ(e.Message, "Fehler (21) beim Schreiben der Datei \"" +
                                 (dir / "KelvorInstall.log").string() + "\" (Is a directory).");
    }
}

// A log that is no regular file is refused at once, never waited on, never replaced.
TEST_F(LogTest, LogThatIsNoRegularFileIsRefused) {
    // The fifo case covers a file that an open for writing could block on; the symlink to
    // /dev/null covers a device.
    testsupport::HangGuard guard;
    SwitchOn();
    const auto log = dir / "KelvorInstall.log";
    for (const char* kind : {"fifo", "device"}) {
        std::filesystem::remove(log);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/null", log);
        try {
            StartLog(program);
            ADD_FAILURE() << kind;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message, "Fehler beim Schreiben der Datei \"" + log.string() +
                                     "\" (keine regul\xE4re Datei).")
                << kind;
        }
    }
    // After the loop the device case is still a symlink, so the refused log was not replaced by a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(log));
}

// KELVOR.ini that cannot be read leaves every switch at its default and says
// so in one line naming it; at the size limit it is still read.
TEST_F(LogTest, SwitchFileThatCannotBeReadGivesTheDefaultsAndOneWarning) {
    // Every case must give logging off and exactly one warning line that names the file and its
    // reason; the reason text is converted with Win1252 just as the warning is.
    testsupport::HangGuard guard;
    std::vector<std::string> warnings;
    InstallWarningLineSink([&](const std::string& line) { warnings.push_back(line); });
    const auto ini = dir / "KELVOR.ini";
    struct Case {
        const char* kind;
        const char* reason;
    };
    const Case cases[] = {{"fifo", "keine reguläre Datei"},
                          {"zero", "keine reguläre Datei"},
                          {"folder", "Is a directory"},
                          {"large", "größer als 1 MiB"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(ini);
        const std::string kind = c.kind;
        if (kind == "fifo")
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else if (kind == "zero")
            std::filesystem::create_symlink("/dev/zero", ini);
        else if (kind == "folder")
            std::filesystem::create_directory(ini);
        else {
            // Writes a valid switch file first and then pads it with zero bytes to one byte over
            // kMaxSettingsFileSize, so only its size makes it unreadable.
            SwitchOn();
            std::filesystem::resize_file(ini, kMaxSettingsFileSize + 1);
        }
        warnings.clear();
        StartLog(program);
        EXPECT_FALSE(LogEnabled()) << kind;
        EXPECT_EQ(warnings, std::vector<std::string>{"Die Datei \"" + ini.string() +
                                                     "\" wird nicht gelesen (" + Win1252(c.reason) +
                                                     "). Es gelten die Voreinstellungen."})
            << kind;
    }
    // The last case left the file one byte over the limit. Shrinking it to exactly
    // kMaxSettingsFileSize turns logging on without a warning, so the limit itself is still
    // allowed.
    EXPECT_EQ(std::filesystem::file_size(ini),
              static_cast<std::uintmax_t>(kMaxSettingsFileSize + 1));
    std::filesystem::resize_file(ini, kMaxSettingsFileSize);
    warnings.clear();
    StartLog(program);
    EXPECT_TRUE(LogEnabled());
    EXPECT_TRUE(warnings.empty());
    InstallWarningLineSink({});
}

// The log module is registered before the other module. The log's start block must come before
// that module's start line, and the module's stop line must come before the log's end block.
TEST_F(LogTest, ModuleWritesItsEndBlockAfterLaterModulesStop) {
    SwitchOn();
    ModuleRegistry registry;
    RegisterLogModule(registry, program);
    registry.Register(
        ModuleSlot::NumberHelpers, [] { LogLine("numbers up"); }, [] { LogLine("numbers down"); });
    registry.StartAll();
    registry.StopAll();
    const std::string log = Log();
    const size_t down = log.find("numbers down");
    const size_t end = log.find("Protokollende");
    ASSERT_NE(down, std::string::npos);
    EXPECT_LT(log.find("Protokollstart"), log.find("numbers up"));
    EXPECT_LT(down, end);
}

} // namespace
