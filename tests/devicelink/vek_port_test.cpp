/*
 * Tests the port's block transfer and line control against a simulated null modem and a scripted
 * device. A block goes out as a two-byte little-endian length followed by the data; the receiver
 * answers with a four-byte checksum, and the sender closes with a two-letter acknowledgement, OK,
 * NO or BK. With LineHandshake the side about to transfer raises RTS and waits for the other
 * side's line, and the tests expect RTS low after each block. Waits are counted in ticks against
 * the period that timeOut sets, and the tests check result codes, the bytes each side received and
 * the virtual clock at the end.
 */
#include "devicelink/vek_port.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/clock.h"
#include "framework/vek_log.h"
#include "framework/virtual_pump.h"
#include "tests/support/port_bench.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace devicelink;
using namespace testsupport;
using framework::MsOfTick;

namespace {

// Returns n bytes valued i * 7, truncated to a byte, so long blocks have varied but repeatable
// content.
Bytes Counting(size_t n) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

const Bytes kOk = Text("OK");

} // namespace

TEST(SendBlock, FramesTheDataAndClosesWithOk) {
    struct Case {
        Bytes data;
        Bytes onTheWire;
        Bytes checksum;
    };
    // 300 bytes frame as 2C 01, the length 0x12C with its low byte first; an empty block is just
    // the zero length word.
    const Bytes big = Counting(300);
    for (const auto& c : {Case{{}, {0x00, 0x00}, {0, 0, 0, 0}},
                          Case{{1, 2, 3}, {0x03, 0x00, 1, 2, 3}, {0x09, 0, 0, 0}},
                          Case{big, Bytes{0x2C, 0x01} + big, Checksum(big)}}) {
        PortBench bench;
        // The device answers with the checksum once the whole frame has arrived.
        bench.script.Answer(c.onTheWire.size(), c.checksum);
        EXPECT_EQ(bench.Send(c.data), kBlockOk);
        EXPECT_EQ(bench.DeviceGot(), c.onTheWire + kOk);
        EXPECT_FALSE(bench.port.Library().RTS());
        EXPECT_FALSE(bench.port.Library().CTS());
    }
}

// With the line handshake a block ends with the line dropped and one tick's
// pause: a block that starts at tick 0 ends once more than one tick passed.
TEST(BlockOperations, LineHandshakeEndsWithAPauseOfOneTick) {
    for (bool sending : {true, false}) {
        PortBench bench;
        Bytes data;
        if (sending) {
            bench.script.Answer(5, Checksum({1, 2, 3}));
            EXPECT_EQ(bench.Send({1, 2, 3}), kBlockOk);
        } else {
            // Raising the device's RTS announces its block so that the receive can start.
            bench.device->SetRTS(true);
            bench.script.Answer(0, Frame({1, 2, 3}));
            bench.script.Answer(4, kOk);
            EXPECT_EQ(bench.Receive(data, 3), kBlockOk);
        }
        EXPECT_EQ(bench.pump.NowMs(), MsOfTick(2)) << sending;
        EXPECT_FALSE(bench.port.Library().RTS());
    }
}

TEST(SendBlock, ChecksumAnswersDecideTheAcknowledgement) {
    struct Case {
        Bytes answer;
        bool cancelRequest;
        std::string ack;
        int result;
    };
    // A wrong checksum is answered NO and a 00 00 00 7F answer BK; a cancel request turns a
    // matching checksum into BK, but a mismatch still gets NO.
    for (const auto& c : {Case{{9, 0, 0, 0}, false, "OK", kBlockOk},
                          Case{{8, 0, 0, 0}, false, "NO", kChecksumFailure},
                          Case{{0, 0, 0, 0x7F}, false, "BK", kBlockCancelled},
                          Case{{9, 0, 0, 0}, true, "BK", kBlockCancelled},
                          Case{{8, 0, 0, 0}, true, "NO", kChecksumFailure}}) {
        PortBench bench;
        // The user's cancel arrives as an event while the block waits for the checksum.
        if (c.cancelRequest)
            bench.pump.PostAt(300, [&] { bench.port.CancelRequest = true; });
        // The checksum comes 500 ms late, so the cancel posted at 300 ms lands during that wait.
        bench.script.Answer(5, c.answer, 500);
        EXPECT_EQ(bench.Send({1, 2, 3}), c.result) << c.ack;
        EXPECT_EQ(bench.DeviceGot(), Bytes({3, 0, 1, 2, 3}) + Text(c.ack));
        EXPECT_FALSE(bench.port.Library().RTS());
    }
}

