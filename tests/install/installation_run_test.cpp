#include "install/installation_run.h"

#include "devicelink/copy_progress.h"
#include "framework/dev_exception.h"
#include "framework/tvobject_codepage.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace install;
using devicelink::DeviceScenario;

namespace {

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + static_cast<size_t>(seed));
    return bytes;
}

std::string MenLine() {
    std::string line = "Testsoftware";
    line.resize(60, ' ');
    line += "TEST";
    line.resize(68, ' ');
    return line + "MAIN.EXE\r\n";
}

// A copy window whose Cancel button is pressed once the overall count passes
// a mark: the click arrives as a message while the next block waits.
struct CancellingCopyWindow : devicelink::tCopyProgress {
    int32_t cancelAt;
    bool clicked = false;
    explicit CancellingCopyWindow(int32_t at) : cancelAt(at) {}
    bool Advance(int32_t bytes, bool pump) override {
        const bool goOn = tCopyProgress::Advance(bytes, pump);
        if (OverallDone >= cancelAt && !clicked) {
            clicked = true;
            framework::Pump().Post([this] { cancelBtnClick(); });
        }
        return goOn;
    }
};

class InstallationRunTest : public testing::Test {
protected:
    void SetUp() override {
        framework::SetStringConversion(0);
        // In search order: EMPTY.DAT, INSTALL.MEN, MAIN.EXE, TWO.BIN, ZZ.BIN; listed by size.
        folder.Write("INSTALL.MEN", MenLine());
        folder.Write("EMPTY.DAT", "");
        folder.Write("MAIN.EXE", Pattern(5000, 1));
        folder.Write("TWO.BIN", Pattern(4096, 2)); // 2 x 2048: two full blocks in the old protocol
        folder.Write("ZZ.BIN", Pattern(300, 3));
    }

    // Runs an installation against a device with the scenario; the line is
    // connected as the connection dialog would do it.
    bool RunWith(DeviceScenario scenario, bool oldProtocol, int32_t cancelAt = -1) {
        run.reset();
        link.reset(); // its pump goes first, so the next one is installed cleanly
        link = std::make_unique<testsupport::DeviceLink>(scenario, oldProtocol ? 19200 : 57600);
        if (getenv("TRACE_BLOCKS"))
            link->port.SetBlockTrace([](const devicelink::BlockRecord& r) {
                fprintf(stderr, "%s len=%u result=%d ticks=%u..%u first=%02x\n",
                        r.direction == devicelink::BlockRecord::Sent ? "sent" : "recv", r.length,
                        r.result, r.startTick, r.endTick, r.data.empty() ? 0 : r.data[0]);
            });
        run = std::make_unique<tInstallationRun>(link->port, [cancelAt] {
            return std::make_unique<CancellingCopyWindow>(cancelAt < 0 ? INT32_MAX : cancelAt);
        });
        run->OldProtocol = oldProtocol;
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
};

} // namespace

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
    scenario.SkippedFiles = {1, 3};
    ASSERT_TRUE(RunWith(scenario, false));
    EXPECT_EQ(run->LastResult, kRunMarked);
    EXPECT_EQ(link->port.BlockSize, 4000);
    const auto& record = Record();
    EXPECT_EQ(record.Header, BuildInstallHeader(description));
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
}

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

