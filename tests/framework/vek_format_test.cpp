/*
 * Checks Format, a printf-style formatter that takes its arguments as an initializer list of
 * FormatArg values and throws Exception for malformed directives, missing arguments or argument
 * types that do not match the directive.
 */
#include "framework/exception.h"
#include "framework/vek_format.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace framework;

TEST(Format, Directives) {
    // %D and %d both print a signed integer, and text around the directive is copied byte for
    // byte.
    EXPECT_EQ(Format("Fehler (%D) beim \xD6"
                     "ffnen der Datei.",
                     {-1}),
              "Fehler (-1) beim \xD6"
              "ffnen der Datei.");
    EXPECT_EQ(Format("COM%d", {3}), "COM3");
    EXPECT_EQ(Format("%S vom %S", {"a.exe", "01.02.2004"}), "a.exe vom 01.02.2004");
    // Precision on an integer pads the digits and not the sign, so -7 with %.3d becomes -007.
    EXPECT_EQ(Format("%.3D|%.3d|%5d|%-5d|", {7, -7, 42, 42}), "007|-007|   42|42   |");
    EXPECT_EQ(Format("%x %X %u", {255, -1, 4000000000u}), "FF FFFFFFFF 4000000000");
    EXPECT_EQ(Format("%.2s|%6s", {"abc", "ab"}), "ab|    ab");
    // %f without a precision gives two decimals, and a long double argument is accepted; 0.25 at
    // one decimal prints 0.2.
    EXPECT_EQ(Format("%f %.1f", {2.5, 0.25L}), "2.50 0.2");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_EQ(Format("%d", {INT64_MIN}), "-9223372036854775808");
    // A format built by a format.
    EXPECT_EQ(Format(Format("%%.%DD", {4}), {12}), "0012");
}

TEST(Format, BadFormatsRaise) {
    // Only "%s" gets an argument, an int, so it fails on the type; the others get none, so "%d"
    // fails for lack of an argument and the rest because they are cut off, unknown or too wide.
    for (const char* format : {"%d", "%s", "%", "%5", "%q", "%99999d"})
        EXPECT_THROW(Format(format, format[1] == 's' ? std::initializer_list<FormatArg>{1}
                                                     : std::initializer_list<FormatArg>{}),
                     Exception)
            << format;
    EXPECT_THROW(Format("%d", {"text"}), Exception);
    EXPECT_THROW(Format("%f", {1}), Exception);
}
