#pragma once

#include "devicelink/copy_progress.h"
#include "devicelink/vek_tavlix_comport.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/virtual_pump.h"
#include "fuzz/device_script.h"

#include <memory>

namespace fuzzing {

// The program's port on the near end of a virtual null-modem, on virtual
// time. The device's end is left closed for whoever plays the device.
struct ExchangeBench {
    explicit ExchangeBench(const ExchangeHeader& header);
    ~ExchangeBench();
    ExchangeBench(const ExchangeBench&) = delete;
    ExchangeBench& operator=(const ExchangeBench&) = delete;

    ExchangeHeader header;
    framework::VirtualPump pump;
    framework::ScopedPump scope{pump};
    devicelink::VirtualNullModem modem;
    devicelink::tTavlixComport port;
    std::unique_ptr<devicelink::NullModemEnd> deviceEnd;
    // The installation's copy window while it is open: the technician's
    // Cancel goes there.
    devicelink::tCopyProgress* copyWindow = nullptr;
};

// What the program does against the device, as the header says. Returns
// the last status: a block or TAVLIX code, the probe's last code, or the
// installation's result. Exceptions of the serial library pass through.
int RunProgram(ExchangeBench& bench);

} // namespace fuzzing