TEST(ReceiveBlock, AnswersWithTheChecksumAndTakesTheAcknowledgement) {
    struct Case {
        Bytes data;
        Bytes checksum;
        std::string ack;
        int result;
    };
    // Only the exact uppercase OK acknowledges; ok, like NO, counts as a checksum failure, while
    // BK cancels.
    for (const auto& c :
         {Case{{}, {0, 0, 0, 0}, "OK", kBlockOk}, Case{{1, 2, 3}, {9, 0, 0, 0}, "OK", kBlockOk},
          Case{Counting(5000), Checksum(Counting(5000)), "OK", kBlockOk},
          Case{{1, 2, 3}, {9, 0, 0, 0}, "BK", kBlockCancelled},
          Case{{1, 2, 3}, {9, 0, 0, 0}, "NO", kChecksumFailure},
          Case{{1, 2, 3}, {9, 0, 0, 0}, "ok", kChecksumFailure}}) {
        PortBench bench(true);
        // The device raises its line first.
        bench.device->SetRTS(true);
        bench.script.Answer(0, Frame(c.data));
        bench.script.Answer(4, Text(c.ack));
        Bytes data;
        EXPECT_EQ(bench.Receive(data, 8000), c.result) << c.ack;
        // announced holds the length word the device sent and is set even when the block fails.
        EXPECT_EQ(bench.announced, c.data.size());
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(bench.script.Received, c.checksum);
        EXPECT_FALSE(bench.port.Library().RTS());
    }
}

TEST(ReceiveBlock, CancelRequestSendsTheCancelChecksumWhateverTheAnswer) {
    for (const char* ack : {"OK", "BK", "NO"}) {
        PortBench bench;
        bench.DeviceLineUp();
        bench.pump.PostAt(200, [&] { bench.port.CancelRequest = true; });
        bench.script.Answer(0, Frame({1, 2, 3}), 500);
        bench.script.Answer(4, Text(ack));
        Bytes data;
        EXPECT_EQ(bench.Receive(data, 3), kBlockCancelled) << ack;
        // Once cancelled, the program sends 00 00 00 7F instead of the data's checksum, and the
        // device's acknowledgement no longer changes the result.
        EXPECT_EQ(bench.script.Received, Bytes({0x00, 0x00, 0x00, 0x7F}));
    }
}

TEST(ReceiveBlock, TooLongABlockIsLeftUnreadAndGetsNoChecksum) {
    PortBench bench;
    bench.device->SetRTS(true);
    bench.script.Answer(0, Frame({1, 2, 3, 4, 5}));
    Bytes data;
    // The announced 5 exceeds the maximum of 3, so the five data bytes stay in the input and no
    // checksum goes out.
    EXPECT_EQ(bench.Receive(data, 3), kBlockTooLong);
    EXPECT_EQ(bench.announced, 5);
    EXPECT_EQ(bench.Waiting(), 5u);
    EXPECT_TRUE(bench.script.Received.empty());
    // RTS is dropped without waiting for the device to drop CTS.
    EXPECT_FALSE(bench.port.Library().RTS());
    EXPECT_TRUE(bench.port.Library().CTS());
    EXPECT_EQ(bench.pump.NowMs(), 0u);
}

