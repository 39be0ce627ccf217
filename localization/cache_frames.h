#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace localization {

constexpr std::int16_t kChecksumMismatch = -10;

// The content of a cached-stream file, with the frame removed when the file
// carries one. Status is 0, or kChecksumMismatch for a frame A whose trailer
// does not match.
struct UnframedContent {
    std::string content;
    std::int16_t status = 0;
};
UnframedContent UnframeCachedFile(std::string_view file);

// The 64-bit checksum of a frame A block.
std::uint64_t FrameChecksum(std::string_view block);

} // namespace localization
