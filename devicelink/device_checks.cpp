/*
 * Validates the blocks the PC sends to the simulated device: the 64-byte handshake record,
 * short-string blocks and the new protocol's installation header with its 21-byte file entries.
 * Each check appends one text line per fault found to Violations. Checks stop early only where
 * reading on would leave the block or where the sizes make the later fields meaningless.
 * Multi-byte fields are read little-endian.
 */
#include "devicelink/device_checks.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace devicelink {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Le32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Bytes from 0x80 up pass, so Windows-1252 letters are allowed.
bool IsControl(uint8_t c) {
    return c < 0x20 || c == 0x7F;
}

// The characters of a fixed text field up to its 0 (all of them when cut).
std::string_view FieldText(const uint8_t* p, size_t size) {
    const auto* end = std::find(p, p + size, uint8_t{0});
    return {reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)};
}

void CheckText(std::string_view text, const std::string& what, Violations& found) {
    // Only the first control character is reported.
    for (char c : text)
        if (IsControl(static_cast<uint8_t>(c))) {
            found.push_back(what + ": control character " + Hex(static_cast<uint8_t>(c)));
            return;
        }
}

void CheckFileName(std::string_view name, const std::string& what, Violations& found) {
    if (name.empty()) {
        found.push_back(what + ": empty file name");
        return;
    }
    CheckText(name, what, found);
    // Backslash, slash and colon are rejected, so a name can carry neither a directory nor a
    // drive.
    if (name.find_first_of("\\/:") != std::string_view::npos)
        found.push_back(what + ": file name \"" + std::string(name) + "\" holds a path");
}

// offset is measured from the header's start, so the byte-20 message gives an absolute position:
// 108 for entry 0.
void CheckEntry(const uint8_t* header, size_t offset, int index, Violations& found) {
    const uint8_t* entry = header + offset;
    const std::string what = "header entry " + std::to_string(index);
    const auto size = static_cast<int32_t>(Le32(entry));
    // Sizes are read as signed, so 0x80000000 and above are reported as negative.
    if (size < 0)
        found.push_back(what + ": size " + std::to_string(size));
    if (!IsDosDateTime(Le32(entry + 4)))
        found.push_back(what + ": time " + Hex(Le32(entry + 4)) + " is no DOS date and time");
    CheckFileName(FieldText(entry + 8, 12), what, found);
    if (entry[20] != 0)
        found.push_back("header byte " + std::to_string(offset + 20) + " is " + Hex(entry[20]) +
                        ", expected 0");
}

} // namespace

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

bool IsDosDateTime(uint32_t packed) {
    // The date holds day in bits 0-4 and month in bits 5-8, while its year bits are not checked;
    // the time holds seconds/2, minutes and hours. Example: 0x3C216000 gives day 1, month 1 and
    // hour 12, which passes.
    const uint32_t date = packed >> 16;
    const uint32_t time = packed & 0xFFFF;
    const uint32_t day = date & 31, month = (date >> 5) & 15;
    const uint32_t seconds2 = time & 31, minutes = (time >> 5) & 63, hours = time >> 11;
    return day >= 1 && month >= 1 && month <= 12 && seconds2 < 30 && minutes < 60 && hours < 24;
}

void CheckHandshakeRequest(const Bytes& record, Violations& found) {
    // Layout: identifier at byte 0, version at 2, size word at 4, and zeros from 6 to 63; 4090 is
    // the value the simulator sends back as the bytes 0xFA 0x0F.
    if (record.size() != 64) {
        found.push_back("handshake record of " + std::to_string(record.size()) + " bytes");
        return;
    }
    if (Le16(record.data()) != 256)
        found.push_back("handshake identifier " + std::to_string(Le16(record.data())) +
                        ", expected 256");
    const uint16_t version = Le16(record.data() + 2);
    if (version != 0x301 && version != 0x302)
        found.push_back("handshake version " + Hex(version) + ", expected 0x301 or 0x302");
    if (Le16(record.data() + 4) != 4090)
        found.push_back("handshake size word " + std::to_string(Le16(record.data() + 4)) +
                        ", expected 4090");
    // Only the first nonzero padding byte is reported.
    for (size_t i = 6; i < record.size(); ++i)
        if (record[i] != 0) {
            found.push_back("handshake byte " + std::to_string(i) + " is " + Hex(record[i]) +
                            ", expected 0");
            return;
        }
}

void CheckShortString(const Bytes& block, const std::string& what, size_t limit,
                      Violations& found) {
    // The length byte must be one less than the block size: an 11-byte block must start with 10.
    // An empty block fails, and the limit is checked only for a well-formed block.
    if (block.empty() || block[0] != block.size() - 1) {
        found.push_back(what + ": a block of " + std::to_string(block.size()) +
                        " bytes is no short string");
        return;
    }
    if (block[0] > limit)
        found.push_back(what + ": " + std::to_string(block[0]) + " characters, at most " +
                        std::to_string(limit));
}

void CheckInstallationHeader(const Bytes& header, Violations& found) {
    // Under 88 bytes, no field is read at all.
    if (header.size() < kHeaderFixedSize) {
        found.push_back("header of " + std::to_string(header.size()) + " bytes");
        return;
    }
    const uint8_t* h = header.data();
    // The count is read as signed at offset 86; outside 0..256 the size check below would be
    // meaningless, so checking stops.
    const auto count = static_cast<int16_t>(Le16(h + 86));
    if (count < 0 || count > kHeaderMaxFiles) {
        found.push_back("header file count " + std::to_string(count));
        return;
    }
    // Three files need 88 + 3 × 21 = 151 bytes exactly.
    const size_t expected = kHeaderFixedSize + kHeaderEntrySize * static_cast<size_t>(count);
    if (header.size() != expected) {
        found.push_back("header of " + std::to_string(header.size()) + " bytes for " +
                        std::to_string(count) + " files, expected " + std::to_string(expected));
        return;
    }
    CheckText(FieldText(h, 60), "header description", found);
    CheckText(FieldText(h + 60, 8), "header directory", found);
    CheckText(FieldText(h + 68, 12), "header main file", found);
    if (Le16(h + 80) != kNewDataBlockSize)
        found.push_back("header block size " + std::to_string(Le16(h + 80)) + ", expected 4000");
    // Summed in 64 bits, so 256 entries of any size cannot overflow before the total at offset 82
    // is compared.
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const size_t offset = kHeaderFixedSize + kHeaderEntrySize * static_cast<size_t>(i);
        sum += static_cast<int32_t>(Le32(h + offset));
        CheckEntry(h, offset, i, found);
    }
    const auto total = static_cast<int32_t>(Le32(h + 82));
    if (total != sum)
        found.push_back("header total " + std::to_string(total) + ", the sizes add up to " +
                        std::to_string(sum));
}

} // namespace devicelink