TEST(BlockOperations, NotReadyWithoutLineHandshakeEndsAtOnceAndDropsRts) {
    for (bool sending : {true, false}) {
        PortBench bench;
        // With RTS already high and no mirrored line, a block without the line handshake returns
        // kNotReady at time 0 and sends nothing.
        bench.script.MirrorRts = false;
        bench.port.LineHandshake = false;
        bench.port.Library().SetRTS(true);
        Bytes data;
        EXPECT_EQ(sending ? bench.Send({1}) : bench.Receive(data, 10), kNotReady);
        EXPECT_EQ(bench.pump.NowMs(), 0u);
        EXPECT_FALSE(bench.port.Library().RTS());
        EXPECT_TRUE(bench.script.Received.empty());
        EXPECT_EQ(bench.announced, 0);
    }
}

TEST(BlockOperations, ClosedPortIsNotReadyAfterOnePeriodWithLineHandshake) {
    struct Case {
        bool sending;
        bool lineHandshake;
        int32_t timeOut;
        uint64_t endMs;
    };
    // A period of 1 s is 18 ticks, of 10 s 182: over once the tick count has passed it.
    for (auto c : {Case{true, true, 1, MsOfTick(19)}, Case{false, true, 1, MsOfTick(19)},
                   Case{true, true, 10, MsOfTick(183)}, Case{true, false, 10, 0},
                   Case{false, false, 10, 0}}) {
        // Without the line handshake a closed port is refused at once.
        PortBench bench;
        bench.port.SetOpen(false);
        bench.port.LineHandshake = c.lineHandshake;
        bench.port.timeOut = c.timeOut;
        Bytes data;
        EXPECT_EQ(c.sending ? bench.Send({1}) : bench.Receive(data, 10), kNotReady);
        EXPECT_EQ(bench.pump.NowMs(), c.endMs) << c.sending << c.lineHandshake << c.timeOut;
    }
}

TEST(LineWait, DispatchesNoEventsDuringItsFirst28Ticks) {
    PortBench bench;
    bench.port.SetOpen(false);
    uint64_t ranAt = 0;
    // With the default 10 s period the wait runs until tick 183, yet the event due at 100 ms only
    // runs at tick 28.
    bench.pump.PostAt(100, [&] { ranAt = bench.pump.NowMs(); });
    EXPECT_EQ(bench.Send({1}), kNotReady);
    EXPECT_EQ(ranAt, MsOfTick(28));
}

TEST(ReceiveRaw, TricklingBytesRunOutTheNeverRestartedPeriod) {
    // 50 baud: a byte every 200 ms; ten data bytes need 2 s, the period is 18 ticks.
    PortBench bench(true, 50);
    bench.DeviceLineUp();
    // The 18-tick period starts with the data wait and no arriving byte restarts it: 7 + 18 = 25.
    bench.port.timeOut = 1;
    bench.script.Answer(0, Frame(Counting(10)));
    Bytes data;
    EXPECT_EQ(bench.Receive(data, 10), kReceiveTimeout);
    // The length word is complete at 400 ms (tick 7); the data wait ends after tick 25.
    EXPECT_EQ(bench.pump.NowMs(), MsOfTick(26));
    EXPECT_EQ(bench.announced, 10);
}

