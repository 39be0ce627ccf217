#include "devicelink/termios_port.h"
#include "framework/realtime_pump.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace devicelink;
using testsupport::PtyPair;

namespace {
class TermiosPortTest : public ::testing::Test {
protected:
    bool WaitFor(const std::function<bool()>& condition, uint64_t ms = 2000) {
        return pump.WaitUntil(condition, pump.NowMs() + ms, true);
    }

    framework::RealTimePump pump;
    framework::ScopedPump scoped{pump};
    PtyPair pty;
    TermiosPort port{pty.SlavePath()};
};

const std::vector<uint8_t> kData{0x00, 0x01, 0xFF, 0x11, 0x13, 0x0D, 0x0A, 0x7F, 0x80};
} // namespace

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
    EXPECT_EQ(pty.Read(kData.size()), kData);
    EXPECT_TRUE(WaitFor([&] { return port.OutCount() == 0; }));
    EXPECT_EQ(port.OutFree(), SerialLibrary::kOutSize);

    pty.Write(kData);
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == kData.size(); }));
    std::vector<uint8_t> got(kData.size());
    port.Take(got.data(), got.size());
    EXPECT_EQ(got, kData);
    EXPECT_EQ(port.InCount(), 0u);
}

TEST_F(TermiosPortTest, HoldsAtMostOneBufferOfInputAndKeepsTheRest) {
    port.SetOpen(true);
    std::vector<uint8_t> big(6000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    pty.Write(big);
    ASSERT_TRUE(WaitFor([&] { return port.InCount() == SerialLibrary::kInSize; }));
    std::vector<uint8_t> got(SerialLibrary::kInSize);
    port.Take(got.data(), got.size());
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
    while (port.OutCount() == 0 && queued < 1 << 20) {
        port.Queue(chunk.data(), chunk.size());
        queued += chunk.size();
        WaitFor([&] { return port.OutCount() == 0; }, 200);
    }
    ASSERT_GT(port.OutCount(), 0u);
    port.FlushOut();
    EXPECT_EQ(port.OutCount(), 0u);
    EXPECT_EQ(port.OutFree(), SerialLibrary::kOutSize);
    EXPECT_LT(pty.Read(queued, 200).size(), queued);
}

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
    EXPECT_NE(message.find("COM7 (" + pty.SlavePath() + ")"), std::string::npos) << message;
    uint8_t none[1];
    EXPECT_THROW(port.Take(none, 0), EAPDException);
    port.SetOpen(false); // closing a broken port is quiet
}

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
// The open's message for a user who may not use the device. Root may use
// every device, so a root test tries it in a child that gives up root.
std::string DeniedOpenMessage(const std::string& path) {
    const auto tryOpen = [&] {
        framework::RealTimePump pump;
        framework::ScopedPump scoped(pump);
        TermiosPort port(path);
        try {
            port.SetOpen(true);
        } catch (const EAPDException& e) {
            return e.Message;
        }
        return std::string("opened");
    };
    if (geteuid() != 0)
        return tryOpen();
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        const std::string message = tryOpen();
        (void)!write(fds[1], message.data(), message.size());
        _exit(0);
    }
    close(fds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return message;
}
} // namespace

TEST(TermiosPortPermission, NamesTheOwningGroupAndTheNewLogin) {
    testsupport::TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const auto path = dir.Write("ttyLocked", "");
    chmod(path.c_str(), 0660);
    struct stat st {};
    stat(path.c_str(), &st);
    const std::string group = getgrgid(st.st_gid) ? getgrgid(st.st_gid)->gr_name : "";
    const std::string message = framework::Utf8(DeniedOpenMessage(path.string()));
    EXPECT_EQ(message, "Keine Berechtigung für die Schnittstelle " + path.string() +
                           ". Sie gehört der Gruppe \"" + group +
                           "\"; wer dieser Gruppe beitritt, muss sich danach neu anmelden.");
}

TEST(TermiosPortLog, SaysOnceThatThePortHasNoModemLines) {
    testsupport::TempDir dir;
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    framework::StartLog(dir / "prog");
    {
        framework::RealTimePump pump;
        framework::ScopedPump scoped(pump);
        PtyPair pty;
        TermiosPort port(pty.SlavePath());
        port.SetOpen(true);
        port.SetOpen(false);
        port.SetOpen(true);
    }
    testsupport::TempDir quiet;
    framework::StartLog(quiet / "prog"); // logging off again
    const std::string log = testsupport::ReadFile(dir / "prog.log");
    const std::string line = "hat keine Modemleitungen; DSR und CTS gelten als aus.";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}
