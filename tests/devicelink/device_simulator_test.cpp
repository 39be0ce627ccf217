#include "devicelink/copy_progress.h"
#include "devicelink/device_simulator.h"
#include "devicelink/vek_handshake.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/realtime_pump.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace devicelink;
using testsupport::DeviceLink;

namespace {

std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Bytes ShortString(const std::string& text) {
    Bytes block(text.size() + 1);
    block[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), block.begin() + 1);
    return block;
}

void PutLe(Bytes& bytes, size_t offset, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

Bytes Pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

int Send(tTavlixComport& port, const Bytes& data) {
    return port.SendPacket(data.data(), static_cast<uint16_t>(data.size()));
}

// Receives packets until one is not a busy command; its code, or 0 for a non-command.
int AwaitDecision(tTavlixComport& port, int& busyCommands) {
    for (;;) {
        uint8_t block[11] = {};
        uint16_t length = 11;
        if (port.ReceivePacket(block, length) != 0)
            return -1;
        uint16_t code = 0;
        if (!IsCommand(block, length, code))
            return 0;
        if (code == kCmdAccepted || code == kCmdRefused)
            return code;
        ++busyCommands;
    }
}

struct File {
    std::string name;
    Bytes data;
};

// Runs with bytes crossing at once and paced at the baud rate.
class OnTheLine : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(DeviceSimulator, OnTheLine, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Paced" : "Instant"; });

} // namespace

TEST_P(OnTheLine, IdentifiesItsFamily) {
    struct Case {
        DeviceFamily family;
        bool newProtocol;
        const char* text;
    };
    for (auto c : {Case{DeviceFamily::Periblock, false, "Ich bin ein PERIBLOCK!"},
                   Case{DeviceFamily::Vestrano, false, "Ich bin ein VESTRANO!"},
                   Case{DeviceFamily::Vestrano, true, "Ich bin ein VESTRANO!"}}) {
        DeviceScenario scenario;
        scenario.Family = c.family;
        DeviceLink link(scenario, 57600, GetParam());
        if (c.newProtocol)
            ASSERT_EQ(link.ConnectNew(), 0);
        else
            link.ConnectOld();
        ASSERT_EQ(link.port.SendCommand(kCmdIdentify), 0);
        link.pump.PauseTicks(18);
        Bytes answer(256, 0);
        uint16_t length = 256;
        ASSERT_EQ(link.port.ReceivePacket(answer.data(), length), 0) << c.text;
        answer.resize(length);
        EXPECT_EQ(answer, ShortString(c.text));
        EXPECT_EQ(link.Record().Commands, std::vector<uint16_t>{kCmdIdentify});
    }
}

TEST_P(OnTheLine, AnswersTheHandshake) {
    struct Case {
        uint16_t ident, version;
        std::set<int> noConfirmations;
        int result;
        int32_t deviceBaud;
    };
    for (const auto& c : {Case{256, 0x301, {}, 0, 57600}, Case{256, 0x302, {}, 0, 115200},
                          Case{256, 0x302, {0}, kHandshakeRefused, 115200},
                          Case{255, 0x301, {}, kHandshakeRefused, 57600}}) {
        DeviceScenario scenario;
        scenario.AnswerIdent = c.ident;
        scenario.AnswerVersion = c.version;
        scenario.NoConfirmations = c.noConfirmations;
        DeviceLink link(scenario, 57600, GetParam());
        EXPECT_EQ(link.ConnectNew(0x302), c.result) << c.ident << " " << c.version;
        link.pump.Advance(100);
        Bytes request(64, 0);
        request[1] = 0x01;
        request[2] = 0x02;
        request[3] = 0x03;
        request[4] = 0xFA;
        request[5] = 0x0F;
        EXPECT_EQ(link.Record().HandshakeRequest, request);
        EXPECT_EQ(link.Record().Baud, c.deviceBaud);
        // The "OK" after the reply comes only when the identifiers agree.
        EXPECT_EQ(link.Record().Blocks.size(), c.ident == 256 ? 2u : 1u);
    }
}

TEST(DeviceSimulator, DsrFollowsItsDtrUnlessOff) {
    DeviceLink on;
    EXPECT_TRUE(on.port.Connected());
    DeviceScenario off;
    off.DsrOff = true;
    DeviceLink dark(off);
    EXPECT_FALSE(dark.port.Connected());
}

TEST_P(OnTheLine, OldInstallationIsRecordedBlockByBlock) {
    DeviceScenario scenario;
    scenario.SkippedFiles = {1};
    scenario.BusySeconds = 3;
    DeviceLink link(scenario, 19200, GetParam());
    testsupport::TempDir dir;
    link.ConnectOld();
    const std::vector<File> files = {
        {"A.BIN", Pattern(100, 1)}, {"B.BIN", Pattern(200, 2)}, {"C.BIN", Pattern(5000, 3)}};

    const uint64_t start = link.pump.NowMs();
    ASSERT_EQ(link.port.SendCommand(kCmdInstallation), 0);
    ASSERT_EQ(Send(link.port, ShortString("Testsoftware")), 0);
    ASSERT_EQ(Send(link.port, ShortString("TEST")), 0);
    ASSERT_EQ(Send(link.port, ShortString("A.BIN")), 0);
    Bytes totals(6, 0);
    PutLe(totals, 0, 5300, 4);
    PutLe(totals, 4, 3, 2);
    ASSERT_EQ(Send(link.port, totals), 0);
    int busy = 0;
    ASSERT_EQ(AwaitDecision(link.port, busy), kCmdAccepted);
    EXPECT_EQ(busy, 3);
    EXPECT_GE(link.pump.NowMs() - start, 3000u);

    tCopyProgress copy;
    copy.Port = &link.port;
    copy.SetTotal(5300, 0);
    for (const File& file : files)
        ASSERT_EQ(
            link.port.SendFile(dir.Write(file.name, AsString(file.data)), file.name, true, copy),
            0);
    ASSERT_EQ(link.port.SendCommand(kCmdInstallationComplete), 0);
    link.pump.Advance(100);

    const DeviceRecord& record = link.Record();
    EXPECT_EQ(record.Description, "Testsoftware");
    EXPECT_EQ(record.Directory, "TEST");
    EXPECT_EQ(record.MainFile, "A.BIN");
    EXPECT_EQ(record.TotalBytes, 5300);
    EXPECT_EQ(record.FileCount, 3);
    EXPECT_EQ(record.Commands, (std::vector<uint16_t>{5112, 5110, 5110, 5110, 5114}));
    ASSERT_EQ(record.Files.size(), 2u);
    EXPECT_EQ(record.Files[0].Name, "A.BIN");
    EXPECT_EQ(record.Files[0].Data, files[0].data);
    EXPECT_EQ(record.Files[1].Name, "C.BIN");
    EXPECT_EQ(record.Files[1].Size, 5000);
    EXPECT_EQ(record.Files[1].Data, files[2].data);
    EXPECT_TRUE(record.Files[1].Confirmed);
    EXPECT_EQ(copy.OverallDone, 5300);
}

namespace {
Bytes Header(const std::vector<File>& files) {
    Bytes header(88 + 21 * files.size(), 0);
    const std::string description = "Neue Software";
    std::copy(description.begin(), description.end(), header.begin());
    std::copy_n("NEU", 3, header.begin() + 60);
    std::copy_n("A.BIN", 5, header.begin() + 68);
    PutLe(header, 80, 4000, 2);
    uint32_t total = 0;
    for (const File& file : files)
        total += static_cast<uint32_t>(file.data.size());
    PutLe(header, 82, total, 4);
    PutLe(header, 86, static_cast<uint32_t>(files.size()), 2);
    for (size_t i = 0; i < files.size(); ++i) {
        PutLe(header, 88 + 21 * i, static_cast<uint32_t>(files[i].data.size()), 4);
        PutLe(header, 92 + 21 * i, 0x5A8C6000u + static_cast<uint32_t>(i), 4);
        std::copy(files[i].name.begin(), files[i].name.end(), header.begin() + 96 + 21 * i);
    }
    return header;
}
} // namespace

TEST_P(OnTheLine, NewInstallationWithTheDevicesChoiceOfFiles) {
    DeviceScenario scenario;
    scenario.SkippedFiles = {1};
    scenario.SuccessWord = 0x0102;
    DeviceLink link(scenario, 57600, GetParam());
    testsupport::TempDir dir;
    ASSERT_EQ(link.ConnectNew(0x301), 0);
    const std::vector<File> files = {
        {"A.BIN", Pattern(10, 1)}, {"B.BIN", Pattern(20, 2)}, {"C.BIN", Pattern(9000, 3)}};
    const Bytes header = Header(files);

    ASSERT_EQ(link.port.SendCommand(kCmdInstallation), 0);
    ASSERT_EQ(AwaitConfirmation(link.port), 0); // version 0x301 confirms
    link.pump.PauseTicks(5);
    ASSERT_EQ(Send(link.port, header), 0);
    int busy = 0;
    ASSERT_EQ(AwaitDecision(link.port, busy), kCmdAccepted);
    Bytes answer(258, 0xEE);
    uint16_t length = 258;
    ASSERT_EQ(link.port.ReceivePacket(answer.data(), length), 0);
    ASSERT_EQ(length, 258);
    EXPECT_EQ(Bytes(answer.begin() + 2, answer.begin() + 6), (Bytes{1, 0, 1, 0}));

    link.port.BlockSize = 4000;
    tCopyProgress copy;
    copy.Port = &link.port;
    for (size_t i = 0; i < files.size(); ++i) {
        if (answer[2 + i] == 0)
            continue;
        ASSERT_EQ(AwaitConfirmation(link.port), 0);
        ASSERT_EQ(link.port.SendFileData(dir.Write(files[i].name, AsString(files[i].data)), copy),
                  0);
        uint8_t confirmation[2] = {};
        uint16_t size = 2;
        ASSERT_EQ(link.port.ReceiveBlock(confirmation, size), kBlockOk);
        EXPECT_EQ(confirmation[0], 0x02);
        EXPECT_EQ(confirmation[1], 0x01);
    }
    link.pump.Advance(100);

    const DeviceRecord& record = link.Record();
    EXPECT_EQ(record.Header, header);
    EXPECT_EQ(record.Description, "Neue Software");
    EXPECT_EQ(record.Directory, "NEU");
    EXPECT_EQ(record.FileCount, 3);
    EXPECT_EQ(record.Commands, std::vector<uint16_t>{5112});
    ASSERT_EQ(record.Files.size(), 2u);
    EXPECT_EQ(record.Files[0].Name, "A.BIN");
    EXPECT_EQ(record.Files[0].DosTime, 0x5A8C6000u);
    EXPECT_EQ(record.Files[1].Name, "C.BIN");
    EXPECT_EQ(record.Files[1].Data, files[2].data);
    // 9000 bytes in blocks of 4000: three data blocks after the header.
    EXPECT_EQ(record.Blocks.size(), 2u + 1 + 1 + 1 + 3);
}

TEST(DeviceSimulator, RefusesAfterBeingBusy) {
    DeviceScenario scenario;
    scenario.Refuse = true;
    scenario.BusySeconds = 2;
    DeviceLink link(scenario);
    link.ConnectOld();
    ASSERT_EQ(link.port.SendCommand(kCmdInstallation), 0);
    for (const char* text : {"X", "Y", "Z"})
        ASSERT_EQ(Send(link.port, ShortString(text)), 0);
    ASSERT_EQ(Send(link.port, Bytes(6, 0)), 0);
    int busy = 0;
    EXPECT_EQ(AwaitDecision(link.port, busy), kCmdRefused);
    EXPECT_EQ(busy, 2);
}

TEST(DeviceSimulator, SilentDeviceLetsTheSuccessWordTimeOut) {
    DeviceScenario scenario;
    // Handshake request, "OK", 5110, name, 5115, size, date, one data block.
    scenario.SilentAfterBlocks = 9;
    DeviceLink link(scenario, 57600);
    testsupport::TempDir dir;
    ASSERT_EQ(link.ConnectNew(0x301), 0);
    tCopyProgress copy;
    const uint64_t start = link.pump.NowMs();
    EXPECT_EQ(link.port.SendFile(dir.Write("S.BIN", "1234"), "S.BIN", true, copy), 1002);
    EXPECT_EQ(link.port.LastError, "Fehler beim Empfangen der Erfolgsmeldung (Fehler: 1002)");
    EXPECT_EQ(copy.Result, -1);
    // One wait period of 10 s (182 ticks) for the success word.
    EXPECT_GE(link.pump.NowMs() - start, 182u * 55);
}

TEST(DeviceSimulator, SlowTurnaroundStillServes) {
    DeviceScenario scenario;
    scenario.TurnaroundMs = 3000;
    DeviceLink link(scenario);
    link.ConnectOld();
    const uint64_t start = link.pump.NowMs();
    ASSERT_EQ(link.port.SendCommand(kCmdIdentify), 0);
    Bytes answer(256, 0);
    uint16_t length = 256;
    ASSERT_EQ(link.port.ReceivePacket(answer.data(), length), 0);
    EXPECT_EQ(length, 22);
    EXPECT_GE(link.pump.NowMs() - start, 4 * 3000u);
}

TEST(DeviceSimulator, RunsOnItsOwnThreadAgainstRealTime) {
    framework::RealTimePump pump;
    framework::ScopedPump scope(pump);
    VirtualNullModem modem(pump, true);
    tTavlixComport port(modem.TakeEnd(VirtualNullModem::Near));
    auto end = modem.TakeEnd(VirtualNullModem::Far);
    port.SetBaud(115200);
    end->SetBaud(115200);
    DeviceSimulatorThread device(*end);
    port.SetOpen(true);
    port.SetActive(true);
    ASSERT_EQ(port.SendCommand(kCmdIdentify), 0);
    Bytes answer(256, 0);
    uint16_t length = 256;
    ASSERT_EQ(port.ReceivePacket(answer.data(), length), 0);
    answer.resize(length);
    EXPECT_EQ(answer, ShortString("Ich bin ein VESTRANO!"));
    device.Stop();
    EXPECT_EQ(device.Record().Commands, std::vector<uint16_t>{kCmdIdentify});
    port.SetOpen(false);
}
