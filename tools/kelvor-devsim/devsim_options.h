#pragma once

#include "devicelink/device_simulator.h"

#include <optional>
#include <string>
#include <vector>

namespace devsim {

struct Options {
    std::string listen; // host:port to serve over RFC 2217
    std::string device; // or a serial device to drive
    bool allowRemote = false;
    bool serveForever = false;
    bool pacing = false; // bytes take their time on the wire, as at the baud rate
    // The device's line speed until a handshake switches it; without --baud
    // the rate the installer proposes for the family's protocol.
    int32_t baud = 0;
    std::string reportFile;
    std::string outDir;
    devicelink::DeviceScenario scenario;
};

// Parses the arguments; on a mistake returns nothing and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

} // namespace devsim
