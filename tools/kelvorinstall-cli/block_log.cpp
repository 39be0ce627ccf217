/*
 * Formats one trace line per exchanged block, and BlockLog's call operator sends it to every sink.
 * It then watches for the identification command: a sent identify block sets a flag, and the next
 * received block, if its status is 0, yields the identification string.
 */
#include "block_log.h"

#include "devicelink/vek_tavlix_comport.h"

#include <algorithm>
#include <cstdio>

namespace cli {

std::string TraceLine(const devicelink::BlockRecord& record, uint64_t elapsedMs) {
    char head[64];
    // Milliseconds are split into seconds and a three-digit fraction: 12345 gives "12.345".
    std::snprintf(head, sizeof head, "%llu.%03llu %s %u ",
                  static_cast<unsigned long long>(elapsedMs / 1000),
                  static_cast<unsigned long long>(elapsedMs % 1000),
                  record.direction == devicelink::BlockRecord::Sent ? "sent" : "recv",
                  static_cast<unsigned>(record.length));
    std::string line = head;
    // At most 64 bytes are shown in hex. The length printed before them is the block's announced
    // length, not the number of bytes shown.
    const size_t shown = std::min<size_t>(record.data.size(), 64);
    for (size_t i = 0; i < shown; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", record.data[i]);
        line += hex;
    }
    // An empty block still gets a data field, so every line has the same number of space-separated
    // parts.
    if (shown == 0)
        line += "-";
    return line + " status " + std::to_string(record.result);
}

void BlockLog::operator()(const devicelink::BlockRecord& record) {
    const std::string line = TraceLine(record, nowMs_() - startMs_);
    for (const auto& sink : sinks_)
        sink(line);

    uint16_t command = 0;
    if (record.direction == devicelink::BlockRecord::Sent) {
        // Every sent block overwrites the flag, so only the block sent directly before a reply is
        // matched with it.
        identifyPending_ =
            devicelink::IsCommand(record.data.data(), static_cast<uint16_t>(record.data.size()),
                                  command) &&
            command == devicelink::kCmdIdentify;
    } else if (identifyPending_) {
        identifyPending_ = false;
        if (record.result == 0 && !record.data.empty()) {
            // The first byte is a length prefix, clamped to the bytes present: data {5, 'A', 'B'}
            // yields "AB".
            const size_t length = std::min<size_t>(record.data[0], record.data.size() - 1);
            identification_.assign(record.data.begin() + 1, record.data.begin() + 1 + length);
        }
    }
}

} // namespace cli
