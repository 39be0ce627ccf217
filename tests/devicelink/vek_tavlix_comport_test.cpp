/*
 * Checks the port's packet layer and its old-protocol file transfer against the simulated device
 * of the DeviceLink fixture, which runs on a virtual pump and records what reaches the device. A
 * command is one block: a length byte 8, the eight letters of 'Kommando', and the code as 16 bits
 * little-endian. SendFile sends a command, the remote file name, the size and the packed DOS date
 * and time, then data blocks of BlockSize bytes, reporting progress through tCopyProgress. In
 * every failing case here, the progress Result ends at -1.
 */
#include "devicelink/copy_progress.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/win1252.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace devicelink;
using testsupport::DeviceLink;
using Bytes = std::vector<uint8_t>;

namespace {

// Code 5000 is 0x1388, so its block ends with 0x88, 0x13.
Bytes Command(uint16_t code) {
    Bytes block{8, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o'};
    block.push_back(static_cast<uint8_t>(code));
    block.push_back(static_cast<uint8_t>(code >> 8));
    return block;
}

// Little-endian: 4096 gives 00 10 00 00.
Bytes Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Byte i is (i * 7 + 3) mod 256, giving 3, 10, 17, and so on.
Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

std::string AsString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Packed DOS date and time of a moment, local time.
uint32_t DosNow(std::time_t moment) {
    std::tm t{};
    localtime_r(&moment, &t);
    // The year since 1980 sits in bits 9-15, the month in bits 5-8 and the day in bits 0-4; below
    // them come hours, minutes and halved seconds. 2024-05-17 13:45:30 packs to date 0x58B1 and
    // time 0x6DAF. Larger units sit in higher bits, so packed values grow with time, which the
    // range check in the DOS time test relies on.
    const uint32_t date =
        static_cast<uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    return (date << 16) |
           static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

} // namespace

TEST(TavlixPackets, InactiveLinkGives2000AndSendsNothing) {
    DeviceLink link;
    uint8_t buffer[11] = {};
    uint16_t length = 11;
    // While the link is inactive both calls return kLinkInactive, and even after a second of pump
    // time no block has reached the device.
    EXPECT_EQ(link.port.SendCommand(kCmdIdentify), kLinkInactive);
    EXPECT_EQ(link.port.ReceivePacket(buffer, length), kLinkInactive);
    link.pump.Advance(1000);
    EXPECT_TRUE(link.Record().Blocks.empty());
}

TEST(TavlixPackets, CommandRecordBytesAndRecognition) {
    DeviceLink link;
    ASSERT_EQ(link.ConnectOld(), 0);
    const size_t first = link.Record().Blocks.size();
    EXPECT_EQ(link.port.SendCommand(5000), 0);
    ASSERT_EQ(link.BlocksFrom(first).size(), 1u);
    EXPECT_EQ(link.BlocksFrom(first)[0],
              (Bytes{0x08, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o', 0x88, 0x13}));
    link.pump.Advance(20'000); // the device answers; the test does not listen

    struct Case {
        Bytes block;
        bool command;
    };
    // A wrong length byte, an all-zero block and one extra byte must each be refused.
    Bytes shortWord = Command(5113);
    shortWord[0] = 7;
    Bytes longer = Command(5113);
    longer.push_back(0);
    for (const auto& c :
         {Case{Command(5113), true}, Case{shortWord, false}, Case{Bytes(11, 0), false}}) {
        uint16_t code = 0;
        EXPECT_EQ(IsCommand(c.block.data(), static_cast<uint16_t>(c.block.size()), code),
                  c.command);
        if (c.command) {
            EXPECT_EQ(code, 5113);
        }
    }
    uint16_t code = 0;
    EXPECT_FALSE(IsCommand(longer.data(), static_cast<uint16_t>(longer.size()), code));
}

TEST(TavlixPackets, SetErrorAppendsTheCodeAsUnsigned16BitExceptForCancel) {
    DeviceLink link;
    struct Case {
        int code;
        const char* text;
    };
    // The code is appended as unsigned 16 bits: -1 shows as 65535 and 70000 as 70000 - 65536 =
    // 4464. 1214, which the cancel test returns, gets no suffix.
    for (auto c : {Case{1002, "Fehler beim X (Fehler: 1002)"}, Case{1214, "Fehler beim X"},
                   Case{-1, "Fehler beim X (Fehler: 65535)"},
                   Case{kLocalFileFailure, "Fehler beim X (Fehler: 40000)"},
                   Case{70000, "Fehler beim X (Fehler: 4464)"}}) {
        link.port.SetError("Fehler beim X", c.code);
        EXPECT_EQ(link.port.LastError, c.text) << c.code;
    }
}

namespace {
// One file of an accepted installation in the old protocol.
struct OldFileTest : ::testing::Test {
    DeviceLink link;
    testsupport::TempDir dir;
    tCopyProgress copy;
    size_t first = 0; // the file's first block

    // Connects in the old protocol and announces an installation for a file of this size. It then
    // ties the progress to the port with this total and marks where the file's blocks begin, so
    // FileBlocks leaves out the setup.
    void Announce(int32_t size) {
        ASSERT_EQ(link.ConnectOld(), 0);
        ASSERT_EQ(testsupport::AnnounceOldInstallation(link.port, size, 1), 0);
        copy.Port = &link.port;
        copy.SetTotal(size, 0);
        first = link.Record().Blocks.size();
    }
    // Calls Announce itself, so tests that use Send do not announce first.
    int Send(const std::string& name, const Bytes& content, bool ask = true) {
        Announce(static_cast<int32_t>(content.size()));
        return link.port.SendFile(dir.Write(name, AsString(content)), name, ask, copy);
    }
    std::vector<Bytes> FileBlocks() const { return link.BlocksFrom(first); }
};
} // namespace

TEST_F(OldFileTest, EmptyFileSendsNoDataBlock) {
    Announce(0);
    const auto path = dir.Write("LEER.DAT", "");
    std::tm written{};
    written.tm_year = 2024 - 1900;
    written.tm_mon = 4;
    written.tm_mday = 17;
    written.tm_hour = 13;
    written.tm_min = 45;
    written.tm_sec = 30;
    written.tm_isdst = -1;
    // mktime reads the fields as local time, and tm_isdst -1 lets it decide whether daylight
    // saving applies. Access and modification time are both set.
    const timespec times[2] = {{mktime(&written), 0}, {mktime(&written), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::vector<BlockRecord> trace;
    // The trace also lists the blocks received from the device, so it holds six entries where
    // FileBlocks holds four.
    link.port.SetBlockTrace([&](const BlockRecord& r) { trace.push_back(r); });

    EXPECT_EQ(link.port.SendFile(path, "LEER.DAT", true, copy), 0);
    // Command, name, the device's 5115, size, date, success word; the size
    // follows the device's answer after a pause of one tick.
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace[2].direction, BlockRecord::Received);
    EXPECT_EQ(trace[3].startTick, trace[2].endTick + 2);
    const auto& record = link.Record();
    const auto blocks = FileBlocks();
    ASSERT_EQ(blocks.size(), 4u); // the device's own 5115 is not among them
    EXPECT_EQ(blocks[0], Command(5110));
    EXPECT_EQ(AsString(blocks[1]), "\x08LEER.DAT");
    EXPECT_EQ(blocks[2], Le32(0));
    // 2024-05-17 13:45:30 as DOS date 0x58B1 and time 0x6DAF, time first.
    EXPECT_EQ(blocks[3], (Bytes{0xAF, 0x6D, 0xB1, 0x58}));
    ASSERT_EQ(record.Files.size(), 1u);
    EXPECT_TRUE(record.Files[0].Data.empty());
    EXPECT_TRUE(record.Files[0].Confirmed); // the success word came
    EXPECT_EQ(copy.Result, 0);
}

TEST_F(OldFileTest, FileOfTwoBlockSizesGoesOutAsTwoFullBlocks) {
    link.port.BlockSize = 2048;
    // 4096 bytes at a BlockSize of 2048 give command, name, size, date and exactly two data
    // blocks, with no short or empty third one.
    const Bytes content = Pattern(4096);
    EXPECT_EQ(Send("ZWEI.BIN", content), 0);
    const auto blocks = FileBlocks();
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[2], Le32(4096));
    EXPECT_EQ(blocks[4], Bytes(content.begin(), content.begin() + 2048));
    EXPECT_EQ(blocks[5], Bytes(content.begin() + 2048, content.end()));
    EXPECT_EQ(link.Record().Files.at(0).Data, content);
    EXPECT_EQ(copy.OverallDone, 4096);
    EXPECT_EQ(copy.FilePercent, 100);
    EXPECT_FALSE(copy.ActionVisible);
}

TEST_F(OldFileTest, FileTheDeviceSkipsCountsAsDone) {
    DeviceScenario skip;
    skip.SkippedFiles = {0};
    link.UseScenario(skip);

    EXPECT_EQ(Send("SKIP.BIN", Pattern(300)), 0);
    EXPECT_EQ(FileBlocks().size(), 2u); // command and name only
    EXPECT_TRUE(link.Record().Files.empty());
    // The skipped file's 300 bytes are still added to the overall progress, and the transfer
    // counts as a success.
    EXPECT_EQ(copy.OverallDone, 300);
    EXPECT_EQ(copy.Result, 0);
    EXPECT_EQ(link.port.LastError, "");
}

TEST_F(OldFileTest, SuccessWordIsTheResultTakenAsSigned) {
    DeviceScenario failing;
    failing.SuccessWord = -3;
    link.UseScenario(failing);

    // SendFile returns the device's success word read as signed, so -3 stays -3, while the
    // progress marks the failure only as -1.
    EXPECT_EQ(Send("A.BIN", Pattern(10)), -3);
    EXPECT_EQ(copy.Result, -1);
    EXPECT_EQ(link.port.LastError, ""); // a success word leaves it alone
}

TEST_F(OldFileTest, InactiveLinkFailsTheFirstStep) {
    Announce(3);
    // The link goes inactive only after the announcement, so the first step of SendFile, its
    // command, is the one that fails.
    link.port.SetActive(false);
    const auto path = dir.Write("A.BIN", "abc");
    EXPECT_EQ(link.port.SendFile(path, "A.BIN", true, copy), kLinkInactive);
    EXPECT_EQ(link.port.LastError, "Fehler beim Senden des Kommandos (Fehler: 2000)");
    EXPECT_EQ(copy.Result, -1);
}

TEST_F(OldFileTest, ChecksumFailureInADataBlock) {
    DeviceScenario bad;
    // The data blocks are 2048, 2048 and 904 bytes. The second one fails its checksum and is
    // counted with the first, giving 4096 of 5000.
    bad.BadChecksumAtDataBlock = 2;
    link.UseScenario(bad);
    link.port.BlockSize = 2048;

    EXPECT_EQ(Send("B.BIN", Pattern(5000)), 1005);
    EXPECT_EQ(link.port.LastError, "Fehler beim Senden eines Blocks (Fehler: 1005)");
    EXPECT_EQ(copy.OverallDone, 4096); // the failed block still counts as handled
    EXPECT_EQ(copy.Result, -1);
    // The device dropped the file and still takes the end of the installation.
    EXPECT_EQ(link.port.SendCommand(kCmdInstallationComplete), 0);
    EXPECT_EQ(link.Record().Commands, (std::vector<uint16_t>{5000, 5112, 5110, 5114}));
    EXPECT_FALSE(link.Record().Files.at(0).Confirmed);
}

namespace {
// Presses Cancel shortly after the first data block has started.
struct CancellingCopy : tCopyProgress {
    framework::VirtualPump* pump = nullptr;
    void StartAction(const std::string& text, int32_t size) override {
        tCopyProgress::StartAction(text, size);
        // The click is posted 50 ms after the action starts; with the 200 ms turnaround below, it
        // lands before the first data block's checksum arrives.
        pump->PostAt(pump->NowMs() + 50, [this] { cancelBtnClick(); });
    }
};
} // namespace

TEST(TavlixFile, CancelDuringADataBlock) {
    DeviceScenario slow;
    slow.TurnaroundMs = 200; // the checksum comes late, the click comes first
    DeviceLink link(slow);
    testsupport::TempDir dir;
    ASSERT_EQ(link.ConnectOld(), 0);
    ASSERT_EQ(testsupport::AnnounceOldInstallation(link.port, 3000, 1), 0);
    CancellingCopy copy;
    copy.pump = &link.pump;
    copy.Port = &link.port;
    const int result =
        link.port.SendFile(dir.Write("C.BIN", AsString(Pattern(3000))), "C.BIN", true, copy);
    // 1214 is the cancel result, so, as the SetError test shows, LastError carries no code in
    // brackets.
    EXPECT_EQ(result, 1214);
    EXPECT_TRUE(link.port.Aborted);
    EXPECT_TRUE(link.port.CancelRequest);
    EXPECT_EQ(link.port.LastError, "Fehler beim Senden eines Blocks");
    EXPECT_EQ(copy.Result, -1);
    EXPECT_TRUE(link.Record().Files.at(0).Data.empty()); // the device got "BK"
}

TEST_F(OldFileTest, FileWithoutADosTimeIsAnnouncedWithTheCurrentTime) {
    const auto path = dir.Write("ALT.DAT", "x");
    const timespec times[2] = {{86400, 0}, {86400, 0}}; // 2 Jan 1970
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // 86400 s after the epoch lies before 1980, the first year a DOS date can hold, so the current
    // time is sent instead.
    Announce(1);
    const std::time_t before = std::time(nullptr);
    EXPECT_EQ(link.port.SendFile(path, "ALT.DAT", true, copy), 0);
    const std::time_t after = std::time(nullptr);
    const uint32_t sent = link.Record().Files.at(0).DosTime;
    EXPECT_GE(sent, DosNow(before));
    EXPECT_LE(sent, DosNow(after));
}

TEST_F(OldFileTest, UnreadableLocalFileIsAFailureNamingTheFile) {
    Announce(0);
    const auto missing = dir / "FEHLT.DAT";
    // kLocalFileFailure is 40000, and the message names the local path converted to Windows-1252.
    EXPECT_EQ(link.port.SendFile(missing, "FEHLT.DAT", true, copy), kLocalFileFailure);
    EXPECT_EQ(link.port.LastError, framework::Win1252("Fehler beim Öffnen der Datei \"" +
                                                      missing.string() + "\" (Fehler: 40000)"));
    // A name from the file system in Windows-1252, its control characters escaped.
    const auto odd = dir / "GR\xC3\x9CN\x1B[2J.DAT";
    EXPECT_EQ(link.port.SendFile(odd, "GRUEN.DAT", true, copy), kLocalFileFailure);
    // In the expected text, 0xD6 is the Ö of 'Öffnen' and 0xDC is the Ü of the name in
    // Windows-1252. The escape byte appears as the four characters \x1b.
    EXPECT_EQ(link.port.LastError, "Fehler beim \xD6"
                                   "ffnen der Datei \"" +
                                       dir.Path().string() +
                                       "/GR\xDCN\\x1b[2J.DAT\" (Fehler: 40000)");
    EXPECT_EQ(copy.Result, -1);
    // A folder, or a pipe nobody writes to, put where the file was listed.
    const auto pipe = dir / "PIPE.DAT";
    // A FIFO without a writer would make a plain blocking open wait, so this checks that
    // SendFileData returns kLocalFileFailure instead; a directory fails the same way.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& notAFile : {dir.Path(), pipe})
        EXPECT_EQ(link.port.SendFileData(notAFile, copy), kLocalFileFailure) << notAFile;
    // A second of pump time shows that none of the failed attempts put a block on the line.
    link.pump.Advance(1000);
    EXPECT_TRUE(FileBlocks().empty());
}
