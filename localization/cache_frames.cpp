/*
 * Strips an optional frame from cached-stream file contents, chosen by the first 8 bytes.
 * Signature A means a 2-byte pad count, a block and a 24-byte trailer whose first 8 bytes must
 * hold FrameChecksum of the block. Signature B means the content lies between the signature and a
 * 24-byte trailer that is not checked. Any other file, or one shorter than kMinFramedSize, comes
 * back unchanged with status 0.
 */
#include "localization/cache_frames.h"

#include <algorithm>

namespace localization {
namespace {

constexpr std::string_view kSignatureA("\x09\x57\xD5\x2E\x57\xAD\x2A\x00", 8);
constexpr std::string_view kSignatureB("\x0C\x48\x23\x30\x16\xC7\xED\x00", 8);
constexpr size_t kMinFramedSize = 35;
constexpr size_t kTrailerSize = 24;

void AppendU64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The checksum as 8 little-endian bytes followed by 16 zero bytes, so a stored trailer matches
// only if those bytes are zero as well.
std::string Trailer(std::uint64_t checksum) {
    std::string trailer;
    AppendU64(trailer, checksum);
    AppendU64(trailer, 0);
    AppendU64(trailer, 0);
    return trailer;
}

UnframedContent UnframeA(std::string_view file) {
    const auto pad = static_cast<std::uint16_t>(static_cast<unsigned char>(file[8]) |
                                                static_cast<unsigned char>(file[9]) << 8);
    // The 8 signature bytes, 2 pad bytes and the 24-byte trailer leave file.size() - 34 for the
    // block. For example, a 50-byte file has a 16-byte block at offset 10 and its trailer at 26,
    // and a pad of 3 keeps 13 bytes. A mismatching trailer still returns the content, only
    // flagged.
    const size_t blockSize = file.size() - 34;
    const std::string_view block = file.substr(10, blockSize);
    UnframedContent result;
    if (file.substr(10 + blockSize, kTrailerSize) != Trailer(FrameChecksum(block)))
        result.status = kChecksumMismatch;
    // A pad count beyond the block leaves no content rather than a negative size.
    result.content = std::string(block.substr(0, blockSize - std::min<size_t>(pad, blockSize)));
    return result;
}

} // namespace

std::uint64_t FrameChecksum(std::string_view block) {
    std::uint64_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= block.size(); i += 4) {
        const std::uint32_t word =
            static_cast<unsigned char>(block[i]) | static_cast<unsigned char>(block[i + 1]) << 8 |
            static_cast<unsigned char>(block[i + 2]) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(block[i + 3])) << 24;
        // Each 4-byte little-endian word is sign-extended before it is added, so bytes FF FF FF FF
        // subtract 1 modulo 2^64. The up to 3 bytes after the last whole word are added unsigned.
        sum +=
            static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(word)));
    }
    for (; i < block.size(); ++i)
        sum += static_cast<unsigned char>(block[i]);
    return sum;
}

UnframedContent UnframeCachedFile(std::string_view file) {
    if (file.size() >= kMinFramedSize) {
        const std::string_view signature = file.substr(0, 8);
        if (signature == kSignatureA)
            return UnframeA(file);
        if (signature == kSignatureB)
            return {std::string(file.substr(8, file.size() - 32)), 0};
    }
    return {std::string(file), 0};
}

} // namespace localization
