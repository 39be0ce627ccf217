#pragma once

#include <optional>
#include <string>
#include <vector>

namespace devicelink {

// A serial device as the system lists it.
struct SystemSerialPort {
    std::string Device;      // /dev/ttyUSB0
    std::string Description; // the adapter's own name, else the device name
    int UsbVendor = -1;      // USB identity, -1 when not a USB device
    int UsbProduct = -1;
    std::string UsbSerial;
};

// The system's list of serial devices with their descriptions: the device
// interface method of the port enumeration.
class SerialPortList {
public:
    virtual ~SerialPortList() = default;
    // Whether the list can be asked at all on this system.
    virtual bool Available() const = 0;
    // Nothing when the listing failed.
    virtual std::optional<std::vector<SystemSerialPort>> List() = 0;
};

// The list libserialport gives (it reads sysfs).
class LibSerialPortList : public SerialPortList {
public:
    bool Available() const override { return true; }
    std::optional<std::vector<SystemSerialPort>> List() override;
};

} // namespace devicelink
