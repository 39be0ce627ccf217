/*
 * Tests the handshake that opens a connection: the program sends its identifier and version as a
 * block, receives the device's record as a block and, when the identifiers match, sends a two-byte
 * confirmation block. HandshakeBench keeps the device's line up and scripts each device answer by
 * how many bytes the device has received, so the tests can check results and the exact bytes that
 * went out.
 */
#include "devicelink/vek_handshake.h"
#include "framework/clock.h"
#include "tests/support/port_bench.h"

#include <gtest/gtest.h>

using namespace devicelink;
using namespace testsupport;

namespace {

const Bytes kOk = Text("OK");

// Builds a zero-filled record with the identifier in bytes 0–1 and the version in bytes 2–3, low
// byte first, so ident 256 gives 00 01; a record shorter than four bytes gets no version.
Bytes Record(uint16_t ident, uint16_t version, size_t size = 64) {
    Bytes record(size, 0);
    record[0] = static_cast<uint8_t>(ident);
    record[1] = static_cast<uint8_t>(ident >> 8);
    if (size >= 4) {
        record[2] = static_cast<uint8_t>(version);
        record[3] = static_cast<uint8_t>(version >> 8);
    }
    return record;
}

// The newer protocol: the device holds its line up for the whole connection.
struct HandshakeBench : PortBench {
    HandshakeBench() { DeviceLineUp(); }

    // The program's request as it goes out: 40 00, then the record.
    static Bytes Request() {
        return Bytes{0x40, 0x00, 0x00, 0x01, 0x01, 0x03, 0xFA, 0x0F} + Bytes(58, 0);
    }
    // The device confirms the request and answers with its own record.
    void DeviceAnswers(const Bytes& reply) {
        const Bytes request = Request();
        // Each answer fires once the device has received that many bytes: 66 is the whole request
        // (8 + 58), 68 adds the program's OK, 72 its four-byte checksum of the reply, and 76 the
        // framed confirmation.
        script.Answer(66, Checksum(Bytes(request.begin() + 2, request.end())));
        script.Answer(68, Frame(reply));
        script.Answer(72, kOk);
        script.Answer(76, Checksum(kOk));
    }
};

} // namespace

TEST(HandshakeExchange, OffersTheRecordAndConfirmsTheDevicesAnswer) {
    HandshakeBench bench;
    const Bytes reply = Record(256, 0x302);
    bench.DeviceAnswers(reply);
    uint16_t ident = 256, version = 0x301;
    EXPECT_EQ(HandshakeExchange(bench.port, ident, version), kBlockOk);
    EXPECT_EQ(ident, 256);
    EXPECT_EQ(version, 0x302);
    EXPECT_EQ(bench.DeviceGot(),
              HandshakeBench::Request() + kOk + Checksum(reply) + Frame(kOk) + kOk);
    // Pauses of 1, 5, 5 and 1 ticks, each ending after more than n ticks.
    EXPECT_EQ(bench.pump.NowMs(), framework::MsOfTick(16));
}

TEST(HandshakeExchange, AShortReplyReadsAsZeroFilled) {
    HandshakeBench bench;
    bench.DeviceAnswers({0x00, 0x01, 0x01, 0x03});
    uint16_t ident = 256, version = 0x301;
    EXPECT_EQ(HandshakeExchange(bench.port, ident, version), kBlockOk);
    EXPECT_EQ(version, 0x301);
}

TEST(HandshakeExchange, AnotherIdentifierIsRefusedWithoutAnswer) {
    HandshakeBench bench;
    const Bytes reply = Record(255, 0x302);
    bench.DeviceAnswers(reply);
    uint16_t ident = 256, version = 0x301;
    // The device's identifier 255 differs from the 256 offered, so the exchange refuses but still
    // hands back the device's values.
    EXPECT_EQ(HandshakeExchange(bench.port, ident, version), kHandshakeRefused);
    EXPECT_EQ(ident, 255);
    EXPECT_EQ(version, 0x302);
    // Twenty more seconds show that no confirmation block follows the checksum.
    bench.pump.Advance(20'000);
    EXPECT_EQ(bench.DeviceGot(), HandshakeBench::Request() + kOk + Checksum(reply));
}

TEST(HandshakeExchange, ABlockFailureEndsItWithThatCode) {
    HandshakeBench bench; // the device never answers
    uint16_t ident = 256, version = 0x301;
    EXPECT_EQ(HandshakeExchange(bench.port, ident, version), kReceiveTimeout);
    // On failure both values come back zeroed.
    EXPECT_EQ(ident, 0);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(bench.DeviceGot(), HandshakeBench::Request());
}

TEST(AwaitConfirmation, OnlyNoRefuses) {
    struct Case {
        Bytes block;
        int result;
        size_t leftUnread;
    };
    // Only a block of exactly NO refuses; a three-byte block is too long, so its data stays unread
    // and no checksum is sent.
    for (const auto& c :
         {Case{kOk, kBlockOk, 0}, Case{Text("XY"), kBlockOk, 0}, Case{Text("N"), kBlockOk, 0},
          Case{Text("NO"), kHandshakeRefused, 0}, Case{Text("NOT"), kBlockTooLong, 3}}) {
        HandshakeBench bench;
        bench.script.Answer(0, Frame(c.block));
        bench.script.Answer(4, kOk);
        EXPECT_EQ(AwaitConfirmation(bench.port), c.result);
        EXPECT_EQ(bench.Waiting(), c.leftUnread);
        const Bytes checksum = c.result == kBlockTooLong ? Bytes{} : Checksum(c.block);
        EXPECT_EQ(bench.DeviceGot(), checksum);
    }
}
