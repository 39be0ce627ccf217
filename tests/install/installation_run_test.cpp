/*
 * Runs tInstallationRun end to end against a simulated device from testsupport::DeviceLink, whose
 * record of commands, header and files most tests check afterwards. SetUp writes a folder of five
 * files. RunWith drops the previous run and link, builds a new link at the protocol's baud rate,
 * lets the test adjust it, and passes Run a callback that connects the line. Dialogs are scripted,
 * so numbered texts appear as T and their number and preset answers stand in for the user. A
 * copy-window factory lets tests record progress or press Cancel, and every test ends by checking
 * that the device saw no protocol violation.
 */
#include "install/installation_run.h"

#include "devicelink/copy_progress.h"
#include "framework/date_time.h"
#include "framework/dev_exception.h"
#include "framework/tvobject_codepage.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

using namespace install;
using devicelink::DeviceScenario;
using Bytes = std::vector<uint8_t>;

namespace {

// Byte i is the low byte of i * 7 + seed, so files with different seeds differ and data delivered
// out of order or cut short shows in a comparison.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + static_cast<size_t>(seed));
    return bytes;
}

// 60 columns of description, 8 of directory, then MAIN.EXE and CRLF: 68 + 8 + 2 = 78 bytes, the
// size INSTALL.MEN has in these tests.
std::string MenLine() {
    std::string line = "Testsoftware";
    line.resize(60, ' ');
    line += "TEST";
    line.resize(68, ' ');
    return line + "MAIN.EXE\r\n";
}

// What a copy window was told, one line per call that moves or names something.
using ProgressLog = std::vector<std::string>;

// A copy window that records its calls and whose Cancel button is pressed
// once the overall count passes a mark: the click arrives as a message while
// the next block waits.
struct CancellingCopyWindow : devicelink::tCopyProgress {
    // The overall byte count at which Cancel is clicked; RunWith passes INT32_MAX when no cancel
    // is wanted.
    int32_t cancelAt;
    ProgressLog* log;
    // Keeps a second click from being posted while the count stays past the mark.
    bool clicked = false;
    CancellingCopyWindow(int32_t at, ProgressLog* progressLog) : cancelAt(at), log(progressLog) {}
    void SetSource(const std::string& path) override {
        log->push_back("source " + path);
        tCopyProgress::SetSource(path);
    }
    void SetTarget(const std::string& name) override {
        log->push_back("target " + name);
        tCopyProgress::SetTarget(name);
    }
    bool Advance(int32_t bytes, bool pump) override {
        log->push_back("advance " + std::to_string(bytes));
        // The base class advances first, so OverallDone already includes this block when compared
        // with the mark.
        const bool goOn = tCopyProgress::Advance(bytes, pump);
        if (OverallDone >= cancelAt && !clicked) {
            clicked = true;
            // Posted, not called: the click reaches cancelBtnClick only when the pump runs again,
            // which is while the run waits on its next block.
            framework::Pump().Post([this] { cancelBtnClick(); });
        }
        return goOn;
    }
    bool AdvanceOverall(int32_t bytes, bool pump) override {
        log->push_back("overall " + std::to_string(bytes));
        return tCopyProgress::AdvanceOverall(bytes, pump);
    }
};

class InstallationRunTest : public testing::Test {
protected:
    void SetUp() override {
        framework::SetStringConversion(0);
        // In search order: EMPTY.DAT, INSTALL.MEN, MAIN.EXE, TWO.BIN, ZZ.BIN; listed by size.
        folder.Write("INSTALL.MEN", MenLine());
        // With INSTALL.MEN at 78 bytes the size order is EMPTY.DAT 0, INSTALL.MEN 78, ZZ.BIN 300,
        // TWO.BIN 4096 and MAIN.EXE 5000, and the file indexes and totals in the tests follow it.
        folder.Write("EMPTY.DAT", "");
        folder.Write("MAIN.EXE", Pattern(5000, 1));
        folder.Write("TWO.BIN", Pattern(4096, 2)); // 2 x 2048: two full blocks in the old protocol
        folder.Write("ZZ.BIN", Pattern(300, 3));
    }
    // Only the current link is checked here, so code that replaces link must call
    // ExpectNoViolations before doing so.
    void TearDown() override { ExpectNoViolations(); }

    // The device saw nothing against the protocol.
    void ExpectNoViolations() {
        if (!link)
            return;
        for (const std::string& violation : link->UnexpectedViolations())
            ADD_FAILURE() << violation;
    }

