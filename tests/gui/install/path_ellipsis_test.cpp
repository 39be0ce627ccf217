/*
 * Checks ShortenPath against widths measured with the design font. A path that fits is returned
 * unchanged. Otherwise the folders are cut at their end, followed by "..." and the last part. A
 * last part too wide on its own is cut at its end with "..." appended.
 */
#include "gui/framework/design.h"
#include "gui/install/path_ellipsis.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

using gui::ShortenPath;

namespace {

class PathEllipsisTest : public testing::Test {
protected:
    int Width(const QString& text) const {
        // Takes the larger of the advance and the ink bounds, so a glyph overhang cannot make a
        // shortened text look narrower than it draws.
        return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
    }

    QFontMetrics metrics{gui::DesignFont()};
};

} // namespace

TEST_F(PathEllipsisTest, APathThatFitsStays) {
    const QString path = "/home/Gerätesoftware/MAIN.EXE";
    EXPECT_EQ(ShortenPath(path, metrics, Width(path)), path);
}

TEST_F(PathEllipsisTest, FoldersLoseTheirEndAndTheLastPartStays) {
    // Both slash and backslash must be taken as the separator before the last part.
    for (const QString& last : {QString("/MAIN.EXE"), QString("\\MAIN.EXE")}) {
        const QString folders = "/home/techniker/Gerätesoftware/VESTRANO Firmware 3.2";
        const QString path = folders + last;
        const int width = Width(path) / 2;
        const QString shortened = ShortenPath(path, metrics, width);
        SCOPED_TRACE(shortened.toStdString());
        ASSERT_TRUE(shortened.endsWith("..." + last));
        // Removes "..." and the last part, leaving the kept start of the folders.
        const QString kept = shortened.chopped(3 + last.size());
        EXPECT_TRUE(folders.startsWith(kept));
        EXPECT_LE(Width(shortened), width);
        // As much of the folders as fits.
        EXPECT_GT(Width(folders.left(kept.size() + 1) + "..." + last), width);
    }
}

TEST_F(PathEllipsisTest, ALastPartThatAloneIsTooWideIsCutAtItsEnd) {
    const QString name = "VESTRANO Firmware 3.2 mit allen Kalibrierdaten.BIN";
    const int width = Width("..." + name) / 2;
    const QString shortened = ShortenPath("/home/" + name, metrics, width);
    SCOPED_TRACE(shortened.toStdString());
    EXPECT_TRUE(shortened.startsWith(".../VESTRANO"));
    EXPECT_TRUE(shortened.endsWith("..."));
    EXPECT_LE(Width(shortened), width);

    const QString plain = ShortenPath(name, metrics, width); // no folders at all
    EXPECT_TRUE(plain.startsWith("VESTRANO Firmware"));
    EXPECT_TRUE(plain.endsWith("..."));
    EXPECT_LE(Width(plain), width);
    // A width of 0 leaves just the ellipsis.
    EXPECT_EQ(ShortenPath(name, metrics, 0), "...");
}