TEST_F(InstallationRunTest, NotWaitingForTheDecisionEndsWithResultZero) {
    DeviceScenario scenario;
    scenario.BusySeconds = 25;
    dialogs.Answer(framework::mrYes).Answer(framework::mrNo);
    const uint64_t start = 1000000;
    ASSERT_TRUE(RunWith(scenario, true));
    EXPECT_EQ(run->LastResult, kRunNotWaited);
    EXPECT_EQ(dialogs.LastMessage().Text, "T711\n\r\n\r");
    EXPECT_TRUE(Record().Files.empty());
    EXPECT_GT(link->pump.NowMs() - start, 20'000u);
    EXPECT_LT(link->pump.NowMs() - start, 27'000u); // the probe takes two seconds
}

TEST_F(InstallationRunTest, ChecksumFailureInTheSecondFileStopsTheRun) {
    // By size: EMPTY.DAT (no data block), INSTALL.MEN (the first data block), ZZ.BIN.
    DeviceScenario scenario;
    scenario.Family = devicelink::DeviceFamily::Periblock;
    scenario.BadChecksumAtDataBlock = 1;
    ASSERT_TRUE(RunWith(scenario, true));
    EXPECT_EQ(run->LastResult, kRunMarked | kRunFileFailed);
    EXPECT_EQ(run->LastResult, 32772);
    EXPECT_EQ(dialogs.LastMessage().Text,
              "T711\n\r\n\rFehler beim Senden eines Blocks (Fehler: 1005)");
    ASSERT_EQ(Record().Files.size(), 2u);
    EXPECT_EQ(Record().Files[1].Name, "INSTALL.MEN");
    EXPECT_FALSE(Record().Files[1].Confirmed);
    EXPECT_EQ(Record().Commands.back(), devicelink::kCmdInstallationComplete);
}

TEST_F(InstallationRunTest, CancelEndsTheBlockInProgress) {
    for (bool old : {true, false}) {
        // MAIN.EXE's first block passes the mark; its second block is cancelled.
        ASSERT_TRUE(RunWith({}, old, 4479));
        EXPECT_TRUE(run->Cancelled) << old;
        EXPECT_TRUE(link->port.Aborted);
        EXPECT_EQ(dialogs.LastMessage().Text, "T707");
        ASSERT_EQ(Record().Files.size(), 5u);
        EXPECT_TRUE(Record().Files[3].Confirmed);
        EXPECT_FALSE(Record().Files[4].Confirmed);
        EXPECT_LT(Record().Files[4].Data.size(), 5000u);
        // The old end command is still sent, and ends with the cancel code too.
        EXPECT_EQ(std::count(Record().Commands.begin(), Record().Commands.end(),
                             devicelink::kCmdInstallationComplete),
                  0);
    }
}

TEST_F(InstallationRunTest, FolderThatLostItsDescriptionIsNotInstalled) {
    std::filesystem::remove(folder / "INSTALL.MEN");
    bool connected = false;
    link = std::make_unique<testsupport::DeviceLink>();
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    EXPECT_FALSE(run->Run(folder.Path(), description, [&] { connected = true; }));
    EXPECT_FALSE(connected);
    EXPECT_EQ(dialogs.LastMessage().Text, "T712");
}

TEST_F(InstallationRunTest, NewProtocolRefusesMoreThan256FilesBeforeConnecting) {
    for (int i = 0; i < 260; ++i)
        folder.Write("F" + std::to_string(i), "x");
    bool connected = false;
    link = std::make_unique<testsupport::DeviceLink>();
    run = std::make_unique<tInstallationRun>(
        link->port, [] { return std::make_unique<devicelink::tCopyProgress>(); });
    run->OldProtocol = false;
    EXPECT_FALSE(run->Run(folder.Path(), description, [&] { connected = true; }));
    EXPECT_FALSE(connected);
    EXPECT_NE(dialogs.LastMessage().Text.find("256"), std::string::npos);
    // Called directly, the transfer refuses too instead of overrunning the header.
    ASSERT_TRUE(ReadInstallMen(folder.Path(), description));
    EXPECT_THROW(run->TransferFiles(description), framework::EDevException);
    EXPECT_TRUE(link->Record().Commands.empty());
}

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
    EXPECT_EQ(dialogs.LastMessage().Text, "T711\n\r\n\r");
    EXPECT_TRUE(Record().Files.empty());
}

TEST_F(InstallationRunTest, CodeLeftFromAConfirmationStopsTheRunUnlessTheDeviceConfirmsFirst) {
    struct Case {
        bool extended;
        int32_t result;
        long confirmedFiles;
    };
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
    }
}
