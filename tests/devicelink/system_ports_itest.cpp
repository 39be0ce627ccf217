#include "devicelink/port_table.h"
#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "framework/realtime_pump.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

using namespace devicelink;

// This machine's ports, as the connection dialog would list them: every
// port found carries its number first, and a pseudo-terminal entered in the
// port table is among them.
TEST(SystemPorts, ListsThisMachinesPortsWithTheirNumbers) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    testsupport::PtyPair pty;
    PortTable::Global().SetEntry(150, pty.SlavePath());
    tComPortStatus status;
    UpdateComPorts(status.Enumerator.get());
    for (int i = 0; i < status.Enumerator->Count(); ++i) {
        const tPortInfo* port = status.Enumerator->Items(i);
        EXPECT_EQ(PortNumberOfFriendlyName(port->Name), port->Number) << port->Name;
        std::cout << port->Name << "\n";
    }
    const int entry = status.Enumerator->IndexOf(150);
    ASSERT_NE(entry, -1);
    EXPECT_EQ(status.Enumerator->Items(entry)->Name, "COM150: " + pty.SlavePath());
    EXPECT_EQ(status.AutoUpdate, status.Enumerator->Watching());
    std::cout << "port arrival watched: " << (status.AutoUpdate ? "yes" : "no") << "\n";
}
