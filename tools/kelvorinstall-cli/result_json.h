#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// The result of one run as the JSON output reports it. Texts are Windows-1252.
struct RunReport {
    struct File {
        std::string name;
        int64_t size = 0;
        bool sent = false;
    };
    struct Device {
        std::string identification;
        int ident = 0;
        int protocolVersion = 0;
        bool extended = false;
    };

    int32_t result = 0;
    bool cancelled = false;
    std::string message;
    std::string lastError;
    std::string port;
    bool newProtocol = false;
    int baud = 0;
    Device device;
    std::vector<File> files;
    int64_t bytesSent = 0;
    double seconds = 0;
};

// One JSON object (UTF-8, texts as shown: plain line ends, control
// characters escaped; file names exact), ending with a line end; "state": "done".
std::string ResultJson(const RunReport& report);

// What the result file holds while the run is under way: "state": "running", no result.
std::string RunningJson();

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

} // namespace cli
