/*
 * Tests tSearchTool, which looks for its search text literally, so pattern characters match only
 * themselves. It ignores case by default and can be limited to whole words. Options and search
 * text may be set in any order and take effect on the next Matches call. That call also records
 * where the hit starts and how long it is, in characters.
 */
#include "localization/search_tool.h"

#include <gtest/gtest.h>

namespace {

using localization::tSearchTool;

struct Case {
    const char* search;
    bool matchCase;
    bool wholeWords;
    const char* text;
    bool matches;
};

TEST(SearchTool, FindsTheSearchTextLiterally) {
    // Regex-like characters match only themselves, and an empty search matches nothing. Case
    // folding is one letter to one letter, which covers Cyrillic and Czech letters, while ß does
    // not match SS.
    const Case cases[] = {
        {"a.b", false, false, "xa.by", true},
        {"a.b", false, false, "axb", false},
        {"(1+2)*3?", false, false, "ist (1+2)*3? richtig", true},
        {"(1+2)*3?", false, false, "ist 1+2*3 richtig", false},
        {"^[a]$|\\d", false, false, "x^[a]$|\\dy", true},
        {"\\d", false, false, "7", false},
        {"", false, false, "alles", false},
        {"datei", false, false, "DATEI", true},
        {"datei", true, false, "DATEI", false},
        {"größe", false, false, "GRÖSSE", false}, // ß has no single upper-case letter
        {"grösse", false, false, "GRÖSSE", true},
        {"закрыть", false, false, "ЗАКРЫТЬ", true},
        {"čeština", false, false, "ČEŠTINA", true},
    };
    for (const Case& c : cases) {
        tSearchTool tool;
        tool.SetMatchCase(c.matchCase);
        tool.SetWholeWords(c.wholeWords);
        tool.SetSearchText(c.search);
        EXPECT_EQ(tool.Matches(c.text), c.matches) << c.search << " in " << c.text;
    }
}

TEST(SearchTool, WholeWordsCountEveryLetterAsPartOfAWord) {
    // Any letter, umlauts and Cyrillic included, or "_" continues a word, while "-" ends it. A
    // whole-word hit later in the text is found even after an earlier hit inside a word.
    const Case cases[] = {
        {"Datei", false, true, "Sprachdatei", false},
        {"Datei", false, true, "Die Datei fehlt", true},
        {"Datei", false, true, "Datei", true},
        {"Datei", false, true, "Dateien", false},
        {"GR", false, true, "GRÖSSE", false},
        {"GR", false, true, "ÜGR", false},
        {"GR", false, true, "GR-Wert", true},
        {"GR", false, true, "GR_Wert", false},
        {"Größe", false, true, "Maximale Größe:", true},
        {"да", false, true, "когда", false},
        {"да", false, true, "да, конечно", true},
        {"Datei", false, true, "Sprachdatei und Datei", true},
    };
    for (const Case& c : cases) {
        tSearchTool tool;
        tool.SetWholeWords(c.wholeWords);
        tool.SetSearchText(c.search);
        EXPECT_EQ(tool.Matches(c.text), c.matches) << c.search << " in " << c.text;
    }
}

TEST(SearchTool, KeepsThePositionAndLengthOfTheHitInCharacters) {
    tSearchTool tool;
    tool.SetWholeWords(true);
    tool.SetSearchText("datei");
    ASSERT_TRUE(tool.Matches("Sprachdatei über Datei"));
    // "Sprachdatei über " is 17 characters long, ü counting as one, so the whole word starts at
    // 17; the "datei" inside "Sprachdatei" is skipped.
    EXPECT_EQ(tool.MatchPosition(), 17);
    EXPECT_EQ(tool.MatchLength(), 5);
}

TEST(SearchTool, ChangedOptionsApplyToTheNextTest) {
    tSearchTool tool;
    tool.SetSearchText("Datei");
    EXPECT_TRUE(tool.Matches("Sprachdatei"));
    tool.SetMatchCase(true);
    // A case setting made after the search text still applies to the next call.
    EXPECT_FALSE(tool.Matches("Sprachdatei"));
    tool.SetMatchCase(false);
    tool.SetWholeWords(true);
    // With whole words on, "Datei" inside "Sprachdatei" no longer matches.
    EXPECT_FALSE(tool.Matches("Sprachdatei"));
    tool.SetSearchText("Sprachdatei");
    // A search text that equals the whole text counts as a whole word.
    EXPECT_TRUE(tool.Matches("Sprachdatei"));
    EXPECT_EQ(tool.SearchText(), "Sprachdatei");
}

} // namespace
