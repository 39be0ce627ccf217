// The simulated device against the program's half of each conversation
// written out by hand, byte by byte.
#include "devicelink/device_simulator.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/realtime_pump.h"
#include "framework/virtual_pump.h"
#include "tests/support/pc_conversation.h"

#include <gtest/gtest.h>

using namespace devicelink;
using testsupport::Checksum;
using testsupport::operator+;
using testsupport::PcConversation;
using testsupport::Text;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

// Little-endian, the low count bytes of value: Le(5000, 2) is {0x88, 0x13}.
Bytes Le(uint32_t value, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes Command(uint16_t code) {
    // Eleven bytes: the length byte 8, eight letters and the code in two bytes; the violations
    // below speak of "a block of 11 bytes" for it.
    return Bytes{8, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o'} + Le(code, 2);
}

Bytes ShortString(const std::string& text) {
    // Only texts of up to 255 characters keep their length in the length byte.
    return Bytes{static_cast<uint8_t>(text.size())} + Text(text);
}

Bytes Pattern(size_t size, uint8_t seed) {
    // Each byte is 13 more than the one before, e.g. seed 1 gives 1, 14, 27; different seeds tell
    // files apart.
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
    // from + count must not pass the end.
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from),
                 bytes.begin() + static_cast<ptrdiff_t>(from + count));
}

// The 64-byte handshake record: identifier, version, size word, zeros.
Bytes HandshakeRecord(uint16_t ident, uint16_t version, uint16_t sizeWord = 4090) {
    // 2 + 2 + 2 + 58 = 64 bytes.
    return Le(ident, 2) + Le(version, 2) + Le(sizeWord, 2) + Bytes(58, 0);
}

// 2024-05-17 13:45:30 as a packed DOS date and time.
constexpr uint32_t kDosTime = 0x58B16DAF;

struct Entry {
    std::string name;
    uint32_t size;
};

// A header of the new protocol for the entries, written field by field.
Bytes Header(const std::vector<Entry>& entries) {
    // The description is padded to 60 bytes (offsets 0–59), the directory to 8 (60–67) and the
    // main file to 12 (68–79), then the block size 4000 sits at 80.
    Bytes header = Text("Neue Software") + Bytes(47, 0) + Text("NEU") + Bytes(5, 0) +
                   Text("A.BIN") + Bytes(7, 0) + Le(4000, 2);
    uint32_t total = 0;
    for (const Entry& e : entries)
        total += e.size;
    // The total goes at 82 and the file count at 86, so the entries start at 88.
    header = header + Le(total, 4) + Le(static_cast<uint32_t>(entries.size()), 2);
    for (const Entry& e : entries)
        header =
            header + Le(e.size, 4) + Le(kDosTime, 4) + Text(e.name) + Bytes(13 - e.name.size(), 0);
    return header;
}

// The simulated device on the far end of a null-modem, the hand-written
// program on the near end.
struct DeviceBench {
    explicit DeviceBench(DeviceScenario scenario = {}, bool oldLines = true, int32_t baud = 19200,
                         bool pacing = false)
        : modem(pump, pacing), pcEnd(modem.TakeEnd(VirtualNullModem::Near)),
          deviceEnd(modem.TakeEnd(VirtualNullModem::Far)) {
        // The program's DTR and open state are set before the simulator exists, and the device
        // joins the pump before the conversation is created.
        pcEnd->SetBaud(baud);
        deviceEnd->SetBaud(baud);
        pcEnd->SetDTR(true);
        pcEnd->SetOpen(true);
        device = std::make_unique<DeviceSimulator>(*deviceEnd, std::move(scenario));
        pump.AddPeer(*device);
        pc = std::make_unique<PcConversation>(pump, *pcEnd, oldLines);
    }
    ~DeviceBench() {
        // The conversation goes first and the device leaves the pump before the members are
        // destroyed in reverse order.
        pc.reset();
        pump.RemovePeer(*device);
    }

