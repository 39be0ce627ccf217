#pragma once

#include <cstdint>
#include <string>

namespace framework {

enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = uint8_t;

// A plain font as the framework stores it; the windows map it to their own fonts.
// Height is in pixels (negative for a character height), as the settings keep it;
// the point size follows from it at 96 dots per inch.
struct tFontRecord {
    std::string Name = "Courier New";
    int Height = -13;
    uint32_t Color = 0;
    FontStyles Style = 0;

    int Size() const;
    void SetSize(int points);

    bool operator==(const tFontRecord&) const = default;
};

} // namespace framework
