/*
 * Builds the two framed file layouts byte by byte. Frame A is a fixed 8-byte signature, a 16-bit
 * little-endian pad count, the content, its FrameChecksum and two zero 64-bit words. Frame B is a
 * different signature, the content and the caller's trailer.
 */
#include "tests/localization/support/frames.h"

#include "localization/cache_frames.h"

namespace testsupport {
namespace {

// Writes little-endian, lowest byte first.
void AppendU64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string FrameA(std::string_view content, std::uint16_t padCount) {
    std::string file("\x09\x57\xD5\x2E\x57\xAD\x2A\x00", 8);
    file += static_cast<char>(padCount & 0xFF);
    file += static_cast<char>(padCount >> 8);
    file += content;
    AppendU64(file, localization::FrameChecksum(content));
    AppendU64(file, 0);
    AppendU64(file, 0);
    return file;
}

std::string FrameB(std::string_view content, std::string_view trailer24) {
    std::string file("\x0C\x48\x23\x30\x16\xC7\xED\x00", 8);
    file += content;
    // The trailer is appended as given; its length is not checked.
    file += trailer24;
    return file;
}

} // namespace testsupport
