/*
 * Runs a TermiosPort against a pseudo-terminal pair: the port opens the slave path, and the test
 * reads, writes and inspects settings at the master side. The fixture installs a real-time pump
 * before it builds the port. WaitFor polls through that pump, because incoming data, drained
 * output and a broken line only show once the pump has run. Further tests set the driver's send
 * queue through a subclass, check open failures and permission messages as an ordinary user, and
 * read the log to see that the missing modem lines are reported once.
 */
#include "devicelink/termios_port.h"
#include "devicelink/vek_port.h"
#include "framework/realtime_pump.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace devicelink;
using testsupport::PtyPair;

namespace {
class TermiosPortTest : public ::testing::Test {
protected:
    // Returns whether the condition held before a deadline of now plus ms, two seconds by default;
    // the pump runs meanwhile so the port can take in and pass on bytes.
    bool WaitFor(const std::function<bool()>& condition, uint64_t ms = 2000) {
        return pump.WaitUntil(condition, pump.NowMs() + ms, true);
    }

    // Members are built in declaration order, so the pump is installed before the pty and port
    // exist. On teardown the port goes first, while the pty it opened still exists.
    framework::RealTimePump pump;
    framework::ScopedPump scoped{pump};
    PtyPair pty;
    TermiosPort port{pty.SlavePath()};
};

// Bytes expected to cross unchanged in both directions, among them zero and values with the high
// bit set, so any processing of the data by the terminal shows as a mismatch.
const std::vector<uint8_t> kData{0x00, 0x01, 0xFF, 0x11, 0x13, 0x0D, 0x0A, 0x7F, 0x80};
} // namespace

// Settings given while the port is closed take effect at opening, and later ones reach the open
// device at once without a reopen.
TEST_F(TermiosPortTest, AppliesSettingsAtOnceAlsoWhileOpen) {
    port.SetBaud(38400);
    port.SetParity(pEven);
    port.SetStopBits(2);
    port.SetOpen(true);
    termios tio{};
    tcgetattr(pty.MasterFd(), &tio);
    EXPECT_EQ(pty.Baud(), 38400u);
    // A pseudo-terminal keeps speed and stop bits but drops the parity flags.
    EXPECT_EQ(tio.c_cflag & (CSTOPB | CSIZE), CSTOPB | CS8);

    port.SetBaud(115200);
    port.SetParity(pNone);
    port.SetStopBits(1);
    tcgetattr(pty.MasterFd(), &tio);
    EXPECT_EQ(pty.Baud(), 115200u);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
}

TEST_F(TermiosPortTest, MovesDataBothWays) {
    port.SetBaud(57600);
    port.SetOpen(true);
    port.Queue(kData.data(), kData.size());
    // The master sees exactly the queued bytes. Once the pump has moved them out, OutCount falls
    // to zero and the whole output buffer is free again.
    EXPECT_EQ(pty.Read(kData.size()), kData);
    EXPECT_TRUE(WaitFor([&] { return port.OutCount() == 0; }));
    EXPECT_EQ(port.OutFree(), SerialLibrary::kOutSize);

    pty.Write(kData);
    // Incoming bytes only reach the port's buffer as the pump runs, so the wait has to come before
    // Take.
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == kData.size(); }));
    std::vector<uint8_t> got(kData.size());
    port.Take(got.data(), got.size());
    EXPECT_EQ(got, kData);
    EXPECT_EQ(port.InCount(), 0u);
}

// 6000 bytes exceed one input buffer. The port stops at kInSize, and the rest stays waiting until
// Take makes room. The i*7 pattern makes lost or reordered bytes fail the final comparison.
TEST_F(TermiosPortTest, HoldsAtMostOneBufferOfInputAndKeepsTheRest) {
    port.SetOpen(true);
    std::vector<uint8_t> big(6000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    pty.Write(big);
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == SerialLibrary::kInSize; }));
    std::vector<uint8_t> got(SerialLibrary::kInSize);
    port.Take(got.data(), got.size());
    // After the first kInSize bytes are taken, the remaining 6000 minus kInSize bytes arrive
    // without any new write.
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == big.size() - got.size(); }));
    got.resize(big.size());
    port.Take(got.data() + SerialLibrary::kInSize, big.size() - SerialLibrary::kInSize);
    EXPECT_EQ(got, big);
}

