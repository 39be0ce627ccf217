// The messages of a port that cannot be opened: exact, in Windows-1252,
// with what came from the settings or the system shown escaped.
#include "devicelink/mapped_port.h"
#include "devicelink/port_table.h"
#include "devicelink/rfc2217_port.h"
#include "devicelink/tcp_connection.h"
#include "framework/ini_file.h"
#include "framework/realtime_pump.h"
#include "framework/vek_log.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace devicelink;

namespace {

// What opening the COM number says, Windows-1252.
std::string OpenFailure(SerialLibrary& port, uint16_t number, int32_t baud = 19200) {
    // Baud is set before the COM number and the open, so a rate the device refuses (12345 for
    // COM43) is reported by the open itself.
    port.SetBaud(baud);
    try {
        port.SetComNumber(number);
        port.SetOpen(true);
    } catch (const EAPDException& e) {
        return e.Message;
    }
    // A port that opens without throwing yields "opened" instead of a message, so an unexpected
    // success fails as a mismatch.
    return "opened";
}

class PortOpening : public ::testing::Test {
protected:
    // PortTable::Global() is shared by every test, so clearing it afterwards keeps entries 40 to
    // 45 out of other tests.
    ~PortOpening() override { PortTable::Global().Clear(); }

    framework::RealTimePump pump;
    framework::ScopedPump scoped{pump};
    testsupport::PtyPair pty;
};

} // namespace

TEST_F(PortOpening, MessagesNameThePortInWindows1252) {
    std::string error;
    // Listening on port 0 gets a free port from the system; closing it right away makes a
    // connection there refused, which case 44 expects.
    const int unused = ListenTcp({"127.0.0.1", 0}, error);
    const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(LocalPort(unused));
    close(unused); // nobody listens there now
    // The entries hold UTF-8 and raw control bytes; the expected messages show UTF-8 "ä" as
    // Windows-1252 0xE4 and ESC or BEL escaped as \x1b and \x07. COM200 has no entry at all, and
    // the "sim:" target is named without its COM number.
    PortTable::Global().SetEntry(40, "/dev/ttyKELVOR-Ger\xC3\xA4t");
    PortTable::Global().SetEntry(41, "/dev/tty\x1B[2J\x07");
    PortTable::Global().SetEntry(42, "sim:nirgends\x1B");
    PortTable::Global().SetEntry(43, pty.SlavePath());
    PortTable::Global().SetEntry(44, refused);
    struct Case {
        uint16_t number;
        int32_t baud;
        std::string message;
    };
    for (const Case& c : {
             Case{200, 19200, "Die Schnittstelle COM200 ist keinem Ger\xE4t zugeordnet."},
             Case{40, 19200,
                  "Die Schnittstelle COM40 (/dev/ttyKELVOR-Ger\xE4t) ist nicht vorhanden."},
             Case{41, 19200,
                  "Die Schnittstelle COM41 (/dev/tty\\x1b[2J\\x07) ist nicht vorhanden."},
             Case{42, 19200, "Die Schnittstelle \"sim:nirgends\\x1b\" ist nicht verwendbar."},
             Case{43, 12345,
                  "Die Baudrate 12345 wird von der Schnittstelle COM43 (" + pty.SlavePath() +
                      ") nicht unterst\xFCtzt."},
             Case{44, 19200, "Keine Verbindung zu COM44 (" + refused + "): Connection refused."},
         }) {
        MappedPort port;
        EXPECT_EQ(OpenFailure(port, c.number, c.baud), c.message) << c.number;
        // Every failed open must leave the port closed.
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(PortOpening, ASecondProgramFindsThePortBusy) {
    PortTable::Global().SetEntry(45, pty.SlavePath());
    MappedPort first;
    first.SetComNumber(45);
    // The first port stays open to the end of the test, so opening the same pty slave a second
    // time is reported as busy.
    first.SetOpen(true);
    MappedPort second;
    EXPECT_EQ(OpenFailure(second, 45), "Die Schnittstelle COM45 (" + pty.SlavePath() +
                                           ") ist belegt: ein anderes Programm benutzt sie.");
}

TEST(Rfc2217Address, AMalformedOneIsNamed) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    // The address has no host and ends in ESC; the message escapes the ESC and shows the expected
    // form.
    Rfc2217Port port("rfc2217://:80\x1B");
    try {
        port.SetOpen(true);
        FAIL() << "opened";
    } catch (const EAPDException& e) {
        EXPECT_EQ(
            e.Message,
            "Ung\xFCltige Adresse \"rfc2217://:80\\x1b\" (erwartet: rfc2217://Rechner:Port).");
    }
}

// KELVOR.ini is Windows-1252: a device path in it becomes this system's
// name, and a broken entry is logged with its control characters escaped.
TEST(PortTableSettings, EntriesInWindows1252AndBrokenOnesEscaped) {
    testsupport::TempDir dir;
    // Logging starts with a KELVOR.ini that sets Protokoll=1 in that folder; the log is read back
    // from prog.log below.
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    framework::StartLog(dir / "prog");
    // COM43 is written in Windows-1252 (0xE4) and COM44 has an ftp target with an ESC; only 43 is
    // kept, converted to UTF-8, and 44 is logged as skipped.
    dir.Write("ports.ini", "[Schnittstellen]\r\nCOM43=/dev/ttyGer\xE4t\r\n"
                           "COM44=ftp://x\x1B\r\n");
    PortTable table;
    table.ReadSettings(framework::IniFile(dir / "ports.ini"));
    testsupport::TempDir quiet;
    framework::StartLog(quiet / "prog"); // logging off again
    EXPECT_EQ(table.Target(43), "/dev/ttyGer\xC3\xA4t");
    EXPECT_EQ(table.EntryNumbers(), std::vector<int>{43});
    const std::string log = testsupport::ReadFile(dir / "prog.log");
    EXPECT_NE(log.find("Ung\xFCltiger Schnittstelleneintrag \"COM44=ftp://x\\x1b\" \xFC"
                       "bergangen."),
              std::string::npos)
        << log;
}
