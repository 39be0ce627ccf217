/*
 * Tests AlignControls and Constrained. AlignControls places edge-aligned controls around a parent
 * rectangle and puts the client control in what remains; Constrained clamps a size between a
 * minimum and a maximum. The tests build controls through Aligned and check the returned bounds by
 * input index. PrintTo lets gtest print bounds in failures.
 */
#include "install/control_align.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace install;

namespace install {
void PrintTo(const tBounds& b, std::ostream* os) {
    *os << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}
} // namespace install

namespace {

tAlignedControl Aligned(tAlign align, tBounds bounds, tConstraints constraints = {}) {
    tAlignedControl control;
    control.Align = align;
    control.Bounds = bounds;
    control.Constraints = constraints;
    return control;
}

} // namespace

TEST(AlignControls, EdgesFirstThenTheClientInWhatIsLeft) {
    // Listed in another order than they are aligned in.
    const std::vector<tAlignedControl> controls = {
        Aligned(tAlign::alClient, {0, 0, 10, 10}), Aligned(tAlign::alRight, {0, 0, 50, 9}),
        Aligned(tAlign::alLeft, {0, 0, 100, 9}),   Aligned(tAlign::alBottom, {0, 0, 9, 20}),
        Aligned(tAlign::alTop, {0, 0, 9, 30}),     Aligned(tAlign::alNone, {7, 8, 9, 10}),
    };
    // The top control takes 30 and the bottom 20 of the 300, leaving 250 high from y 30. The left
    // control takes 100 and the right 50 of the 400, so the client is 250 wide from x 100.
    const std::vector<tBounds> placed = AlignControls({0, 0, 400, 300}, controls);
    EXPECT_EQ(placed[4], (tBounds{0, 0, 400, 30}));    // top: full width
    EXPECT_EQ(placed[3], (tBounds{0, 280, 400, 20}));  // bottom
    EXPECT_EQ(placed[2], (tBounds{0, 30, 100, 250}));  // left: between top and bottom
    EXPECT_EQ(placed[1], (tBounds{350, 30, 50, 250})); // right
    EXPECT_EQ(placed[0], (tBounds{100, 30, 250, 250}));
    EXPECT_EQ(placed[5], (tBounds{7, 8, 9, 10})); // not aligned: stays
}

TEST(AlignControls, ControlsOfOneSideLineUpByPosition) {
    // A left panel and its splitter; two right-aligned ones, the outer one listed last.
    const std::vector<tAlignedControl> controls = {
        Aligned(tAlign::alLeft, {380, 0, 3, 5}),  Aligned(tAlign::alLeft, {0, 0, 200, 5}),
        Aligned(tAlign::alRight, {500, 0, 3, 5}), Aligned(tAlign::alRight, {503, 0, 97, 5}),
        Aligned(tAlign::alClient, {0, 0, 1, 1}),
    };
    // Same-side controls follow their old positions, not list order: on the left, x 0 comes before
    // x 380; on the right, x 503 is outermost. That leaves 600 - 200 - 3 - 3 - 97 = 297 for the
    // client.
    const std::vector<tBounds> placed = AlignControls({0, 0, 600, 100}, controls);
    EXPECT_EQ(placed[1], (tBounds{0, 0, 200, 100}));
    EXPECT_EQ(placed[0], (tBounds{200, 0, 3, 100})); // the splitter follows its panel
    EXPECT_EQ(placed[3], (tBounds{503, 0, 97, 100}));
    EXPECT_EQ(placed[2], (tBounds{500, 0, 3, 100}));
    EXPECT_EQ(placed[4], (tBounds{203, 0, 297, 100}));
}

TEST(AlignControls, SizesStayWithinConstraintsAndHiddenControlsTakeNoRoom) {
    tAlignedControl hidden = Aligned(tAlign::alLeft, {0, 0, 50, 5});
    hidden.Visible = false;
    const std::vector<tAlignedControl> controls = {
        hidden, Aligned(tAlign::alLeft, {0, 0, 100, 5}, {256, 0, 0, 0}), // too narrow
        Aligned(tAlign::alRight, {0, 0, 300, 5}, {0, 120, 0, 0}),        // too wide
        Aligned(tAlign::alClient, {0, 0, 1, 1}, {220, 0, 0, 0}), // less room than its minimum
    };
    // The hidden control keeps its bounds. The left control grows to its minimum of 256, and the
    // right shrinks to its maximum of 120 at x 500 - 120 = 380. That leaves 124 for the client,
    // whose minimum of 220 wins.
    const std::vector<tBounds> placed = AlignControls({0, 0, 500, 100}, controls);
    EXPECT_EQ(placed[0], (tBounds{0, 0, 50, 5}));
    EXPECT_EQ(placed[1], (tBounds{0, 0, 256, 100}));
    EXPECT_EQ(placed[2], (tBounds{380, 0, 120, 100}));
    EXPECT_EQ(placed[3], (tBounds{256, 0, 220, 100}));
}

TEST(AlignControls, TheMinimumWinsOverTheMaximum) {
    // Zero reads as no limit; when the maximum lies below the minimum, the minimum is returned.
    EXPECT_EQ(Constrained(300, 256, 200), 256);
    EXPECT_EQ(Constrained(100, 0, 0), 100);
    EXPECT_EQ(Constrained(500, 0, 420), 420);
}