    // Runs an installation against a device with the scenario; the line is
    // connected as the connection dialog would do it. prepare sees the link first.
    bool RunWith(DeviceScenario scenario, bool oldProtocol, int32_t cancelAt = -1,
                 const std::function<void(testsupport::DeviceLink&)>& prepare = nullptr) {
        // Violations of the previous link are reported before it is destroyed, since TearDown only
        // sees the last one.
        ExpectNoViolations();
        // The run is dropped before the link whose port it was given.
        run.reset();
        link.reset(); // its pump goes first, so the next one is installed cleanly
        progress.clear();
        // 19200 baud for the old protocol, 57600 for the new one.
        link = std::make_unique<testsupport::DeviceLink>(scenario, oldProtocol ? 19200 : 57600);
        // Setting TRACE_BLOCKS in the environment prints each block's direction, length, result,
        // tick span and first byte to stderr.
        if (getenv("TRACE_BLOCKS"))
            link->port.SetBlockTrace([](const devicelink::BlockRecord& r) {
                fprintf(stderr, "%s len=%u result=%d ticks=%u..%u first=%02x\n",
                        r.direction == devicelink::BlockRecord::Sent ? "sent" : "recv", r.length,
                        r.result, r.startTick, r.endTick, r.data.empty() ? 0 : r.data[0]);
            });
        if (prepare)
            prepare(*link);
        // Each copy window the run asks for is a CancellingCopyWindow logging into progress; a
        // negative cancelAt becomes INT32_MAX, a mark never reached.
        run = std::make_unique<tInstallationRun>(link->port, [this, cancelAt] {
            return std::make_unique<CancellingCopyWindow>(cancelAt < 0 ? INT32_MAX : cancelAt,
                                                          &progress);
        });
        run->OldProtocol = oldProtocol;
        // The callback connects as the dialog would: the old protocol needs only ConnectOld, while
        // ConnectNew must return 0 before ExtendedProtocol is switched on.
        return run->Run(folder.Path(), description, [&] {
            if (oldProtocol)
                link->ConnectOld();
            else {
                ASSERT_EQ(link->ConnectNew(0x301), 0);
                link->port.ExtendedProtocol = true;
            }
        });
    }

    const devicelink::DeviceRecord& Record() const { return link->Record(); }

    testsupport::NumberedTexts texts;
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempDir folder;
    InstallDescription description;
    std::unique_ptr<testsupport::DeviceLink> link;
    std::unique_ptr<tInstallationRun> run;
    ProgressLog progress;
};

} // namespace

// Old protocol: all five files arrive in size order, 78 + 300 + 4096 + 5000 = 9474 bytes in all.
// The end command is the last command, and the port is closed afterwards.
TEST_F(InstallationRunTest, OldProtocolDeliversEveryFileAndEnds) {
    DeviceScenario scenario;
    scenario.Family = devicelink::DeviceFamily::Periblock;
    ASSERT_TRUE(RunWith(scenario, true));
    EXPECT_EQ(run->LastResult, kRunMarked);
    EXPECT_EQ(dialogs.LastMessage().Text, "T710");
    EXPECT_FALSE(link->port.Active());
    EXPECT_FALSE(link->port.Open());
    const auto& record = Record();
    EXPECT_EQ(record.Description, "Testsoftware");
    EXPECT_EQ(record.Directory, "TEST");
    EXPECT_EQ(record.MainFile, "MAIN.EXE");
    EXPECT_EQ(record.FileCount, 5);
    EXPECT_EQ(record.TotalBytes, 5000 + 4096 + 300 + static_cast<int32_t>(MenLine().size()));
    ASSERT_EQ(record.Files.size(), 5u);
    EXPECT_EQ(record.Files[0].Name, "EMPTY.DAT");
    EXPECT_EQ(record.Files[0].Size, 0);
    EXPECT_EQ(record.Files[3].Name, "TWO.BIN");
    EXPECT_EQ(std::string(record.Files[3].Data.begin(), record.Files[3].Data.end()),
              Pattern(4096, 2));
    EXPECT_EQ(record.Files[4].Name, "MAIN.EXE");
    EXPECT_EQ(record.Commands.back(), devicelink::kCmdInstallationComplete);
}

TEST_F(InstallationRunTest, NewProtocolSendsOnlyTheWantedFiles) {
    DeviceScenario scenario;
    // Indexes count in size order, so the device declines INSTALL.MEN and TWO.BIN.
    scenario.SkippedFiles = {1, 3};
    ASSERT_TRUE(RunWith(scenario, false));
    EXPECT_EQ(run->LastResult, kRunMarked);
    EXPECT_EQ(link->port.BlockSize, 4000);
    const auto& record = Record();
    // 88 fixed bytes plus 21 per file: 88 + 105 = 193.
    EXPECT_EQ(record.Header.size(), 88u + 21 * 5);
    ASSERT_EQ(record.Files.size(), 3u);
    EXPECT_EQ(record.Files[0].Name, "EMPTY.DAT");
    EXPECT_EQ(record.Files[1].Name, "ZZ.BIN");
    EXPECT_EQ(record.Files[2].Name, "MAIN.EXE");
    EXPECT_EQ(std::string(record.Files[2].Data.begin(), record.Files[2].Data.end()),
              Pattern(5000, 1));
    // No end command in the new protocol.
    EXPECT_EQ(record.Commands,
              (std::vector<uint16_t>{devicelink::kCmdIdentify, devicelink::kCmdInstallation}));
    // A file the device does not want advances the copy window as a whole
    // file's bytes: INSTALL.MEN (78 bytes) before ZZ.BIN, TWO.BIN before MAIN.EXE.
    EXPECT_EQ(
        progress,
        (ProgressLog{"source " + (folder / "EMPTY.DAT").string(), "target EMPTY.DAT", "advance 78",
                     "source " + (folder / "ZZ.BIN").string(), "target ZZ.BIN", "advance 300",
                     "advance 4096", "source " + (folder / "MAIN.EXE").string(), "target MAIN.EXE",
                     "advance 4000", "advance 1000"}));
}

// In both protocols a refusal ends after the identify and installation commands, with no file
// sent.
TEST_F(InstallationRunTest, RefusalSendsNothingMore) {
    for (bool old : {true, false}) {
        DeviceScenario scenario;
        scenario.Refuse = true;
        ASSERT_TRUE(RunWith(scenario, old));
        EXPECT_EQ(run->LastResult, kRunRefused);
        EXPECT_EQ(dialogs.LastMessage().Text, "T709");
        EXPECT_TRUE(Record().Files.empty());
        EXPECT_EQ(Record().Commands,
                  (std::vector<uint16_t>{devicelink::kCmdIdentify, devicelink::kCmdInstallation}));
    }
}

