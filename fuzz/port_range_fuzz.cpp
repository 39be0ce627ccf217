// The port-range syntax of "Ausnahmen" in KELVOR.ini ("1-4;7;10-20(u)").
#include "devicelink/vek_range.h"
#include "framework/exception.h"
#include "fuzz/fuzz_check.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using devicelink::tIntegerItem;
using devicelink::tIntegerRange;
using devicelink::tSimpleIntegerItem;
using fuzzing::Require;

std::string Text(const tIntegerRange& range) {
    std::string text;
    for (int i = 0; i < range.Items.Count; ++i)
        text += (i ? ";" : "") + range.Items.Item(i)->GetAsString();
    return text;
}

// The bounds of every item: the numbers at which a range changes its mind.
std::vector<int64_t> Bounds(const tIntegerRange& range) {
    std::vector<int64_t> bounds;
    for (int i = 0; i < range.Items.Count; ++i) {
        if (const auto* single = dynamic_cast<const tSimpleIntegerItem*>(range.Items.Item(i)))
            bounds.push_back(single->Value);
        if (const auto* span = dynamic_cast<const tIntegerItem*>(range.Items.Item(i)))
            bounds.insert(bounds.end(), {span->From, span->To});
    }
    return bounds;
}

std::vector<int32_t> Probes(const std::vector<int64_t>& bounds) {
    std::vector<int32_t> probes{INT32_MIN, -1, 0, 1, INT32_MAX};
    for (int64_t bound : bounds)
        for (int64_t v : {bound - 1, bound, bound + 1})
            if (v >= INT32_MIN && v <= INT32_MAX)
                probes.push_back(static_cast<int32_t>(v));
    return probes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tIntegerRange range;
    try {
        range.SetAsString(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const framework::Exception&) {
        return 0; // refused with a message naming the piece
    }
    const std::vector<int64_t> bounds = Bounds(range);
    const std::vector<int32_t> probes = Probes(bounds);
    // The syntax has no negative numbers: only a range without them can be written back.
    for (int64_t bound : bounds)
        if (bound < 0)
            return 0;
    // The range's own text, with or without leading zeros, is the same range again.
    for (int32_t width : {-1, 3}) {
        range.DigitWidth = width;
        tIntegerRange again;
        again.DigitWidth = width;
        try {
            again.SetAsString(Text(range));
        } catch (const framework::Exception&) {
            Require(false, "a range's own text reads back");
        }
        Require(Text(again) == Text(range), "read back: the same items");
        for (int32_t v : probes)
            Require(again.Contains(v) == range.Contains(v), "read back: the same numbers");
    }
    return 0;
}
