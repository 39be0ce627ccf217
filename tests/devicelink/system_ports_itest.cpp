#include "devicelink/vek_comport_enumerator.h"
#include "devicelink/vek_comport_status.h"
#include "framework/realtime_pump.h"

#include <gtest/gtest.h>

using namespace devicelink;

// This machine's ports, as the connection dialog would list them.
TEST(SystemPorts, ListsThisMachinesPortsWithTheirNumbers) {
    framework::RealTimePump pump;
    framework::ScopedPump scoped(pump);
    tComPortStatus status;
    UpdateComPorts(status.Enumerator.get());
    for (int i = 0; i < status.Enumerator->Count(); ++i) {
        const tPortInfo* port = status.Enumerator->Items(i);
        EXPECT_EQ(PortNumberOfFriendlyName(port->Name), port->Number) << port->Name;
        std::cout << port->Name << "\n";
    }
    EXPECT_EQ(status.AutoUpdate, status.Enumerator->Watching());
    std::cout << "port arrival watched: " << (status.AutoUpdate ? "yes" : "no") << "\n";
}