TEST_F(TermiosPortTest, FlushesDiscardWaitingBytes) {
    port.SetOpen(true);
    pty.Write(kData);
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == kData.size(); }));
    port.FlushIn();
    EXPECT_EQ(port.InCount(), 0u);

    // The far end reads nothing: the terminal's queue fills, then ours.
    std::vector<uint8_t> chunk(SerialLibrary::kOutSize, 0x55);
    size_t queued = 0;
    // Queues one output buffer at a time until bytes stay in the port for 200 ms. The 1 MiB cap
    // ends the loop if the terminal never fills.
    while (port.OutCount() == 0 && queued < 1 << 20) {
        port.Queue(chunk.data(), chunk.size());
        queued += chunk.size();
        WaitFor([&] { return port.OutCount() == 0; }, 200);
    }
    ASSERT_GT(port.OutCount(), 0u);
    port.FlushOut();
    EXPECT_EQ(port.OutCount(), 0u);
    EXPECT_EQ(port.OutFree(), SerialLibrary::kOutSize);
    // The far end gets fewer bytes than were queued, so FlushOut dropped data that had not yet
    // left.
    EXPECT_LT(pty.Read(queued, 200).size(), queued);
}

namespace {
// A driver whose send queue the test sets: a pseudo-terminal reports none.
struct DriverQueuePort : TermiosPort {
    using TermiosPort::TermiosPort;
    // Reports the size the test sets in place of the driver's own report.
    size_t DriverOutQueue() override { return driverQueue; }
    // Atomic because the drain test clears it from a second thread while the port reads it.
    std::atomic<size_t> driverQueue{0};
};
} // namespace

TEST(TermiosDriverQueue, CountsAsUnsentOutput) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    PtyPair pty;
    DriverQueuePort port(pty.SlavePath());
    port.SetOpen(true);
    port.driverQueue = 100;
    // OutCount adds the driver's queue to the port's own buffer: 100 waiting bytes leave kOutSize
    // - 100 free, and a closed port counts nothing.
    EXPECT_EQ(port.OutCount(), 100u);
    EXPECT_EQ(port.OutFree(), SerialLibrary::kOutSize - 100);
    port.driverQueue = 5000; // more than the own buffer: no room, never a wrapped count
    EXPECT_EQ(port.OutFree(), 0u);
    port.SetOpen(false);
    EXPECT_EQ(port.OutCount(), 0u);
}

// The drain before a receive ends only once the driver has sent its bytes,
// and the driver's emptying wakes the wait although no event reports it.
TEST(TermiosDriverQueue, DrainBeforeAReceiveWaitsForTheDriver) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    PtyPair pty;
    auto owned = std::make_unique<DriverQueuePort>(pty.SlavePath());
    DriverQueuePort& driver = *owned;
    TKelvorComPort port(std::move(owned));
    port.SetBaud(115200);
    port.SetOpen(true);
    // A three-second period, so a wait that only woke at the period's end would run far past the
    // 1000 ms bound below.
    port.timeOut = 3;
    // Seven bytes still sit in the driver while two bytes wait to be received, so ReceiveRaw has
    // to drain first.
    driver.driverQueue = 7;
    pty.Write({0x12, 0x34});
    const uint64_t start = pump.NowMs();
    // Empties the driver queue after 150 ms from another thread, with no event sent to the port.
    std::thread drains([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        driver.driverQueue = 0;
    });
    uint8_t got[2] = {};
    EXPECT_EQ(port.ReceiveRaw(got, 2), kBlockOk);
    drains.join();
    // At least 150 ms shows the receive waited for the drain before taking the bytes.
    EXPECT_GE(pump.NowMs() - start, 150u);
    EXPECT_LT(pump.NowMs() - start, 1000u)
        << "woken when the queue emptied, not at the period's end";
    EXPECT_EQ(got[0], 0x12);
    EXPECT_EQ(got[1], 0x34);
}

// DTR and RTS requested before opening change nothing visible: without modem lines, DSR and CTS
// read false and no line error is pending.
TEST_F(TermiosPortTest, PseudoTerminalHasNoModemLines) {
    port.SetDTR(true);
    port.SetRTS(true);
    port.SetOpen(true);
    EXPECT_FALSE(port.HasModemLines());
    EXPECT_FALSE(port.DSR());
    EXPECT_FALSE(port.CTS());
    EXPECT_EQ(port.TakeLineError(), LineError::None);
}

TEST_F(TermiosPortTest, BecomesUnusableWhenTheFarEndGoes) {
    port.SetComNumber(7);
    port.SetOpen(true);
    // Closing the master breaks the slave side; the loop below keeps queueing until the port
    // reports the break.
    pty.CloseMaster();
    const uint8_t byte = 0x42;
    std::string message;
    EXPECT_TRUE(WaitFor([&] {
        try {
            port.Queue(&byte, 1);
            return false;
        } catch (const EAPDException& e) {
            message = e.Message;
            return true;
        }
    }));
    // The message names the port as COM7, followed by the device path in brackets.
    EXPECT_NE(message.find("COM7 (" + pty.SlavePath() + ")"), std::string::npos) << message;
    uint8_t none[1];
    // Once the port is broken, even a Take of zero bytes throws.
    EXPECT_THROW(port.Take(none, 0), EAPDException);
    port.SetOpen(false); // closing a broken port is quiet
}

