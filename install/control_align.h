#pragma once

#include <vector>

namespace install {

// Where a control sits in its parent: aligned controls fill the parent's
// client area from its edges inwards, the client-aligned one takes the rest.
enum class tAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A rectangle in the parent's client coordinates.
struct tBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool Contains(int x, int y) const {
        return x >= Left && x < Right() && y >= Top && y < Bottom();
    }
    bool operator==(const tBounds&) const = default;
};

// Limits of a control's size; 0 means no limit.
struct tConstraints {
    int MinWidth = 0;
    int MaxWidth = 0;
    int MinHeight = 0;
    int MaxHeight = 0;
};

struct tAlignedControl {
    tBounds Bounds;
    tAlign Align = tAlign::alNone;
    tConstraints Constraints;
    bool Visible = true;
    bool Enabled = true;
};

// A size within the limits; the minimum wins over the maximum.
int Constrained(int size, int minSize, int maxSize);

// The bounds of every control after aligning them in the client rectangle:
// first the top-, bottom-, left- and right-aligned ones, each keeping its own
// height or width, then the client-aligned one in what is left. Controls of
// one alignment line up in the order of their positions (top and left edges
// ascending, bottom and right edges descending). Sizes stay within each
// control's constraints; hidden and unaligned controls keep their bounds.
std::vector<tBounds> AlignControls(const tBounds& client,
                                   const std::vector<tAlignedControl>& controls);

} // namespace install
