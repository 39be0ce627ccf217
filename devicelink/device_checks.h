#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devicelink {

// What the simulated device checks in the blocks the PC sends. Each check
// appends one line per fault found to the list.
using Violations = std::vector<std::string>;

// Data blocks of a file: the protocol's block size, only the last one shorter.
constexpr size_t kOldDataBlockSize = 2048;
constexpr size_t kNewDataBlockSize = 4000;

// Offsets of the new protocol's installation header.
constexpr size_t kHeaderFixedSize = 88;
constexpr size_t kHeaderEntrySize = 21;
constexpr int kHeaderMaxFiles = 256;

// The 64-byte handshake record: identifier 256, version 0x301 or 0x302,
// size word 4090, the rest zero.
void CheckHandshakeRequest(const std::vector<uint8_t>& record, Violations& found);

// A short-string block of at most limit characters.
void CheckShortString(const std::vector<uint8_t>& block, const std::string& what, size_t limit,
                      Violations& found);

// The new protocol's header: its size for the count, the block size, the
// totals, every entry.
void CheckInstallationHeader(const std::vector<uint8_t>& header, Violations& found);

// A packed DOS date (high word) and time (low word) that names a moment.
bool IsDosDateTime(uint32_t packed);

// "0x1F" style, for the lines.
std::string Hex(uint32_t value);

} // namespace devicelink
