#pragma once

#include <cstdint>

namespace localization {

struct tColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const tColor&) const = default;
};

// Colour number of a fixed palette that tells areas apart: 13 colours on a
// desktop of 8 bits per pixel or fewer, 18 otherwise; numbers beyond the
// palette wrap round, a number below 1 gives black.
tColor GetDistinctColor(int number);

} // namespace localization