// The device stays undecided for 25 seconds. The question is asked twice and answered Yes both
// times, and the third message is the final one.
TEST_F(InstallationRunTest, BusyDeviceIsAskedAboutEveryTenSeconds) {
    DeviceScenario scenario;
    scenario.BusySeconds = 25;
    dialogs.Answer(framework::mrYes).Answer(framework::mrYes);
    ASSERT_TRUE(RunWith(scenario, false));
    EXPECT_EQ(run->LastResult, kRunMarked);
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "T713\nT714");
    EXPECT_EQ(messages[0].Buttons, (std::vector<std::string>{"Ja", "Nein"}));
}

// The second question is answered No, so the run ends before the device decides and nothing is
// sent.
TEST_F(InstallationRunTest, NotWaitingForTheDecisionEndsWithResultZero) {
    DeviceScenario scenario;
    scenario.BusySeconds = 25;
    dialogs.Answer(framework::mrYes).Answer(framework::mrNo);
    const uint64_t start = 1000000;
    ASSERT_TRUE(RunWith(scenario, true));
    EXPECT_EQ(run->LastResult, kRunNotWaited);
    EXPECT_EQ(dialogs.LastMessage().Text,
              "T711\n\r\n\rWarten auf die Entscheidung des Ger\xE4ts abgebrochen");
    EXPECT_TRUE(Record().Files.empty());
    EXPECT_GT(link->pump.NowMs() - start, 20'000u);
    EXPECT_LT(link->pump.NowMs() - start, 27'000u); // the probe takes two seconds
}

TEST_F(InstallationRunTest, ChecksumFailureInTheSecondFileStopsTheRun) {
    // By size: EMPTY.DAT (no data block), INSTALL.MEN (the first data block), ZZ.BIN.
    DeviceScenario scenario;
    scenario.Family = devicelink::DeviceFamily::Periblock;
    // Data block 1 is the second data block; EMPTY.DAT sends none, so the failing block is
    // INSTALL.MEN's only one.
    scenario.BadChecksumAtDataBlock = 1;
    ASSERT_TRUE(RunWith(scenario, true));
    EXPECT_EQ(run->LastResult, kRunMarked | kRunFileFailed);
    EXPECT_EQ(run->LastResult, 32772);
    EXPECT_EQ(dialogs.LastMessage().Text,
              "T711\n\r\n\rFehler beim Senden eines Blocks (Fehler: 1005)");
    ASSERT_EQ(Record().Files.size(), 2u);
    EXPECT_EQ(Record().Files[1].Name, "INSTALL.MEN");
    EXPECT_FALSE(Record().Files[1].Confirmed);
    // The end command is still sent after the failed file.
    EXPECT_EQ(Record().Commands.back(), devicelink::kCmdInstallationComplete);
}

TEST_F(InstallationRunTest, CancelEndsTheBlockInProgress) {
    // The sizes before MAIN.EXE sum to 0 + 78 + 300 + 4096 = 4474. The mark of 4479 is therefore
    // passed by MAIN.EXE's first block in either protocol, and the posted click lands while its
    // second block is under way.
    for (bool old : {true, false}) {
        // What the device receives on its line, from the PC.
        Bytes line;
        // Records every byte arriving at the device end and passes it on unchanged.
        auto tap = [&line](testsupport::DeviceLink& l) {
            l.modem.SetLineFilter(devicelink::VirtualNullModem::Near,
                                  [&line](uint64_t, uint8_t byte) -> std::optional<uint8_t> {
                                      line.push_back(byte);
                                      return byte;
                                  });
        };
        // MAIN.EXE's first block passes the mark; its second block is cancelled.
        ASSERT_TRUE(RunWith({}, old, 4479, tap));
        // Only the block in progress is lost: TWO.BIN is confirmed, while MAIN.EXE is recorded but
        // short and unconfirmed.
        EXPECT_TRUE(run->Cancelled) << old;
        EXPECT_TRUE(link->port.Aborted);
        EXPECT_EQ(dialogs.LastMessage().Text, "T707");
        ASSERT_EQ(Record().Files.size(), 5u);
        EXPECT_TRUE(Record().Files[3].Confirmed);
        EXPECT_FALSE(Record().Files[4].Confirmed);
        EXPECT_LT(Record().Files[4].Data.size(), 5000u);
        // The old end command is still sent, and ends with the cancel code too:
        // the device receives the whole command and the PC's "BK" as the last bytes.
        EXPECT_EQ(std::count(Record().Commands.begin(), Record().Commands.end(),
                             devicelink::kCmdInstallationComplete),
                  0);
        const Bytes endCommand = {11,  0,   8,   'K',  'o',  'm', 'm', 'a',
                                  'n', 'd', 'o', 0xFA, 0x13, 'B', 'K'};
        ASSERT_GE(line.size(), endCommand.size());
        EXPECT_EQ(Bytes(line.end() - static_cast<ptrdiff_t>(endCommand.size()), line.end()) ==
                      endCommand,
                  old);
    }
}

TEST_F(InstallationRunTest, FolderThatLostItsDescriptionIsNotInstalled) {
    // ReadInstallMen fills description first, then INSTALL.MEN is removed, so Run, reading the
    // folder again, stops before the connect callback.
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    std::filesystem::remove(folder / "INSTALL.MEN");
    bool connected = false;
    link = std::make_unique<testsupport::DeviceLink>();
    link->port.ExtendedProtocol = true;
    // A stale error and the extended flag are set beforehand to show that Run clears both even
    // when it stops early.
    link->port.LastError = "von vorher";
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    EXPECT_FALSE(run->Run(folder.Path(), description, [&] { connected = true; }));
    EXPECT_FALSE(connected);
    // No read error: only the message that there is nothing to install.
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.LastMessage().Text, "T712");
    EXPECT_EQ(description.totals.fileCount, 0);
    EXPECT_FALSE(link->port.ExtendedProtocol);
    EXPECT_EQ(link->port.LastError, "");
}

TEST_F(InstallationRunTest, NewProtocolRefusesMoreThan256FilesBeforeConnecting) {
    // With the five files of the folder: 257.
    for (int i = 0; i < 252; ++i)
        folder.Write("F" + std::to_string(i), "x");
    // 252 extra files plus the five from SetUp make 257, one over the limit, and the count is
    // checked before the connect callback would run.
    bool connected = false;
    link = std::make_unique<testsupport::DeviceLink>();
    link->port.ExtendedProtocol = true;
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    run->OldProtocol = false;
    EXPECT_FALSE(run->Run(folder.Path(), description, [&] { connected = true; }));
    EXPECT_FALSE(connected);
    EXPECT_FALSE(link->port.ExtendedProtocol);
    EXPECT_EQ(dialogs.LastMessage().Text,
              "Der Ordner enth\xE4lt 257 Dateien; das neue Protokoll \xFC"
              "bertr\xE4gt h\xF6"
              "chstens 256.");
    // Called directly, the transfer refuses too instead of overrunning the header.
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    EXPECT_THROW(run->TransferFiles(description), framework::EDevException);
    EXPECT_TRUE(link->Record().Commands.empty());
}

// Description at 0 in 60 bytes, directory at 60 in 8, main file at 68 in 12, block size 4000 =
// 0x0FA0 little-endian at 80, total bytes at 82 in 4 and file count at 86 in 2. Then come 21 bytes
// per file: size, DOS time, a 12-byte name and one 0. Two files give 88 + 42 = 130.
TEST_F(InstallationRunTest, HeaderLayout) {
    description.info = {"Beschreibung", "VERZ", "MAIN.EXE"};
    description.totals = {30, 2};
    description.files = {{"A.BIN", 10, 0x11223344, {}}, {"LONGFILENAME.BIN", 20, 7, {}}};
    const auto header = BuildInstallHeader(description);
    ASSERT_EQ(header.size(), 130u);
    EXPECT_EQ(header[12], 0);    // description 0-terminated
    EXPECT_EQ(header[80], 0xA0); // 4000
    EXPECT_EQ(header[81], 0x0F);
    EXPECT_EQ(header[82], 30);
    EXPECT_EQ(header[86], 2);
    EXPECT_EQ(header[88], 10);
    EXPECT_EQ(header[92], 0x44);
    EXPECT_EQ(header[95], 0x11);
    EXPECT_EQ(std::string(header.begin() + 96, header.begin() + 101), "A.BIN");
    // The second entry's name starts at 88 + 21 + 8 = 117 and keeps only twelve characters.
    EXPECT_EQ(std::string(header.begin() + 88 + 21 + 8, header.begin() + 88 + 21 + 20),
              "LONGFILENAME");
    EXPECT_EQ(header[129], 0);
}

TEST_F(InstallationRunTest, LinkDroppingWhileTheDeviceDecidesEndsWithSix) {
    DeviceScenario scenario;
    scenario.BusySeconds = 25;
    link = std::make_unique<testsupport::DeviceLink>(scenario, 57600);
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    run->OldProtocol = false;
    // The device is unplugged three seconds into its decision.
    link->pump.PostAt(link->pump.NowMs() + 3000, [this] { link->deviceEnd->SetDTR(false); });
    ASSERT_TRUE(run->Run(folder.Path(), description, [&] {
        ASSERT_EQ(link->ConnectNew(0x301), 0);
        link->port.ExtendedProtocol = true;
    }));
    EXPECT_EQ(run->LastResult, kRunLinkLost);
    EXPECT_EQ(dialogs.LastMessage().Text, "T711\n\r\n\rVerbindung beim Warten auf die Entscheidung "
                                          "des Ger\xE4ts unterbrochen (Fehler: 6)");
    EXPECT_TRUE(Record().Files.empty());
}

TEST_F(InstallationRunTest, CodeLeftFromAConfirmationStopsTheRunUnlessTheDeviceConfirmsFirst) {
    struct Case {
        bool extended;
        int32_t result;
        long confirmedFiles;
    };
    // Each copy window starts with kReceiveTimeout already in Result. With version 0x301 and
    // ExtendedProtocol set, the device confirms first and all five files are confirmed. With
    // 0x300, the leftover code fails the run and no file is confirmed.
    for (const Case c : {Case{true, kRunMarked, 5}, Case{false, kRunMarked | kRunFileFailed, 0}}) {
        DeviceScenario scenario;
        scenario.AnswerVersion = c.extended ? 0x301 : 0x300;
        run.reset();
        link.reset();
        link = std::make_unique<testsupport::DeviceLink>(scenario, 57600);
        // As a confirmation that timed out, with "Nein" to receiving it again, leaves it.
        run = std::make_unique<tInstallationRun>(link->port, [] {
            auto window = std::make_unique<devicelink::tCopyProgress>();
            window->Result = devicelink::kReceiveTimeout;
            return window;
        });
        run->OldProtocol = false;
        ASSERT_TRUE(run->Run(folder.Path(), description, [&] {
            ASSERT_EQ(link->ConnectNew(scenario.AnswerVersion), 0);
            link->port.ExtendedProtocol = c.extended;
        }));
        EXPECT_EQ(run->LastResult, c.result) << c.extended;
        EXPECT_EQ(std::count_if(Record().Files.begin(), Record().Files.end(),
                                [](const auto& file) { return file.Confirmed; }),
                  c.confirmedFiles)
            << c.extended;
        // Checked per case, because the next iteration replaces link without going through
        // RunWith.
        ExpectNoViolations();
    }
}

namespace {

Bytes Chars(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

// Takes a by value and appends b, so chains such as Chars(...) + Zeros(4) build the expected
// header from left to right.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets a file's modification time to the given epoch seconds, converting through the system clock.
void SetModified(const std::filesystem::path& file, std::time_t seconds) {
    std::filesystem::last_write_time(
        file,
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{seconds}}));
}

} // namespace

