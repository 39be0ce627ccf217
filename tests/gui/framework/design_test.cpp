/*
 * Checks that the design font resolves to the installed Liberation Sans at 11 pixels with metrics
 * near 6 x 13. It also checks that framework font records map to Qt fonts and back, keeping size
 * and style.
 */
#include "gui/framework/design.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace gui;

TEST(Design, TheDesignFontIsTheInstalledMetricCompatibleFontAtElevenPixels) {
    EXPECT_DOUBLE_EQ(DesignScale(), 1.0); // offscreen: 96 dpi
    const QFontInfo info(DesignFont());
    EXPECT_EQ(info.family(), "Liberation Sans")
        << "scripts/install-deps installs fonts-liberation2";
    EXPECT_EQ(info.pixelSize(), 11);
    EXPECT_EQ(QApplication::font(), DesignFont());
    EXPECT_EQ(MessageFont(), DesignFont());

    // Average character width and line height as the design font's (6 x 13),
    // within a pixel: dialog units come out the same.
    const QFontMetrics metrics(DesignFont());
    // The width of the 52 letters, divided by 52, gives the average character width.
    const int average =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    EXPECT_NEAR(average, 6, 1);
    EXPECT_NEAR(metrics.height(), 13, 1);
}

TEST(Design, FrameworkFontsMapTheDesignNameAndKeepSizeAndStyle) {
    // A negative height means pixels: -11 gives an 11 px font. Back as points that is 11 × 72 / 96
    // = 8.25 at 96 dpi, so Size reads 8.
    framework::tFontRecord record{"MS Sans Serif", -11, 0, framework::fsBold | framework::fsItalic};
    const QFont font = ToQFont(record);
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());

    const framework::tFontRecord back = ToFontRecord(font);
    EXPECT_EQ(back.Name, "Liberation Sans");
    EXPECT_EQ(back.Height, -11);
    EXPECT_EQ(back.Size(), 8);
    EXPECT_EQ(back.Style, framework::fsBold | framework::fsItalic);

    framework::tFontRecord courier; // Courier New, 10 points
    // A default record of 10 points gives 10 × 96 / 72 ≈ 13.3, which comes out at 13 px and
    // converts back to 10.
    EXPECT_EQ(ToQFont(courier).pixelSize(), 13);
    EXPECT_EQ(ToFontRecord(ToQFont(courier)).Size(), 10);
}