    // The handshake of the new protocol up to the program's "OK"; with
    // 0x302 the program's end follows the device to 115200 baud.
    void Handshake(uint16_t version = 0x301) {
        pc->Sends(HandshakeRecord(256, version));
        pc->Receives(HandshakeRecord(256, version));
        pc->Sends(Text("OK"));
        // Queued after the "OK", so the program's end switches only once it is sent.
        if (version >= 0x302)
            pc->Then([this] { pcEnd->SetBaud(115200); });
    }

    // Command 5112 and the old announcement of the files, accepted.
    void AnnounceOld(uint32_t total, uint16_t count) {
        pc->Sends(Command(5112));
        pc->Sends(ShortString("Testsoftware"));
        pc->Sends(ShortString("TEST"));
        pc->Sends(ShortString("A.BIN"));
        // Four bytes of total and two of count; any other length is a violation.
        pc->Sends(Le(total, 4) + Le(count, 2));
        pc->Receives(Command(5113));
    }

    // One file the old way, the device wanting it; data in blocks of blockSize.
    void OldFile(const std::string& name, const Bytes& data, size_t blockSize = 2048) {
        pc->Sends(Command(5110));
        pc->Sends(ShortString(name));
        // 5115 asks for the file; a declined file gets 5110 back instead, as used below.
        pc->Receives(Command(5115));
        pc->Sends(Le(static_cast<uint32_t>(data.size()), 4));
        pc->Sends(Le(kDosTime, 4));
        // Example: 5000 bytes in blocks of 2048 go as 2048, 2048 and 904.
        for (size_t at = 0; at < data.size(); at += blockSize)
            pc->Sends(Slice(data, at, std::min(blockSize, data.size() - at)));
        // A zero word from the device closes the file.
        pc->Receives(Le(0, 2));
    }

    // Lets the conversation run; the device must have sent exactly what was listed.
    void Run(uint64_t ms = 120'000) {
        // By default 120 s of virtual time, enough for every scripted exchange to finish.
        pump.Advance(ms);
        EXPECT_EQ(pc->Received(), pc->Expected());
    }

    const DeviceRecord& Record() const { return device->Record(); }

    framework::VirtualPump pump;
    framework::ScopedPump installed{pump};
    VirtualNullModem modem;
    std::unique_ptr<NullModemEnd> pcEnd;
    std::unique_ptr<NullModemEnd> deviceEnd;
    std::unique_ptr<DeviceSimulator> device;
    std::unique_ptr<PcConversation> pc;
};

// Runs with bytes crossing at once and paced at the baud rate.
class OnTheLine : public ::testing::TestWithParam<bool> {};
// Each parametrized test runs twice: unpaced as "Instant" and paced at the baud rate as "Paced".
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
        SCOPED_TRACE(c.text);
        DeviceScenario scenario;
        scenario.Family = c.family;
        // oldLines is the opposite of newProtocol; only the new protocol needs the handshake
        // first.
        DeviceBench bench(scenario, !c.newProtocol, 57600, GetParam());
        if (c.newProtocol)
            bench.Handshake();
        bench.pc->Sends(Command(5000));
        bench.pc->Receives(ShortString(c.text));
        bench.Run();
        EXPECT_EQ(bench.Record().Commands, std::vector<uint16_t>{5000});
        EXPECT_EQ(bench.Record().Violations, Lines{});
    }
}