TEST_F(InstallationRunTest, HeaderAsTheDeviceReceivesItByteForByte) {
    setenv("TZ", "UTC", 1);
    tzset();
    // 10.03.2004 14:03:12: date 0x306A, time 0x7066, least significant byte first.
    const Bytes time = {0x66, 0x70, 0x6A, 0x30};
    struct Case {
        std::string menLine;
        std::vector<std::pair<std::string, std::string>> files; // name, bytes
        Bytes header;
    };
    const std::string fullDescription =
        "Beschreibung mit genau sechzig Zeichen, bis an den Rand ...!";
    // 60 + 8 + 12 columns with no padding, plus CRLF: 82 bytes.
    const std::string fullLine = fullDescription + "VERZEICHMAINPROG.EXE\r\n";
    const std::vector<Case> cases = {
        // Short fields: each ends with a 0; the file names' fields too.
        {MenLine(),
         {{"MAIN.EXE", "12345"}},
         Chars("Testsoftware") + Zeros(48) + Chars("TEST") + Zeros(4) + Chars("MAIN.EXE") +
             Zeros(4) + Bytes{0xA0, 0x0F} + Bytes{83, 0, 0, 0} + Bytes{2, 0} +
             // MAIN.EXE (5 bytes), then INSTALL.MEN (78 bytes)
             Bytes{5, 0, 0, 0} + time + Chars("MAIN.EXE") + Zeros(4) + Bytes{0} +
             Bytes{78, 0, 0, 0} + time + Chars("INSTALL.MEN") + Zeros(1) + Bytes{0}},
        // Full fields without a 0; a long file name cut to 12 characters.
        {fullLine,
         {{"MAINPROG.EXE", std::string(300, 'p')}, {"LANGERNAME.DATEN", std::string(70000, 'l')}},
         Chars(fullDescription) + Chars("VERZEICH") + Chars("MAINPROG.EXE") + Bytes{0xA0, 0x0F} +
             Bytes{0xEE, 0x12, 0x01, 0x00} + Bytes{3, 0} + // 82 + 300 + 70000 = 70382
             Bytes{82, 0, 0, 0} + time + Chars("INSTALL.MEN") + Zeros(1) + Bytes{0} +
             Bytes{0x2C, 0x01, 0, 0} + time + Chars("MAINPROG.EXE") + Bytes{0} +
             Bytes{0x70, 0x11, 0x01, 0} + time + Chars("LANGERNAME.D") + Bytes{0}},
    };
    // The description must be exactly 60 characters for the second case to fill its field without
    // a terminating 0.
    ASSERT_EQ(fullDescription.size(), 60u);
    for (const Case& c : cases) {
        testsupport::TempDir other;
        other.Write("INSTALL.MEN", c.menLine);
        for (const auto& [name, bytes] : c.files)
            other.Write(name, bytes);
        // Every file gets the same modification time, so each header entry carries the same four
        // time bytes.
        for (const auto& entry : std::filesystem::directory_iterator(other.Path()))
            SetModified(entry.path(), 1'078'927'392);
        // Violations of the previous case's link are reported before it is replaced.
        ExpectNoViolations();
        run.reset();
        link.reset();
        link = std::make_unique<testsupport::DeviceLink>(DeviceScenario{}, 57600);
        run = std::make_unique<tInstallationRun>(
            link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
        run->OldProtocol = false;
        ASSERT_TRUE(run->Run(other.Path(), description, [&] {
            ASSERT_EQ(link->ConnectNew(0x301), 0);
            link->port.ExtendedProtocol = true;
        }));
        EXPECT_EQ(run->LastResult, kRunMarked) << dialogs.LastMessage().Text;
        ASSERT_EQ(Record().Header.size(), c.header.size());
        for (size_t i = 0; i < c.header.size(); ++i)
            EXPECT_EQ(Record().Header[i], c.header[i]) << "offset " << i;
    }
}

TEST_F(InstallationRunTest, FileDatesTheFormatCannotHoldGoOutAsTheCurrentTime) {
    // 01.06.1975 and 01.01.2108.
    SetModified(folder / "ZZ.BIN", 170'856'000);
    SetModified(folder / "TWO.BIN", 4'354'819'200);
    for (bool old : {true, false}) {
        const uint32_t before = *framework::PackDosDateTime(std::time(nullptr));
        DeviceScenario scenario;
        scenario.Family =
            old ? devicelink::DeviceFamily::Periblock : devicelink::DeviceFamily::Vestrano;
        ASSERT_TRUE(RunWith(scenario, old));
        const uint32_t after = *framework::PackDosDateTime(std::time(nullptr));
        EXPECT_EQ(run->LastResult, kRunMarked);
        ASSERT_EQ(Record().Files.size(), 5u);
        for (size_t i : {size_t{2}, size_t{3}}) { // ZZ.BIN and TWO.BIN, listed by size
            EXPECT_GE(Record().Files[i].DosTime, before) << old << Record().Files[i].Name;
            EXPECT_LE(Record().Files[i].DosTime, after) << old << Record().Files[i].Name;
        }
    }
}

// Every failing step names itself in LastError, and the outcome shows it.
TEST_F(InstallationRunTest, EveryFailingStepSetsLastError) {
    struct Case {
        const char* what;
        bool old;
        DeviceScenario scenario;
        int32_t result;
        std::string lastError;
    };
    // Blocks counted from the installation on: the probe's identification
    // (5000 and the answer) comes first.
    auto silentAfter = [](int blocks, devicelink::DeviceFamily family) {
        DeviceScenario scenario;
        scenario.Family = family;
        scenario.SilentAfterBlocks = testsupport::kProbeBlocks + blocks;
        return scenario;
    };
    auto noConfirmation = [](int index) {
        DeviceScenario scenario;
        scenario.NoConfirmations = {index};
        return scenario;
    };
    DeviceScenario badWord;
    badWord.Family = devicelink::DeviceFamily::Periblock;
    // A success word of -3 shows as 65533 in the message, its unsigned 16-bit form.
    badWord.SuccessWord = -3;
    const auto periblock = devicelink::DeviceFamily::Periblock;
    const auto vestrano = devicelink::DeviceFamily::Vestrano;
    // New protocol, not counting the probe's two: three of the handshake, then
    // 5112, its confirmation, the header, the decision, the file wishes.
    const std::vector<Case> cases = {
        {"old: 5112", true, silentAfter(0, periblock), 1002,
         "Fehler beim Senden des Installationskommandos (Fehler: 1002)"},
        {"old: description", true, silentAfter(1, periblock), 1002,
         "Fehler beim Senden der Beschreibung (Fehler: 1002)"},
        {"old: directory", true, silentAfter(2, periblock), 1002,
         "Fehler beim Senden des Verzeichnisses (Fehler: 1002)"},
        {"old: main file", true, silentAfter(3, periblock), 1002,
         "Fehler beim Senden des Hauptdateinamens (Fehler: 1002)"},
        {"old: totals", true, silentAfter(4, periblock), 1002,
         "Fehler beim Senden der Gesamtgr\xF6\xDF"
         "e (Fehler: 1002)"},
        {"old: decision", true, silentAfter(5, periblock), 1006,
         "Fehler beim Warten auf die Entscheidung des Ger\xE4ts (Fehler: 1006)"},
        {"old: bad success word", true, badWord, kRunMarked | kRunFileFailed,
         "Fehlerhafte Erfolgsmeldung des Ger\xE4ts (Fehler: 65533)"},
        {"new: 5112", false, silentAfter(3, vestrano), 1002,
         "Fehler beim Senden des Installationskommandos (Fehler: 1002)"},
        {"new: its confirmation missing", false, silentAfter(4, vestrano), 2,
         "Fehler beim Empfangen der Best\xE4tigung (Fehler: 1002)"},
        {"new: its confirmation NO", false, noConfirmation(0), 20,
         "Fehler beim Empfangen der Best\xE4tigung (Fehler: 20)"},
        {"new: header", false, silentAfter(5, vestrano), 1002,
         "Fehler beim Senden des Installationskopfes (Fehler: 1002)"},
        {"new: decision", false, silentAfter(6, vestrano), 1002,
         "Fehler beim Warten auf die Entscheidung des Ger\xE4ts (Fehler: 1002)"},
        {"new: file wishes", false, silentAfter(7, vestrano), 1002,
         "Fehler beim Empfangen der Dateiauswahl (Fehler: 1002)"},
        {"new: a file's confirmation NO", false, noConfirmation(1), kRunMarked | kRunFileFailed,
         "Fehler beim Empfangen der Best\xE4tigung (Fehler: 20)"},
    };
    for (const Case& c : cases) {
        // LastError is preset each time, so the failing step must overwrite it, and the last
        // dialog must repeat it after the T711 prefix.
        ASSERT_TRUE(RunWith(c.scenario, c.old, -1, [](testsupport::DeviceLink& l) {
            l.port.LastError = "von vorher";
        })) << c.what;
        EXPECT_EQ(run->LastResult, c.result) << c.what;
        EXPECT_EQ(link->port.LastError, c.lastError) << c.what;
        EXPECT_EQ(dialogs.LastMessage().Text, "T711\n\r\n\r" + c.lastError) << c.what;
    }
}

TEST_F(InstallationRunTest, ARunWithoutFailureLeavesNoLastError) {
    for (bool refused : {false, true}) {
        DeviceScenario scenario;
        scenario.Refuse = refused;
        // LastError is preset here too; a marked run and a refusal must both clear it and leave
        // ExtendedProtocol off.
        ASSERT_TRUE(RunWith(scenario, false, -1,
                            [](testsupport::DeviceLink& l) { l.port.LastError = "von vorher"; }));
        EXPECT_EQ(run->LastResult, refused ? kRunRefused : kRunMarked);
        EXPECT_EQ(link->port.LastError, "");
        EXPECT_FALSE(link->port.ExtendedProtocol);
    }
}

// The device falls silent before confirming the last file: every time-out is
// asked about, "Ja" receives again, "Nein" gives the file up and fails the run.
TEST_F(InstallationRunTest, GivenUpConfirmationOfTheLastFileFailsTheRun) {
    // New protocol blocks: 3 handshake, the probe's 2, 5112, confirmation,
    // header, decision, wishes (10); per file a confirmation, its data blocks,
    // its confirmation: EMPTY.DAT 2, INSTALL.MEN 3, ZZ.BIN 3, TWO.BIN 4, then
    // MAIN.EXE's confirmation and two data blocks: the 25th block. Its file
    // confirmation never comes.
    DeviceScenario scenario;
    scenario.SilentAfterBlocks = 25;
    // Yes to the first time-out, No to the second.
    dialogs.Answer(framework::mrYes).Answer(framework::mrNo);
    std::vector<devicelink::BlockRecord> blocks;
    ASSERT_TRUE(RunWith(scenario, false, -1, [&blocks](testsupport::DeviceLink& l) {
        l.port.SetBlockTrace([&blocks](const devicelink::BlockRecord& r) { blocks.push_back(r); });
    }));
    EXPECT_EQ(run->LastResult, kRunMarked | kRunFileFailed);
    EXPECT_FALSE(run->Cancelled);
    ASSERT_EQ(Record().Files.size(), 5u);
    EXPECT_EQ(Record().Files[4].Data.size(), 5000u);
    EXPECT_FALSE(Record().Files[4].Confirmed);
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "T715\r\nT716");
    EXPECT_EQ(messages[1].Text, "T715\r\nT716");
    EXPECT_EQ(messages[2].Text,
              "T711\n\r\n\rFehler beim Empfangen der Erfolgsmeldung (Fehler: 1002)");
    // Two receives of the confirmation, each ended by its time-out of ten seconds.
    ASSERT_GE(blocks.size(), 2u);
    // The last two blocks are the two receives of the confirmation, each lasting about 10,000 ms
    // at 55 ms per tick, and the block before them is a send.
    for (auto it = blocks.end() - 2; it != blocks.end(); ++it) {
        EXPECT_EQ(it->direction, devicelink::BlockRecord::Received);
        EXPECT_EQ(it->result, devicelink::kReceiveTimeout);
        EXPECT_NEAR((it->endTick - it->startTick) * 55.0, 10'000.0, 200.0);
    }
    EXPECT_EQ(blocks[blocks.size() - 3].direction, devicelink::BlockRecord::Sent);
}

TEST_F(InstallationRunTest, OutputTimeOutAtAFileConfirmationIsAskedAboutToo) {
    // After MAIN.EXE's last data block (the only one of 1000 bytes) the PC's
    // output stops, so its checksum bytes for the confirmation cannot leave.
    std::vector<devicelink::BlockRecord> blocks;
    dialogs.Answer(framework::mrNo);
    ASSERT_TRUE(RunWith({}, false, -1, [&blocks](testsupport::DeviceLink& l) {
        l.port.SetBlockTrace([&blocks, &l](const devicelink::BlockRecord& r) {
            blocks.push_back(r);
            // Once the 1000-byte block, MAIN.EXE's 5000 - 4000 remainder, has been sent, the PC's
            // output is held.
            if (r.direction == devicelink::BlockRecord::Sent && r.length == 1000)
                l.modem.HoldOutput(devicelink::VirtualNullModem::Near, true);
        });
    }));
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back().direction, devicelink::BlockRecord::Received);
    // The confirmation's receive ends with kOutputTimeout, and that too is asked about once; the
    // No answer fails the run.
    EXPECT_EQ(blocks.back().result, devicelink::kOutputTimeout);
    EXPECT_EQ(run->LastResult, kRunMarked | kRunFileFailed);
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "T715\r\nT716");
    EXPECT_EQ(messages[1].Text,
              "T711\n\r\n\rFehler beim Empfangen der Erfolgsmeldung (Fehler: 1003)");
}

TEST_F(InstallationRunTest, CancelBetweenBlocksDoesNotWaitForTheConfirmation) {
    // The Cancel click is taken while the copy window repaints, between two
    // blocks of MAIN.EXE: its data stop, and no confirmation is awaited.
    struct DirectCancel : devicelink::tCopyProgress {
        bool Advance(int32_t bytes, bool pump) override {
            // The first Advance for MAIN.EXE, with none of its bytes counted yet, clicks Cancel
            // directly rather than through the pump.
            if (FileSize == 5000 && FileDone == 0)
                cancelBtnClick();
            return tCopyProgress::Advance(bytes, pump);
        }
    };
    link = std::make_unique<testsupport::DeviceLink>(DeviceScenario{}, 57600);
    run = std::make_unique<tInstallationRun>(link->port,
                                             [] { return std::make_unique<DirectCancel>(); });
    run->OldProtocol = false;
    const uint64_t start = link->pump.NowMs();
    ASSERT_TRUE(run->Run(folder.Path(), description, [&] {
        ASSERT_EQ(link->ConnectNew(0x301), 0);
        link->port.ExtendedProtocol = true;
    }));
    EXPECT_TRUE(run->Cancelled);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.LastMessage().Text, "T707");
    // Under five simulated seconds, so no ten-second wait for a confirmation took place.
    EXPECT_LT(link->pump.NowMs() - start, 5000u);
    ASSERT_EQ(Record().Files.size(), 5u);
    // Only MAIN.EXE's first 4000-byte block reached the device.
    EXPECT_EQ(Record().Files[4].Data.size(), 4000u);
}