TEST(SendRaw, SlowlyDrainingOutputNeverTimesOutWhileItMoves) {
    // 300 baud: 30 bytes a second, far longer than the 1-second period for 5000 bytes.
    PortBench bench(true, 300);
    bench.DeviceLineUp();
    bench.port.timeOut = 1;
    const Bytes data = Counting(5000);
    // The checksum follows the 5002-byte frame; a wait that sees the output draining does not time
    // out, so the send lasts over 160 s even with a 1 s period.
    bench.script.Answer(5002, Checksum(data));
    EXPECT_EQ(bench.Send(data), kBlockOk);
    EXPECT_GT(bench.pump.NowMs(), 160'000u);
    // One more second lets the final OK reach the device.
    bench.pump.Advance(1000);
    EXPECT_EQ(bench.script.Received, Frame(data) + kOk);
}

// The port's driver stops sending (as under flow control): a wait for the
// output to drain or to make room ends after one period without progress.
TEST(OutputTimeout, EndsTheBlockAfterOnePeriodWithoutProgress) {
    struct Case {
        const char* what;
        bool sending;
        size_t length;
        int32_t timeOut;
        uint64_t endMs;
    };
    // Periods of 18 and 182 ticks, over once the tick count has passed them.
    for (const Case& c : {Case{"the drain before the checksum", true, 3, 10, MsOfTick(183)},
                          Case{"room for the data", true, 5000, 1, MsOfTick(19)},
                          Case{"the checksum's second byte", false, 3, 1, MsOfTick(19)}}) {
        // The receive case reaches the hold at the second checksum byte, because each checksum
        // byte first waits for an empty output.
        SCOPED_TRACE(c.what);
        PortBench bench;
        bench.DeviceLineUp();
        bench.port.timeOut = c.timeOut;
        // Holding the near side's output keeps every byte from leaving.
        bench.modem.HoldOutput(VirtualNullModem::Near, true);
        Bytes data;
        if (c.sending) {
            EXPECT_EQ(bench.Send(Counting(c.length)), kOutputTimeout);
        } else {
            bench.script.Answer(0, Frame(Counting(c.length)));
            EXPECT_EQ(bench.Receive(data, 10), kOutputTimeout);
        }
        EXPECT_EQ(bench.pump.NowMs(), c.endMs);
        EXPECT_FALSE(bench.port.Library().RTS());
        EXPECT_TRUE(bench.DeviceGot().empty());
    }
}

TEST(ReceiveBlock, EachChecksumByteWaitsForAnEmptyOutput) {
    PortBench bench;
    bench.DeviceLineUp();
    bench.script.Answer(0, Frame({1, 2, 3}));
    bench.script.Answer(4, kOk);
    bench.modem.HoldOutput(VirtualNullModem::Near, true);
    size_t queued = 0;
    // At 500 ms only the first checksum byte sits in the output; the second is held back until the
    // output drains.
    bench.pump.PostAt(500, [&] {
        queued = bench.port.Library().OutCount();
        bench.modem.HoldOutput(VirtualNullModem::Near, false);
    });
    Bytes data;
    EXPECT_EQ(bench.Receive(data, 3), kBlockOk);
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(bench.script.Received, Bytes({9, 0, 0, 0}));
}

TEST(OutputTimeout, IsTavlixCode1003) {
    PortBenchOf<tTavlixComport> bench;
    bench.DeviceLineUp();
    bench.port.SetActive(true);
    bench.port.timeOut = 1;
    bench.modem.HoldOutput(VirtualNullModem::Near, true);
    // The output timeout reaches SendCommand as 1003 once the 18-tick period has passed, at tick
    // 19.
    EXPECT_EQ(bench.port.SendCommand(kCmdIdentify), 1003);
    EXPECT_EQ(bench.pump.NowMs(), MsOfTick(19));
}

TEST(ReceiveRaw, LineErrorsBecomeCodesAndBreakIsIgnored) {
    struct Case {
        LineError error;
        int result;
    };
    // Overflow maps to kBlockTooLong, and a break is ignored, so that case completes normally.
    for (auto c : {Case{LineError::Overrun, kOverrunError}, Case{LineError::Parity, kParityError},
                   Case{LineError::Framing, kFramingError},
                   Case{LineError::Overflow, kBlockTooLong}, Case{LineError::Break, kBlockOk}}) {
        PortBench bench;
        bench.DeviceLineUp();
        // Reported while the program waits for the length word.
        bench.script.Answer(0, Frame({1, 2, 3}), 100);
        bench.pump.PostAt(50,
                          [&] { bench.modem.InjectLineError(VirtualNullModem::Near, c.error); });
        bench.script.Answer(4, kOk);
        Bytes data;
        EXPECT_EQ(bench.Receive(data, 3), c.result);
        EXPECT_EQ(bench.announced, 3); // the length word was taken
    }
}

TEST(BlockOperations, PendingLineErrorsAreDiscardedAtTheStart) {
    PortBench bench;
    bench.DeviceLineUp();
    // The error is injected before the block starts; the frame {1, 0, 7} is three bytes long, so
    // the checksum answers at 3.
    bench.modem.InjectLineError(VirtualNullModem::Near, LineError::Parity);
    bench.script.Answer(3, Checksum({7}));
    EXPECT_EQ(bench.Send({7}), kBlockOk);
}

TEST(BlockOperations, ReleaseTimeoutsAreReportedAfterAGoodBlock) {
    for (bool sending : {true, false}) {
        PortBench bench;
        bench.script.MirrorRts = false;
        bench.device->SetRTS(true); // and never drops it
        // The block itself succeeds; waiting for the device to drop its line then runs out the 1 s
        // period and gives a release code for each direction.
        bench.port.timeOut = 1;
        if (sending) {
            bench.script.Answer(3, Checksum({7}));
        } else {
            bench.script.Answer(0, Frame({7}));
            bench.script.Answer(4, kOk);
        }
        Bytes data;
        EXPECT_EQ(sending ? bench.Send({7}) : bench.Receive(data, 1),
                  sending ? kSendRelease : kReceiveRelease);
    }
}

TEST(BlockOperations, CancelRequestEndsAGoodBlockWithTheCancelCode) {
    PortBench bench;
    bench.DeviceLineUp();
    // Set before the block: the checksum matches, yet the acknowledgement is BK.
    bench.port.CancelRequest = true;
    bench.script.Answer(3, Checksum({7}));
    EXPECT_EQ(bench.Send({7}), kBlockCancelled);
    EXPECT_EQ(bench.DeviceGot(), Frame({7}) + Text("BK"));
}

TEST(BlockOperations, LibraryExceptionsPassThroughUnchanged) {
    for (bool sending : {true, false}) {
        PortBench bench;
        bench.DeviceLineUp();
        auto unusable = [&] { bench.modem.SetUnusable(VirtualNullModem::Near, true); };
        if (sending) {
            // When sending, the checksum is queued before the modem becomes unusable; when
            // receiving, a posted event disables it after the frame. In both cases the library's
            // EAPDException reaches the caller.
            bench.script.After(3, [&] {
                bench.device->Queue(Checksum({7}).data(), 4);
                unusable();
            });
        } else {
            bench.script.Answer(0, Frame({7}));
            bench.pump.Post(unusable);
        }
        Bytes data;
        EXPECT_THROW(sending ? bench.Send({7}) : bench.Receive(data, 1), EAPDException);
    }
}

TEST(Lines, RequestAndReleaseTheLineForAConnection) {
    PortBench bench;
    const Bytes stale{1, 2};
    // Two stale bytes are waiting before the request, and RequestLine discards them.
    bench.device->Queue(stale.data(), stale.size());
    EXPECT_TRUE(bench.port.RequestLine());
    EXPECT_TRUE(bench.port.Library().RTS());
    EXPECT_EQ(bench.Waiting(), 0u); // flushed
    // Requesting the line ends at tick 19, and releasing it takes another 19 ticks.
    EXPECT_EQ(bench.pump.NowMs(), MsOfTick(19));

    EXPECT_TRUE(bench.port.ReleaseLine());
    EXPECT_FALSE(bench.port.Library().RTS());
    EXPECT_EQ(bench.pump.NowMs(), MsOfTick(19 + 19));

    PortBench silent;
    silent.script.MirrorRts = false;
    silent.port.timeOut = 1;
    // A device that never mirrors RTS makes RequestLine fail after the 1 s period.
    EXPECT_FALSE(silent.port.RequestLine());
    EXPECT_EQ(silent.pump.NowMs(), MsOfTick(19));
}

TEST(Connected, DrivesDtrAndReadsDsr) {
    PortBench bench;
    // SetConnected drives DTR, which the device sees as DSR; Connected reads the device's DTR as
    // DSR and is false on a closed port.
    bench.port.SetConnected(true);
    EXPECT_TRUE(bench.device->DSR());
    EXPECT_FALSE(bench.port.Connected());
    bench.device->SetDTR(true);
    EXPECT_TRUE(bench.port.Connected());
    bench.port.SetOpen(false);
    EXPECT_FALSE(bench.port.Connected());
}

TEST(BlockTrace, SeesEveryBlockWithItsDataResultAndTicks) {
    PortBench bench;
    bench.DeviceLineUp();
    struct Seen {
        BlockRecord::Direction direction;
        uint16_t length;
        Bytes data;
        int result;
        uint32_t startTick, endTick;
    };
    std::vector<Seen> seen;
    bench.port.SetBlockTrace([&](const BlockRecord& r) {
        seen.push_back({r.direction, r.length, Bytes(r.data.begin(), r.data.end()), r.result,
                        r.startTick, r.endTick});
    });
    // Answers by byte count: 5 is the three-byte frame, 7 adds OK, and 11 adds the program's
    // checksum; at 11 the device sends both OK and the next frame, whose length of 4 exceeds 2.
    bench.script.Answer(5, Checksum({1, 2, 3}), 200);
    bench.script.Answer(7, Frame({4, 5}));
    bench.script.Answer(11, kOk);
    bench.script.Answer(11, Frame({1, 2, 3, 4}));
    EXPECT_EQ(bench.Send({1, 2, 3}), kBlockOk);
    Bytes data;
    EXPECT_EQ(bench.Receive(data, 2), kBlockOk);
    EXPECT_EQ(bench.Receive(data, 2), kBlockTooLong);
    // Clearing the trace and flushing the four unread bytes keep the last send, which times out,
    // out of the record.
    bench.port.SetBlockTrace({});
    bench.port.Library().FlushIn();
    EXPECT_EQ(bench.Send({}), kReceiveTimeout);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].direction, BlockRecord::Sent);
    EXPECT_EQ(seen[0].data, Bytes({1, 2, 3}));
    EXPECT_EQ(seen[0].startTick, 0u);
    // The sent block ends when its checksum arrives, 200 ms in.
    EXPECT_EQ(seen[0].endTick, framework::TickOf(200));
    EXPECT_EQ(seen[1].direction, BlockRecord::Received);
    EXPECT_EQ(seen[1].length, 2);
    EXPECT_EQ(seen[1].data, Bytes({4, 5}));
    EXPECT_EQ(seen[1].result, kBlockOk);
    EXPECT_EQ(seen[2].length, 4);
    // A too-long block records its announced length but no data.
    EXPECT_TRUE(seen[2].data.empty());
    EXPECT_EQ(seen[2].result, kBlockTooLong);
}

