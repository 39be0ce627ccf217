/*
 * Converts between device-script bytes and DeviceScript values. A private Reader walks the input
 * and, once it runs out, yields zero bytes, zero varints and shorter byte runs, so
 * ParseDeviceScript accepts any input. In parsing, four bytes fill the header, then each tag byte
 * starts a step whose trigger and operands are read by its kind. EncodeDeviceScript writes the
 * same layout, cutting each byte count to the width its kind stores.
 */
#include "fuzz/device_script.h"

#include <algorithm>

namespace fuzzing {
namespace {

class Reader {
public:
    explicit Reader(std::span<const uint8_t> input) : input_(input) {}
    bool AtEnd() const { return at_ >= input_.size(); }
    // Past the end this returns 0 without advancing, which is how a short header or a cut-off
    // count reads as zero.
    uint8_t Byte() { return AtEnd() ? 0 : input_[at_++]; }
    uint64_t Varint() {
        uint64_t value = 0;
        // At most four bytes are read, so a value keeps 28 bits; e.g. 0x96 0x01 gives 0x16 | 1 <<
        // 7 = 150.
        for (int shift = 0; shift < 28 && !AtEnd(); shift += 7) {
            const uint8_t byte = Byte();
            value |= uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80))
                break;
        }
        return value;
    }
    Bytes Take(size_t count) {
        // Clamps to what is left, so a count larger than the rest of the input takes only the
        // rest.
        const size_t n = std::min(count, input_.size() - std::min(at_, input_.size()));
        Bytes bytes(input_.begin() + static_cast<std::ptrdiff_t>(at_),
                    input_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return bytes;
    }

private:
    std::span<const uint8_t> input_;
    size_t at_ = 0;
};

// Low seven bits first, with the high bit set on every byte but the last: 150 is written as 0x96
// 0x01, and 0 as a single 0x00.
void PutVarint(Bytes& out, uint64_t value) {
    do {
        const auto low = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
        out.push_back(value ? (low | 0x80) : low);
    } while (value);
}

} // namespace

devicelink::LineError DeviceStep::lineError() const {
    // Maps every operand onto 1 through 5; e.g. operand 7 gives 1 + 2 = 3.
    return static_cast<devicelink::LineError>(1 + operand % 5);
}

DeviceScript ParseDeviceScript(std::span<const uint8_t> input) {
    Reader reader(input);
    DeviceScript script;
    for (uint8_t& byte : script.header.bytes)
        byte = reader.Byte();
    while (!reader.AtEnd()) {
        const uint8_t tag = reader.Byte();
        DeviceStep step;
        step.kind = static_cast<DeviceStep::Kind>(tag & 7);
        step.on = tag & 8;
        step.delayCode = (tag >> 4) & 7;
        if (tag & 0x80)
            step.trigger = reader.Varint();
        switch (step.kind) {
        case DeviceStep::Send8:
        case DeviceStep::Send8Too:
            step.bytes = reader.Take(reader.Byte());
            break;
        case DeviceStep::Send16: {
            const uint8_t low = reader.Byte();
            step.bytes = reader.Take(static_cast<size_t>(low | reader.Byte() << 8));
            break;
        }
        case DeviceStep::LineError:
        case DeviceStep::Baud:
            step.operand = reader.Byte();
            break;
        case DeviceStep::Rts:
        case DeviceStep::Dtr:
        case DeviceStep::Unusable:
            break;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

Bytes EncodeDeviceScript(const DeviceScript& script) {
    Bytes out(script.header.bytes.begin(), script.header.bytes.end());
    for (const DeviceStep& step : script.steps) {
        // A zero trigger is written with bit 7 clear and no varint, which parses back as zero.
        const bool triggered = step.trigger != 0;
        out.push_back(static_cast<uint8_t>(step.kind | (step.on ? 8 : 0) |
                                           (step.delayCode & 7) << 4 | (triggered ? 0x80 : 0)));
        if (triggered)
            PutVarint(out, step.trigger);
        switch (step.kind) {
        case DeviceStep::Send8:
        case DeviceStep::Send8Too:
            // Only the low byte of the size is stored, and only that many bytes follow, so count
            // and data agree; 300 bytes would go out as a count of 44 and 44 bytes.
            out.push_back(static_cast<uint8_t>(step.bytes.size()));
            out.insert(out.end(), step.bytes.begin(),
                       step.bytes.begin() + (step.bytes.size() & 0xFF));
            break;
        case DeviceStep::Send16:
            out.push_back(static_cast<uint8_t>(step.bytes.size() & 0xFF));
            out.push_back(static_cast<uint8_t>(step.bytes.size() >> 8 & 0xFF));
            out.insert(out.end(), step.bytes.begin(),
                       step.bytes.begin() +
                           static_cast<std::ptrdiff_t>(step.bytes.size() & 0xFFFF));
            break;
        case DeviceStep::LineError:
        case DeviceStep::Baud:
            out.push_back(step.operand);
            break;
        case DeviceStep::Rts:
        case DeviceStep::Dtr:
        case DeviceStep::Unusable:
            break;
        }
    }
    return out;
}

} // namespace fuzzing