TEST_P(OnTheLine, AnswersTheHandshake) {
    struct Case {
        uint16_t ident, version;
        std::set<int> noConfirmations;
        const char* confirmation; // after a switch to 115200
        int32_t deviceBaud;
    };
    // The program always offers 0x302 and the device's answer decides. 0x302 moves the device to
    // 115200, where it sends a confirmation, and NoConfirmations {0} turns the first one into
    // "NO". 0x301 and identifier 255 stay at 57600 without one.
    for (const auto& c :
         {Case{256, 0x301, {}, nullptr, 57600}, Case{256, 0x302, {}, "OK", 115200},
          Case{256, 0x302, {0}, "NO", 115200}, Case{255, 0x301, {}, nullptr, 57600}}) {
        SCOPED_TRACE(std::to_string(c.ident) + " " + std::to_string(c.version));
        DeviceScenario scenario;
        scenario.AnswerIdent = c.ident;
        scenario.AnswerVersion = c.version;
        scenario.NoConfirmations = c.noConfirmations;
        DeviceBench bench(scenario, false, 57600, GetParam());
        bench.pc->Sends(HandshakeRecord(256, 0x302));
        bench.pc->Receives(HandshakeRecord(c.ident, c.version));
        // Another identifier gets no "OK"; the program gives up.
        if (c.ident == 256)
            bench.pc->Sends(Text("OK"));
        if (c.confirmation) {
            // The program's end must follow before the confirmation arrives at the new rate.
            bench.pc->Then([&] { bench.pcEnd->SetBaud(115200); });
            bench.pc->Receives(Text(c.confirmation));
        }
        bench.Run();
        EXPECT_EQ(bench.Record().HandshakeRequest, HandshakeRecord(256, 0x302));
        EXPECT_EQ(bench.Record().Baud, c.deviceBaud);
        EXPECT_EQ(bench.Record().Violations, Lines{});
    }
}

