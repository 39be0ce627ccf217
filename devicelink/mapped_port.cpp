/*
 * Makes the inner port for a forwarding port from the global port table's target for its COM
 * number, and raises EAPDException when the number maps to nothing.
 */
#include "devicelink/mapped_port.h"

#include "devicelink/port_table.h"
#include "framework/win1252.h"

#include <string>

namespace devicelink {

std::unique_ptr<SerialLibrary> MappedPort::MakeInner() {
    const std::string target = PortTable::Global().Target(ComNumber());
    if (target.empty())
        throw EAPDException("Die Schnittstelle COM" + std::to_string(ComNumber()) +
                            framework::Win1252(" ist keinem Gerät zugeordnet."));
    return CreateSerialPort(target);
}

} // namespace devicelink
