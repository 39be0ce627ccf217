/*
 * Checks the two settings collections filled from key=value lists: number formats, which start
 * with two global entries, and fonts, built from keys of the form group_attribute.
 */
#include "framework/exception.h"
#include "framework/vek_ini_font.h"
#include "framework/vek_zahlenformat.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(ZahlenFormate, StartWithTheTwoGlobalFormatsFoundWithoutRegardToCase) {
    tZahlenFormatCollection formats;
    int index = 7;
    // Find ignores case and sets index to the entry it found.
    ASSERT_TRUE(formats.Find("globale_anzahl_stellen", index));
    EXPECT_EQ(formats.Item(index).Value, 12);
    ASSERT_TRUE(formats.Find("GLOBALE_ANZAHL_NK", index));
    EXPECT_EQ(formats.Item(index).Value, 3);
    EXPECT_FALSE(formats.Find("Breite", index));
    // A failed Find sets index to -1 instead of leaving the last index in place.
    EXPECT_EQ(index, -1);
}

TEST(ZahlenFormate, ReadFromListUpdatesOrAppendsAndRefusesNonNumbers) {
    tZahlenFormatCollection formats;
    // An existing name is updated in place, new names are appended in order, and a leading $ reads
    // as hexadecimal, so $10 gives 16.
    formats.ReadFromList({"Globale_Anzahl_Nk=5", "Breite=-7", "Hex=$10"});
    ASSERT_EQ(formats.Count, 4);
    EXPECT_EQ(formats.Item(1).Value, 5);
    EXPECT_EQ(formats.Item(2).Name, "Breite");
    EXPECT_EQ(formats.Item(2).Value, -7);
    EXPECT_EQ(formats.Item(3).Value, 16);
    // Each of these throws: no value, trailing letters, a value out of range, no equals sign, or a
    // trailing space.
    for (const char* bad : {"X=", "X=12a", "X=99999999999", "X", "X=1 "})
        EXPECT_THROW(formats.ReadFromList({bad}), Exception) << bad;
}

TEST(Fonts, ConsecutiveKeysOfOneNameMakeOneFont) {
    tFontCollection fonts;
    fonts.ReadFromList(
        {"Liste_Name=Arial", "Liste_Height=-16", "Liste_Bold=1", "Kopf_Name=Tahoma"});
    ASSERT_EQ(fonts.Count, 2);
    EXPECT_EQ(fonts.Item(0).Name, "Liste");
    EXPECT_EQ(fonts.Item(0).Font.Name, "Arial");
    // A Height of -16 comes out as Size 12.
    EXPECT_EQ(fonts.Item(0).Font.Size(), 12);
    EXPECT_EQ(fonts.Item(0).Font.Style, fsBold);
    EXPECT_EQ(fonts.Item(1).Name, "Kopf");
    EXPECT_EQ(fonts.Item(1).Font.Name, "Tahoma");
    EXPECT_EQ(fonts.Item(1).Font.Size(), 0); // a later group starts from nothing
    EXPECT_EQ(fonts.Item(1).Font.Style, 0);
}

TEST(Fonts, StylesNeedANonZeroLowByteAndNamesCompareInUpperCase) {
    tFontCollection fonts;
    // italic=256 has a zero low byte and sets nothing, while underline=1 and strikeout=3 set their
    // styles. The keys differ only in case, so they form one font named as first written.
    fonts.ReadFromList({"liste_italic=256", "LISTE_underline=1", "Liste_STRIKEOUT=3"});
    ASSERT_EQ(fonts.Count, 1);
    EXPECT_EQ(fonts.Item(0).Name, "liste");
    EXPECT_EQ(fonts.Item(0).Font.Style, fsUnderline | fsStrikeOut);
    // An empty list leaves the collection as it was.
    fonts.ReadFromList({});
    EXPECT_EQ(fonts.Count, 1);
    EXPECT_THROW(fonts.ReadFromList({"Liste_Height=gross"}), Exception);
}