// A missing device and a device already held by another TermiosPort each fail with a message that
// names the path, and the failed open leaves the port closed.
TEST_F(TermiosPortTest, OpenFailuresNameTheDevice) {
    TermiosPort missing("/dev/ttyKELVOR-none");
    try {
        missing.SetOpen(true);
        FAIL();
    } catch (const EAPDException& e) {
        EXPECT_EQ(e.Message, "Die Schnittstelle /dev/ttyKELVOR-none ist nicht vorhanden.");
    }
    EXPECT_FALSE(missing.IsOpen());

    port.SetOpen(true);
    TermiosPort second(pty.SlavePath());
    try {
        second.SetOpen(true);
        FAIL();
    } catch (const EAPDException& e) {
        EXPECT_NE(e.Message.find(pty.SlavePath() + " ist belegt"), std::string::npos);
    }
}

namespace {
// What opening the device says; "opened" when it opens.
std::string OpenMessage(const std::string& path) {
    // Brings its own pump because it runs outside the fixture, also in the ordinary-user context.
    // The port closes as it goes out of scope, and the message passes through Utf8 before the
    // callers compare it with their literals.
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    TermiosPort port(path);
    try {
        port.SetOpen(true);
    } catch (const EAPDException& e) {
        return framework::Utf8(e.Message);
    }
    return "opened";
}
} // namespace

// Root may open every device, so this runs as an ordinary user (a child
// that gives up root when the test runs as root).
TEST(TermiosPortPermission, NamesTheOwningGroupAndTheNewLogin) {
    testsupport::TempDir dir;
    // 0755 lets the ordinary user reach the file inside the temporary directory.
    chmod(dir.Path().c_str(), 0755);
    const auto path = dir.Write("ttyLocked", "");
    // Only the group may use it, and the test's user is not in it (nobody)
    // or owns it, which gives the owner's rights: none.
    chmod(path.c_str(), 0060);
    struct stat st {};
    stat(path.c_str(), &st);
    // getgrgid gives null for a group id without an entry; the expected text then holds empty
    // quotes.
    const std::string group = getgrgid(st.st_gid) ? getgrgid(st.st_gid)->gr_name : "";
    EXPECT_EQ(testsupport::AsOrdinaryUser([&] { return OpenMessage(path.string()); }),
              "Keine Berechtigung für die Schnittstelle " + path.string() +
                  ". Sie gehört der Gruppe \"" + group +
                  "\"; wer dieser Gruppe beitritt, muss sich danach neu anmelden.");
}

// The port is locked against other programs while open and released on
// closing, also for a user without root's right to ignore the lock.
TEST(TermiosPortPermission, AnOrdinaryUserReopensAClosedPort) {
    // Opens, checks that a second opening is refused as busy, closes, then expects both a new port
    // and the original one to open again. Each step appends its outcome, or the error text, to
    // steps.
    const std::string seen = testsupport::AsOrdinaryUser([] {
        PtyPair pty;
        std::string steps;
        const std::string path = pty.SlavePath();
        framework::RealTimePump pump;
        framework::ScopedPump scoped(pump);
        TermiosPort port(path);
        port.SetOpen(true);
        const std::string second = OpenMessage(path);
        steps += second.find(path + " ist belegt") != std::string::npos ? "locked" : second;
        port.SetOpen(false);
        steps += ", " + OpenMessage(path);
        try {
            port.SetOpen(true);
            steps += ", opened again";
        } catch (const EAPDException& e) {
            steps += ", " + framework::Utf8(e.Message);
        }
        return steps;
    });
    EXPECT_EQ(seen, "locked, opened, opened again");
}

TEST(TermiosPortLog, SaysOnceThatThePortHasNoModemLines) {
    testsupport::TempDir dir;
    // Protokoll=1 beside the program turns logging on for StartLog.
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    framework::StartLog(dir / "prog");
    {
        framework::RealTimePump pump;
        framework::ScopedPump scoped(pump);
        PtyPair pty;
        TermiosPort port(pty.SlavePath());
        port.SetOpen(true);
        port.SetOpen(false);
        // The second opening gives the port a chance to report the missing lines again.
        port.SetOpen(true);
    }
    testsupport::TempDir quiet;
    framework::StartLog(quiet / "prog"); // logging off again
    const std::string log = testsupport::ReadFile(dir / "prog.log");
    const std::string line = "hat keine Modemleitungen; DSR und CTS gelten als aus.";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    // A second occurrence after the first would mean the report was repeated.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}
