/*
 * Checks the conversion of UTF-8 text to the terminal's code set: FromUtf8 for whole strings,
 * TerminalStream for text written piece by piece, and TerminalCodeset, which derives the code set
 * from the locale. An empty code set name means UTF-8 is kept as it is.
 */
#include "terminal_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace cli;

TEST(TerminalText, UtfEightBecomesTheCodeSetWithLookAlikes) {
    // Characters missing from the code set become look-alikes or ?, while ISO-8859-15 holds the
    // euro sign at 0xA4.
    EXPECT_EQ(FromUtf8("Ger\xC3\xA4t \xE2\x80\x94 \xE2\x82\xAC \xE4\xB8\x80", "ISO-8859-1"),
              "Ger\xE4t -- EUR ?");
    EXPECT_EQ(FromUtf8("Ger\xC3\xA4t \xE2\x82\xAC", "ISO-8859-15"), "Ger\xE4t \xA4");
    EXPECT_EQ(FromUtf8("a\xFF" "b\xC3", "ISO-8859-1"), "a?b?") << "bytes that are not UTF-8";
    EXPECT_EQ(FromUtf8("Ger\xC3\xA4t", ""), "Ger\xC3\xA4t") << "UTF-8 stays";
}

TEST(TerminalText, AStreamConvertsCharactersSplitBetweenWrites) {
    std::ostringstream target;
    {
        TerminalStream stream(target, "ISO-8859-1");
        // An incomplete sequence is held back across flushes until its last byte arrives.
        stream << "Anschlu\xC3" << std::flush;
        EXPECT_EQ(target.str(), "Anschlu") << "half a character waits";
        stream << "\x9F\n" << std::flush;
        EXPECT_EQ(target.str(), "Anschlu\xDF\n");
        stream << "Ger\xC3\xA4t";
    }
    EXPECT_EQ(target.str(), "Anschlu\xDF\nGer\xE4t") << "written at its end";

    std::ostringstream plain;
    TerminalStream utf8(plain, "");
    utf8 << "Ger\xC3\xA4t" << std::flush;
    EXPECT_EQ(plain.str(), "Ger\xC3\xA4t");
}

TEST(TerminalText, TheCodeSetFollowsTheLocaleUtfEightForCAndPosix) {
    // LC_ALL is saved and restored, so later tests see the original locale.
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(TerminalCodeset(), "") << locale;
    }
    setenv("LC_ALL", "xx_NOWHERE.ISO-8859-1", 1);
    EXPECT_EQ(TerminalCodeset(), "") << "a locale that is not installed is the C locale";
    if (saved)
        setenv("LC_ALL", before.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
