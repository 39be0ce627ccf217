#pragma once

#include "devicelink/vek_port.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// "12.345 sent 11 8813... status 0": seconds since the start, direction,
// announced length, the first 64 bytes in hex, block status code.
std::string TraceLine(const devicelink::BlockRecord& record, uint64_t elapsedMs);

// Watches the blocks of a run: writes the trace lines (to the trace file,
// and to the verbose output) and keeps the device's answer to the
// identification command.
class BlockLog {
public:
    BlockLog(std::function<uint64_t()> nowMs) : nowMs_(std::move(nowMs)), startMs_(nowMs_()) {}

    // Each line goes to the sink without its line end.
    void AddSink(std::function<void(const std::string&)> sink) { sinks_.push_back(std::move(sink)); }
    void AddSink(std::ostream& sink) {
        AddSink([&sink](const std::string& line) { sink << line << "\n" << std::flush; });
    }
    void operator()(const devicelink::BlockRecord& record);

    // The short string the device answered to command 5000 (Windows-1252).
    const std::string& Identification() const { return identification_; }

private:
    std::function<uint64_t()> nowMs_;
    uint64_t startMs_;
    std::vector<std::function<void(const std::string&)>> sinks_;
    bool identifyPending_ = false;
    std::string identification_;
};

} // namespace cli
