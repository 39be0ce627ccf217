/*
 * Maps a colour number to a fixed colour. It uses the 13-entry palette on displays of 8 bits per
 * pixel or fewer and the 18-entry list otherwise.
 */
#include "localization/distinct_color.h"

#include <array>

#include "framework/platform_application.h"

namespace localization {
namespace {

// Colour values $BBGGRR of the system palette.
constexpr std::array<std::uint32_t, 13> kPaletteColors = {
    0xFFFF00, 0xFF0000, 0xFF00FF, 0x008000, 0x00FF00, 0x008080, 0x0000FF,
    0x808000, 0x00FFFF, 0xC0C0C0, 0x808080, 0x000080, 0x800080};

constexpr std::array<tColor, 18> kTrueColors = {{
    {205, 163, 144},
    {120, 198, 182},
    {91, 106, 178},
    {203, 106, 114},
    {173, 197, 78},
    {233, 175, 61},
    {240, 208, 47},
    {112, 135, 169},
    {146, 142, 188},
    {88, 160, 87},
    {186, 70, 73},
    {197, 103, 162},
    {0, 146, 178},
    {173, 172, 173},
    {129, 96, 82},
    {103, 121, 81},
    {107, 74, 122},
    {99, 99, 99},
}};

tColor FromColorValue(std::uint32_t bgr) {
    // The low byte is red, the middle byte green and the high byte blue, so 0x008080 gives red
    // 0x80, green 0x80 and blue 0.
    return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

} // namespace

tColor GetDistinctColor(int number) {
    if (number < 1)
        return {};
    if (framework::Application().ColorDepth() <= 8)
        return FromColorValue(kPaletteColors[(number - 1) % kPaletteColors.size()]);
    return kTrueColors[(number - 1) % kTrueColors.size()];
}

} // namespace localization
