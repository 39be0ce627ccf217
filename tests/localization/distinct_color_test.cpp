/*
 * Checks GetDistinctColor under a headless application whose colour depth the test chooses. At 8
 * bits per pixel it cycles through 13 palette colours, and at 24 bits through 18. Index 0 or a
 * negative index gives black.
 */
#include "localization/distinct_color.h"

#include <gtest/gtest.h>

#include "framework/platform_application.h"

namespace {

using localization::GetDistinctColor;
using localization::tColor;

// Installs itself as the application for its lifetime and removes itself in the destructor, so
// each test's depth applies only inside that test.
class Desktop : public framework::HeadlessApplication {
public:
    explicit Desktop(int depth) : depth_(depth) { framework::InstallApplication(this); }
    ~Desktop() override { framework::InstallApplication(nullptr); }
    int ColorDepth() override { return depth_; }

private:
    int depth_;
};

TEST(DistinctColor, SystemPaletteUpToEightBitsPerPixel) {
    Desktop desktop(8);
    EXPECT_EQ(GetDistinctColor(1), (tColor{0, 255, 255})); // $FFFF00 is $BBGGRR
    EXPECT_EQ(GetDistinctColor(2), (tColor{0, 0, 255}));
    EXPECT_EQ(GetDistinctColor(4), (tColor{0, 128, 0}));
    EXPECT_EQ(GetDistinctColor(7), (tColor{255, 0, 0}));
    EXPECT_EQ(GetDistinctColor(13), (tColor{128, 0, 128}));
    // With 13 colours, index 14 wraps back to 1.
    EXPECT_EQ(GetDistinctColor(14), GetDistinctColor(1));
    EXPECT_EQ(GetDistinctColor(0), (tColor{0, 0, 0}));
}

TEST(DistinctColor, EighteenColoursAboveEightBitsPerPixel) {
    Desktop desktop(24);
    EXPECT_EQ(GetDistinctColor(1), (tColor{205, 163, 144}));
    EXPECT_EQ(GetDistinctColor(2), (tColor{120, 198, 182}));
    EXPECT_EQ(GetDistinctColor(14), (tColor{173, 172, 173}));
    EXPECT_EQ(GetDistinctColor(18), (tColor{99, 99, 99}));
    // With 18 colours, index 19 wraps back to 1.
    EXPECT_EQ(GetDistinctColor(19), GetDistinctColor(1));
    EXPECT_EQ(GetDistinctColor(-3), (tColor{0, 0, 0}));
}

} // namespace
