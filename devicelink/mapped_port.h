#pragma once

#include "devicelink/forwarding_port.h"

namespace devicelink {

// The port for a COM number: on opening it looks the number up in the port
// table and opens what stands there (a device, an RFC 2217 server, a
// simulated device).
class MappedPort : public ForwardingPort {
protected:
    std::unique_ptr<SerialLibrary> MakeInner() override;
};

} // namespace devicelink