TEST(DeviceSimulator, DsrFollowsItsDtrUnlessOff) {
    DeviceBench on;
    EXPECT_TRUE(on.pcEnd->DSR());
    DeviceScenario off;
    off.DsrOff = true;
    // DsrOff keeps DSR low although the program's DTR is high.
    DeviceBench dark(off);
    EXPECT_FALSE(dark.pcEnd->DSR());
    // Nor does it answer while the program's DTR is low.
    on.pcEnd->SetDTR(false);
    on.pc->Sends(Command(5000));
    // Sixty seconds with the program's DTR low bring no byte.
    on.pump.Advance(60'000);
    EXPECT_TRUE(on.pc->Received().empty());
}

TEST_P(OnTheLine, OldInstallationIsRecordedBlockByBlock) {
    DeviceScenario scenario;
    // File index 1 is declined, and the device answers busy for three seconds before it accepts.
    scenario.SkippedFiles = {1};
    scenario.BusySeconds = 3;
    DeviceBench bench(scenario, true, 19200, GetParam());
    const Bytes a = Pattern(100, 1), c = Pattern(5000, 3);
    uint64_t decidedAt = 0;

    bench.pc->Sends(Command(5112));
    bench.pc->Sends(ShortString("Testsoftware"));
    bench.pc->Sends(ShortString("TEST"));
    bench.pc->Sends(ShortString("A.BIN"));
    // 5300 = 100 + 200 + 5000 for three files; B.BIN's 200 bytes are never sent.
    bench.pc->Sends(Le(5300, 4) + Le(3, 2));
    for (int busy = 0; busy < 3; ++busy)
        bench.pc->Receives(Command(5116));
    bench.pc->Receives(Command(5113));
    bench.pc->Then([&] { decidedAt = bench.pump.NowMs(); });
    bench.OldFile("A.BIN", a);
    bench.pc->Sends(Command(5110));
    bench.pc->Sends(ShortString("B.BIN"));
    bench.pc->Receives(Command(5110)); // not wanted
    bench.OldFile("C.BIN", c);         // 2048 + 2048 + 904
    bench.pc->Sends(Command(5114));
    bench.Run();

    // The decision comes no earlier than the three busy seconds.
    EXPECT_GE(decidedAt, 3000u);
    const DeviceRecord& record = bench.Record();
    EXPECT_EQ(record.Description, "Testsoftware");
    EXPECT_EQ(record.Directory, "TEST");
    EXPECT_EQ(record.MainFile, "A.BIN");
    EXPECT_EQ(record.TotalBytes, 5300);
    EXPECT_EQ(record.FileCount, 3);
    // Each 5110 is recorded, the declined file's too; 5114 ends the installation.
    EXPECT_EQ(record.Commands, (std::vector<uint16_t>{5112, 5110, 5110, 5110, 5114}));
    ASSERT_EQ(record.Files.size(), 2u);
    EXPECT_EQ(record.Files[0].Name, "A.BIN");
    EXPECT_EQ(record.Files[0].DosTime, kDosTime);
    EXPECT_EQ(record.Files[0].Data, a);
    EXPECT_EQ(record.Files[1].Name, "C.BIN");
    EXPECT_EQ(record.Files[1].Size, 5000);
    EXPECT_EQ(record.Files[1].Data, c);
    EXPECT_TRUE(record.Files[1].Confirmed);
    EXPECT_EQ(record.Violations, Lines{});
}

TEST_P(OnTheLine, NewInstallationWithTheDevicesChoiceOfFiles) {
    DeviceScenario scenario;
    scenario.SkippedFiles = {1};
    // SuccessWord 0x0102 comes back as the bytes {0x02, 0x01} after each file.
    scenario.SuccessWord = 0x0102;
    DeviceBench bench(scenario, false, 57600, GetParam());
    const Bytes a = Pattern(10, 1), c = Pattern(9000, 3);
    const Bytes header = Header({{"A.BIN", 10}, {"B.BIN", 20}, {"C.BIN", 9000}});
    Bytes answer(258, 0);
    // With B.BIN declined, the answer expected here has a 1 at bytes 2 and 4 for A.BIN and C.BIN,
    // and B.BIN's byte stays 0.
    answer[2] = 1;
    answer[4] = 1;

    bench.Handshake(0x301);
    bench.pc->Sends(Command(5112));
    bench.pc->Receives(Text("OK")); // version 0x301 confirms
    bench.pc->Sends(header);
    bench.pc->Receives(Command(5113));
    bench.pc->Receives(answer);
    bench.pc->Receives(Text("OK"));
    bench.pc->Sends(a);
    bench.pc->Receives(Bytes{0x02, 0x01});
    bench.pc->Receives(Text("OK"));
    // C.BIN goes in blocks of the header's 4000 bytes: 4000, 4000, 1000.
    bench.pc->Sends(Slice(c, 0, 4000));
    bench.pc->Sends(Slice(c, 4000, 4000));
    bench.pc->Sends(Slice(c, 8000, 1000));
    bench.pc->Receives(Bytes{0x02, 0x01});
    bench.Run();

    const DeviceRecord& record = bench.Record();
    EXPECT_EQ(record.Header, header);
    EXPECT_EQ(record.Description, "Neue Software");
    EXPECT_EQ(record.Directory, "NEU");
    EXPECT_EQ(record.MainFile, "A.BIN");
    EXPECT_EQ(record.TotalBytes, 9030);
    EXPECT_EQ(record.FileCount, 3);
    // Only 5112 is a command here; the files follow without 5110 or 5114.
    EXPECT_EQ(record.Commands, std::vector<uint16_t>{5112});
    ASSERT_EQ(record.Files.size(), 2u);
    EXPECT_EQ(record.Files[0].Name, "A.BIN");
    EXPECT_EQ(record.Files[0].DosTime, kDosTime);
    EXPECT_EQ(record.Files[1].Name, "C.BIN");
    EXPECT_EQ(record.Files[1].Data, c);
    EXPECT_TRUE(record.Files[1].Confirmed);
    EXPECT_EQ(record.Violations, Lines{});
}

TEST(DeviceSimulator, RefusesAfterBeingBusy) {
    DeviceScenario scenario;
    scenario.Refuse = true;
    // Two busy seconds give two 5116, then 5119 refuses.
    scenario.BusySeconds = 2;
    DeviceBench bench(scenario);
    bench.pc->Sends(Command(5112));
    for (const char* text : {"X", "Y", "Z"})
        bench.pc->Sends(ShortString(text));
    // Six zero bytes: a total of 0 and a count of 0.
    bench.pc->Sends(Bytes(6, 0));
    bench.pc->Receives(Command(5116));
    bench.pc->Receives(Command(5116));
    bench.pc->Receives(Command(5119));
    bench.Run();
    // Refused: a file now is outside an installation.
    EXPECT_EQ(bench.Record().Violations, Lines{});
}

TEST(DeviceSimulator, FallsSilentAfterItsBlocks) {
    DeviceScenario scenario;
    // The first command is checksummed and answered; after those two blocks the device falls
    // silent, so the second command gets nothing back and only one 5000 is recorded.
    scenario.SilentAfterBlocks = 2;
    DeviceBench bench(scenario);
    bench.pc->Sends(Command(5000));
    bench.pc->Receives(ShortString("Ich bin ein VESTRANO!"));
    bench.pc->SendsUnanswered(Command(5000)); // no checksum comes back
    bench.Run();
    EXPECT_EQ(bench.Record().Commands, std::vector<uint16_t>{5000});
}

TEST(DeviceSimulator, SlowTurnaroundDelaysEachLineChangeAndAnswer) {
    DeviceScenario scenario;
    scenario.TurnaroundMs = 3000;
    DeviceBench bench(scenario);
    uint64_t checksumAt = 0, answeredAt = 0;
    bench.pc->Sends(Command(5000));
    // Fires once the 4 checksum bytes have arrived.
    bench.pc->script.After(4, [&] { checksumAt = bench.pump.NowMs(); });
    bench.pc->Receives(ShortString("Ich bin ein VESTRANO!"));
    // 24 more bytes: the 22-byte answer framed with two extra bytes.
    bench.pc->script.After(4 + 24, [&] { answeredAt = bench.pump.NowMs(); });
    bench.Run();
    // The checksum 3 s after the block; the line dropped 3 s after the
    // program's, raised again 3 s later, and the answer at once.
    EXPECT_EQ(checksumAt, 3000u);
    // 3000 ms for the checksum, 3000 more to drop the line after the program's, 3000 more to raise
    // it again: 9000.
    EXPECT_EQ(answeredAt, 9000u);
}

TEST(DeviceSimulator, RunsOnItsOwnThreadAgainstRealTime) {
    framework::RealTimePump pump;
    framework::ScopedPump scope(pump);
    // Paced in real time, with the simulator on its own thread.
    VirtualNullModem modem(pump, true);
    auto pcEnd = modem.TakeEnd(VirtualNullModem::Near);
    auto end = modem.TakeEnd(VirtualNullModem::Far);
    pcEnd->SetBaud(115200);
    end->SetBaud(115200);
    DeviceSimulatorThread device(*end);
    pcEnd->SetDTR(true);
    pcEnd->SetOpen(true);
    // Each wait gives up after 3 s of real time.
    const auto waitFor = [&](const std::function<bool()>& condition) {
        return pump.WaitUntil(condition, pump.NowMs() + 3000, false);
    };
    const auto take = [&](size_t n) {
        Bytes got(n);
        EXPECT_TRUE(waitFor([&] { return pcEnd->InCount() >= n; }));
        // On a timeout fewer bytes are taken and the rest of got stays zero, so the comparison
        // fails instead of reading past the buffer.
        pcEnd->Take(got.data(), std::min(n, pcEnd->InCount()));
        return got;
    };
    const auto send = [&](const Bytes& bytes) { pcEnd->Queue(bytes.data(), bytes.size()); };

    // The program holds RTS while it sends and drops it to hand over the line; the device must
    // drop CTS and raise it again before the program reads the answer.
    pcEnd->SetRTS(true);
    send(testsupport::Frame(Command(5000)));
    EXPECT_EQ(take(4), Checksum(Command(5000)));
    send(Text("OK"));
    pcEnd->SetRTS(false);
    EXPECT_TRUE(waitFor([&] { return !pcEnd->CTS(); })) << "the device follows the program's line";
    EXPECT_TRUE(waitFor([&] { return pcEnd->CTS(); })) << "the device raises its line";
    pcEnd->SetRTS(true);
    const Bytes answer = ShortString("Ich bin ein VESTRANO!");
    // The answer comes framed, two bytes longer than its 22.
    EXPECT_EQ(take(2 + answer.size()), testsupport::Frame(answer));
    send(Checksum(answer));
    EXPECT_EQ(take(2), Text("OK"));
    pcEnd->SetRTS(false);
    // The thread is stopped before its record is read.
    device.Stop();
    EXPECT_EQ(device.Record().Commands, std::vector<uint16_t>{5000});
    EXPECT_EQ(device.Record().Violations, Lines{});
    pcEnd->SetOpen(false);
}

namespace {

// The program's half of a conversation that breaks the protocol somewhere.
struct Faulty {
    // Names the case for SCOPED_TRACE; the script plays the program's side, violations lists them
    // in recorded order, and skippedFiles lets the device decline the header's files.
    const char* what;
    bool oldLines;
    std::function<void(DeviceBench&)> script;
    Lines violations;
    std::set<int> skippedFiles = {};
};

Bytes Changed(Bytes bytes, size_t offset, const Bytes& with) {
    // with must fit inside bytes from offset onward.
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
    return bytes;
}

// The new protocol up to the device's answer, every file declined.
void NewAnnouncement(DeviceBench& bench, const Bytes& header) {
    bench.Handshake();
    bench.pc->Sends(Command(5112));
    bench.pc->Receives(Text("OK"));
    bench.pc->Sends(header);
    bench.pc->Receives(Command(5113));
    // The answer of 258 zero bytes declines every file, so only the header is checked.
    bench.pc->Receives(Bytes(258, 0));
}

// 22 bytes: the length byte and 21 letters.
const Bytes kIdent = ShortString("Ich bin ein VESTRANO!");

std::vector<Faulty> FaultyConversations() {
    const Bytes twoFiles = Header({{"A.BIN", 10}, {"B.BIN", 20}});
    return {
        {"an old data block short before the last",
         true,
         [](DeviceBench& b) {
             b.AnnounceOld(5000, 1);
             const Bytes data = Pattern(5000, 1);
             b.pc->Sends(Command(5110));
             b.pc->Sends(ShortString("C.BIN"));
             b.pc->Receives(Command(5115));
             b.pc->Sends(Le(5000, 4));
             b.pc->Sends(Le(kDosTime, 4));
             b.pc->Sends(Slice(data, 0, 2048));
             // The second block has 1000 bytes where the old protocol wants 2048 up to the last
             // block.
             b.pc->Sends(Slice(data, 2048, 1000));
             b.pc->Sends(Slice(data, 3048, 1952));
             b.pc->Receives(Le(0, 2));
         },
         {"file \"C.BIN\": data block 2 of 1000 bytes, expected 2048"}},
        {"new data blocks of the old size",
         false,
         [](DeviceBench& b) {
             const Bytes data = Pattern(5000, 1);
             b.Handshake();
             b.pc->Sends(Command(5112));
             b.pc->Receives(Text("OK"));
             b.pc->Sends(Header({{"C.BIN", 5000}}));
             b.pc->Receives(Command(5113));
             // The answer wants the only entry, with a 1 at byte 2.
             b.pc->Receives(Bytes{0, 0, 1} + Bytes(255, 0));
             b.pc->Receives(Text("OK"));
             // Blocks of 2048 against the header's 4000: block 1 should be 4000, block 2 the
             // remaining 5000 − 2048 = 2952, and block 3 of 904 then fits.
             for (size_t at = 0; at < 5000; at += 2048)
                 b.pc->Sends(Slice(data, at, std::min<size_t>(2048, 5000 - at)));
             b.pc->Receives(Le(0, 2));
         },
         {"file \"C.BIN\": data block 1 of 2048 bytes, expected 4000",
          "file \"C.BIN\": data block 2 of 2048 bytes, expected 2952"}},
        {"old announcement fields",
         true,
         [](DeviceBench& b) {
             b.pc->Sends(Command(5112));
             // 61 characters against 60, then "VERZEICHNIS" with 11 against 8, a 4-byte block
             // whose length byte says 5, and totals of 4 bytes in place of 6.
             b.pc->Sends(ShortString(std::string(61, 'x')));
             b.pc->Sends(ShortString("VERZEICHNIS"));
             b.pc->Sends(Bytes{5, 'A', '.', 'B'});
             b.pc->Sends(Le(10, 4));
             b.pc->Receives(Command(5113));
         },
         {"description: 61 characters, at most 60", "directory: 11 characters, at most 8",
          "main file: a block of 4 bytes is no short string", "totals of 4 bytes, expected 6"}},
        {"header fields and entries",
         false,
         [twoFiles](DeviceBench& b) {
             // The block size at 80 becomes 2048, and entry 0's name at 96 is blanked. Entry 1's
             // size and time at 109 get -5 and 0. Byte 129, the last padding byte of entry 1's
             // name, gets 'X' (0x58). The total stays 30 while the sizes add up to 10 + (-5) = 5.
             Bytes header = Changed(twoFiles, 80, Le(2048, 2));
             header = Changed(header, 96, Bytes(5, 0));                   // entry 0 without a name
             header = Changed(header, 109, Le(0xFFFFFFFB, 4) + Le(0, 4)); // entry 1: -5, no time
             header = Changed(header, 129, Text("X"));
             NewAnnouncement(b, header);
         },
         {"header block size 2048, expected 4000", "header entry 0: empty file name",
          "header entry 1: size -5", "header entry 1: time 0x0 is no DOS date and time",
          "header byte 129 is 0x58, expected 0", "header total 30, the sizes add up to 5"},
         {0, 1}},
        {"a header longer than its count",
         false,
         [twoFiles](DeviceBench& b) { NewAnnouncement(b, twoFiles + Bytes(21, 0)); },
         {"header of 151 bytes for 2 files, expected 130"},
         {0, 1}},
        {"a header count above 256",
         false,
         [twoFiles](DeviceBench& b) { NewAnnouncement(b, Changed(twoFiles, 86, Le(257, 2))); },
         {"header file count 257"},
         {0, 1}},
        {"control characters in the header's texts",
         false,
         [twoFiles](DeviceBench& b) {
             // Offset 3 lies in the description; offset 100 is the fifth character of entry 0's
             // name, giving "A.BI\".
             Bytes header = Changed(twoFiles, 3, Text("\x1B"));
             header = Changed(header, 100, Text("\\"));
             NewAnnouncement(b, header);
         },
         {"header description: control character 0x1B",
          "header entry 0: file name \"A.BI\\\" holds a path"},
         {0, 1}},
        {"an unknown command",
         true,
         [](DeviceBench& b) { b.pc->Sends(Command(5111)); },
         {"unknown command 5111"}},
        {"a file outside an installation",
         true,
         [](DeviceBench& b) {
             b.pc->Sends(Command(5110));
             b.pc->Sends(ShortString("A.BIN"));
             b.pc->Receives(Command(5115));
         },
         {"command 5110 outside an installation"}},
        {"the end outside an installation",
         true,
         [](DeviceBench& b) { b.pc->Sends(Command(5114)); },
         {"command 5114 outside an installation"}},
        {"the old end command in the new protocol",
         false,
         [](DeviceBench& b) {
             b.Handshake();
             b.pc->Sends(Command(5114));
         },
         {"command 5114 in the new protocol"}},
        {"an old file command in the new protocol",
         false,
         [](DeviceBench& b) {
             b.Handshake();
             b.pc->Sends(Command(5110));
             b.pc->Sends(ShortString("A.BIN"));
             b.pc->Receives(Command(5115));
         },
         {"command 5110 in the new protocol"}},
        {"a second installation before the end command",
         true,
         [](DeviceBench& b) {
             b.AnnounceOld(0, 0);
             b.AnnounceOld(0, 0);
         },
         {"command 5112 before the installation ended with 5114"}},
        {"a command in place of the announcement",
         true,
         [](DeviceBench& b) {
             b.pc->Sends(Command(5112));
             b.pc->Sends(Command(5000));
             b.pc->Receives(kIdent);
         },
         {"a command in place of the description"}},
        {"a command in place of the header",
         false,
         [](DeviceBench& b) {
             b.Handshake();
             b.pc->Sends(Command(5112));
             b.pc->Receives(Text("OK"));
             b.pc->Sends(Command(5000));
             b.pc->Receives(kIdent);
         },
         {"a command in place of the header"}},
        {"a command record of twelve bytes",
         true,
         [](DeviceBench& b) { b.pc->Sends(Command(5000) + Bytes{0}); },
         {"command record of 12 bytes"}},
        {"a block out of place",
         true,
         [](DeviceBench& b) {
             b.pc->Sends({1, 2, 3});
         },
         {"unexpected block of 3 bytes"}},
        {"handshake fields",
         false,
         [](DeviceBench& b) {
             // Identifier 255, version 0x300, size word 0 and a 1 at byte 10 in the zero part,
             // each its own violation.
             b.pc->Sends(Changed(HandshakeRecord(255, 0x300, 0), 10, {1}));
             b.pc->Receives(HandshakeRecord(256, 0x301));
         },
         {"handshake identifier 255, expected 256",
          "handshake version 0x300, expected 0x301 or 0x302",
          "handshake size word 0, expected 4090", "handshake byte 10 is 0x1, expected 0"}},
        {"a handshake in the middle of a session",
         false,
         [](DeviceBench& b) {
             b.Handshake();
             // A second handshake after the first was confirmed.
             b.Handshake();
         },
         {"handshake record out of place"}},
        {"a handshake confirmed with other letters",
         false,
         [](DeviceBench& b) {
             b.pc->Sends(HandshakeRecord(256, 0x301));
             b.pc->Receives(HandshakeRecord(256, 0x301));
             // "XY" in place of "OK".
             b.pc->Sends(Text("XY"));
         },
         {"handshake confirmation of 2 bytes, expected \"OK\""}},
        {"\"NO\" for the right checksum",
         true,
         [](DeviceBench& b) { b.pc->Sends(Command(5000), "NO"); },
         {"\"NO\" for the right checksum of a block of 11 bytes"}},
        {"an acknowledgement that is no word",
         true,
         [](DeviceBench& b) { b.pc->Sends(Command(5000), "XX"); },
         {"acknowledgement 0x5858 for a block of 11 bytes"}},
        {"a wrong checksum for the device's block",
         true,
         [](DeviceBench& b) {
             b.pc->Sends(Command(5000));
             // The program returns checksum 0x18 for the device's 22-byte answer.
             b.pc->Receives(kIdent, "NO", testsupport::Le32(0x18));
         },
         {"checksum 0x18 for a block of 22 bytes, expected 0x" +
          [] {
              char hex[16];
              const Bytes sum = Checksum(kIdent);
              // The first two checksum bytes read little-endian, printed as uppercase hex without
              // leading zeros.
              std::snprintf(hex, sizeof hex, "%X", sum[0] | sum[1] << 8);
              return std::string(hex);
          }()}},
    };
}

} // namespace

TEST(DeviceSimulator, RecordsEveryViolationOfTheProtocol) {
    // Each case gets a fresh bench at 57600 baud with its own declined files.
    for (const Faulty& c : FaultyConversations()) {
        SCOPED_TRACE(c.what);
        DeviceScenario scenario;
        scenario.SkippedFiles = c.skippedFiles;
        DeviceBench bench(scenario, c.oldLines, 57600);
        c.script(bench);
        bench.Run();
        EXPECT_EQ(bench.Record().Violations, c.violations);
    }
}

TEST(DeviceSimulator, OkForADeliberatelyWrongChecksumIsAViolation) {
    DeviceScenario scenario;
    // The device sends a wrong checksum for data block 1 on purpose; the program's "OK" to it must
    // be recorded.
    scenario.BadChecksumAtDataBlock = 1;
    DeviceBench bench(scenario);
    const Bytes data = Pattern(10, 1);
    bench.AnnounceOld(10, 1);
    bench.pc->Sends(Command(5110));
    bench.pc->Sends(ShortString("A.BIN"));
    bench.pc->Receives(Command(5115));
    bench.pc->Sends(Le(10, 4));
    bench.pc->Sends(Le(kDosTime, 4));
    Bytes wrong = Checksum(data);
    // The expected checksum is the right one with its first byte raised by one.
    ++wrong[0];
    bench.pc->Sends(data, "OK", wrong);
    bench.pc->Receives(Le(0, 2));
    bench.Run();
    EXPECT_EQ(bench.Record().Violations,
              Lines{"\"OK\" for a wrong checksum of a block of 10 bytes"});
}