TEST_F(InstallationRunTest, NewProtocolCarriesExactly256Files) {
    // With the five files of the folder: 256.
    for (int i = 0; i < 251; ++i)
        folder.Write("F" + std::to_string(i), "x");
    // 251 extra one-byte files make 256. The header grows to 88 + 21 * 256 = 5464 bytes, and
    // MAIN.EXE, the largest file, is still sent last.
    ASSERT_TRUE(RunWith({}, false));
    EXPECT_EQ(run->LastResult, kRunMarked) << dialogs.LastMessage().Text;
    EXPECT_EQ(Record().FileCount, 256);
    EXPECT_EQ(Record().Header.size(), 88u + 21 * 256);
    ASSERT_EQ(Record().Files.size(), 256u);
    EXPECT_TRUE(Record().Files.back().Confirmed);
    EXPECT_EQ(Record().Files.back().Name, "MAIN.EXE");
}

TEST_F(InstallationRunTest, ControlCharactersInThePathAreShownEscaped) {
    testsupport::TempDir parent;
    // The folder name carries an escape sequence; the run completes, but the copy window only ever
    // sees it written as \x1b text.
    const std::filesystem::path escFolder = parent / "Ordner\x1b[2J";
    std::filesystem::create_directory(escFolder);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        std::filesystem::copy_file(entry.path(), escFolder / entry.path().filename());
    link = std::make_unique<testsupport::DeviceLink>(DeviceScenario{}, 57600);
    run = std::make_unique<tInstallationRun>(link->port, [this] {
        return std::make_unique<CancellingCopyWindow>(INT32_MAX, &progress);
    });
    run->OldProtocol = false;
    ASSERT_TRUE(run->Run(escFolder, description, [&] {
        ASSERT_EQ(link->ConnectNew(0x301), 0);
        link->port.ExtendedProtocol = true;
    }));
    EXPECT_EQ(run->LastResult, kRunMarked);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress[0], "source " + (parent / "Ordner\\x1b[2J" / "EMPTY.DAT").string());
    for (const std::string& line : progress)
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST_F(InstallationRunTest, FileNamedWithControlCharactersIsRefusedBeforeConnecting) {
    // A file name with an escape sequence is refused while the folder is read: the connect
    // callback never runs, and the refusal comes before T712.
    folder.Write("B\x1b[31m.BIN", "x");
    bool connected = false;
    link = std::make_unique<testsupport::DeviceLink>();
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    EXPECT_FALSE(run->Run(folder.Path(), description, [&] { connected = true; }));
    EXPECT_FALSE(connected);
    const auto messages = dialogs.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Text, "Der Dateiname \"B\\x1b[31m.BIN\" enth\xE4lt Steuerzeichen; die "
                                "Datei kann nicht \xFC"
                                "bertragen werden.");
    EXPECT_EQ(messages[1].Text, "T712");
}

