#include "devicelink/vek_setupdi.h"

#include <libserialport.h>

namespace devicelink {

// Lists the system's serial ports through libserialport. Each port's name and description are
// copied into a SystemSerialPort value, and for USB ports also the vendor, product and serial. The
// library's list is freed after copying, and a failed listing gives no value.
std::optional<std::vector<SystemSerialPort>> LibSerialPortList::List() {
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        return std::nullopt;
    std::vector<SystemSerialPort> result;
    for (sp_port** p = ports; *p; ++p) {
        SystemSerialPort port;
        port.Device = sp_get_port_name(*p);
        const char* description = sp_get_port_description(*p);
        // An empty or missing description falls back to the device name.
        port.Description = description && *description ? description : port.Device;
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB) {
            int vendor = -1, product = -1;
            if (sp_get_port_usb_vid_pid(*p, &vendor, &product) == SP_OK) {
                port.UsbVendor = vendor;
                port.UsbProduct = product;
            }
            if (const char* serial = sp_get_port_usb_serial(*p))
                port.UsbSerial = serial;
        }
        result.push_back(std::move(port));
    }
    sp_free_port_list(ports);
    return result;
}

} // namespace devicelink