// With the settings file written before StartLog, constructing the port logs a Create entry line
// and an exit line into KelvorInstall.log.
TEST(TKelvorComPort, ConstructionTracesItselfAndStartsClosedWithLinesLow) {
    TempDir dir;
    dir.Write("KelvorInstall", "program");
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    framework::StartLog(dir / "KelvorInstall");
    {
        PortBench bench;
        EXPECT_EQ(bench.port.timeOut, 10);
        EXPECT_TRUE(bench.port.LineHandshake);
        EXPECT_EQ(bench.port.Baud(), 19200);
        EXPECT_EQ(bench.port.DataBits(), 8);
        EXPECT_EQ(bench.port.StopBits(), 1);
        EXPECT_EQ(bench.port.Parity(), pNone);
        EXPECT_FALSE(bench.port.Library().DTR());
        EXPECT_FALSE(bench.port.Library().RTS());
    }
    const std::string log = dir.Read("KelvorInstall.log");
    EXPECT_NE(log.find("  \xB7 tKelvorComPort.Create ...\r\n"), std::string::npos);
    EXPECT_NE(log.find("  \xB7 ... tKelvorComPort.Create\r\n"), std::string::npos);
    framework::StartLog(dir / "nowhere" / "KelvorInstall"); // logging off again
}