TEST_F(InstallationRunTest, EndCommandFailingAfterAFailedFileKeepsTheFilesReason) {
    // INSTALL.MEN's data block fails its checksum (the 20th block, the probe's
    // two counted); the device then falls silent, so the end command fails too.
    DeviceScenario scenario;
    scenario.Family = devicelink::DeviceFamily::Periblock;
    scenario.BadChecksumAtDataBlock = 1;
    scenario.SilentAfterBlocks = 20;
    // The last block the PC tried: its bytes and its result.
    Bytes lastBlock;
    int lastResult = 0;
    ASSERT_TRUE(RunWith(scenario, true, -1, [&](testsupport::DeviceLink& l) {
        // Each traced block overwrites the previous one, so after the run lastBlock holds the last
        // block the PC attempted.
        l.port.SetBlockTrace([&](const devicelink::BlockRecord& r) {
            lastBlock.assign(r.data.begin(), r.data.end());
            lastResult = r.result;
        });
    }));
    EXPECT_EQ(run->LastResult, kRunMarked | kRunFileFailed);
    // The last block attempted is the end command, and its failure does not replace the failed
    // file's reason, 1005.
    EXPECT_EQ(lastBlock, (Bytes{8, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o', 0xFA, 0x13}));
    EXPECT_NE(lastResult, 0);
    EXPECT_EQ(dialogs.LastMessage().Text,
              "T711\n\r\n\rFehler beim Senden eines Blocks (Fehler: 1005)");
}

TEST_F(InstallationRunTest, TransferCalledDirectlyStartsWithoutErrorAndShowsNamesEscaped) {
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    ASSERT_EQ(description.files[0].name, "EMPTY.DAT");
    // The name gets a raw escape byte after the inventory checks have already passed.
    description.files[0].name = "EM\x1bPTY.DAT";
    link = std::make_unique<testsupport::DeviceLink>(DeviceScenario{}, 57600);
    ASSERT_EQ(link->ConnectNew(0x301), 0);
    link->port.ExtendedProtocol = true;
    link->port.LastError = "von vorher";
    run = std::make_unique<tInstallationRun>(link->port, [this] {
        return std::make_unique<CancellingCopyWindow>(INT32_MAX, &progress);
    });
    run->OldProtocol = false;
    // Called directly, nothing refuses the name: the device sees it raw.
    link->ExpectViolation("header entry 0: control character 0x1B");
    // With no failure, the stale LastError ends up empty after the transfer.
    EXPECT_EQ(run->TransferFiles(description), kRunMarked);
    EXPECT_EQ(link->port.LastError, "");
    ASSERT_GE(progress.size(), 2u);
    // progress[0] is the source line; the target line shows the name escaped.
    EXPECT_EQ(progress[1], "target EM\\x1bPTY.DAT");
}
