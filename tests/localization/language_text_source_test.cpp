/*
 * Tests ParseTextSource, which reads a tab-separated text source. The source has one "languages"
 * line of codes, then "range" lines with a name and a first text number, then text lines with a
 * number, a category and one text per listed language. The result keeps the language numbers and,
 * for each range, its name, first number, end and items. Each item's texts are converted to the
 * code page of their language. Errors throw a framework exception whose Windows-1252 message names
 * the line, counted from 1, comments included.
 */
#include "localization/language_text_source.h"

#include <gtest/gtest.h>

#include "framework/exception.h"
#include "framework/win1252.h"

namespace {

using localization::ParseTextSource;

TEST(LanguageTextSource, RangesCategoriesAndTextsPerLanguage) {
    // Covers a comment, a blank line, a CRLF ending, a Cyrillic third text, spaces around a text,
    // and items with fewer texts than languages.
    const auto source = ParseTextSource("# Kommentar\n"
                                        "languages\t049\t044\t007\n"
                                        "\n"
                                        "range\tAllgemein\t1\n"
                                        "3\tProgrammeInstallieren\tSchließen\tClose\tЗакрыть\r\n"
                                        "range\tMeldungen\t7\n"
                                        "8\t\t Ja \n"
                                        "9\t\t\t\n"
                                        "12\tX\n");
    EXPECT_EQ(source.Languages, (std::vector<localization::Language>{0, 1, 3}));
    ASSERT_EQ(source.Ranges.size(), 2u);
    const auto& first = source.Ranges[0];
    EXPECT_EQ(first.Name, "Allgemein");
    EXPECT_EQ(first.First, 1);
    // End is the next range's first number (7); the last range ends one past its highest number,
    // so 12 gives 13.
    EXPECT_EQ(first.End, 7);
    ASSERT_EQ(first.Items.size(), 1u);
    EXPECT_EQ(first.Items[0].Number, 3);
    EXPECT_EQ(first.Items[0].Category, "ProgrammeInstallieren");
    EXPECT_EQ(first.Items[0].Line, 4);
    // Each text in its language's code page: 1252 for German and English, 1251 for Russian.
    EXPECT_EQ(first.Items[0].Texts,
              (std::vector<std::string>{"Schlie\xDF"
                                        "en",
                                        "Close", "\xC7\xE0\xEA\xF0\xFB\xF2\xFC"}));
    const auto& second = source.Ranges[1];
    EXPECT_EQ(second.First, 7);
    EXPECT_EQ(second.End, 13);
    ASSERT_EQ(second.Items.size(), 3u);
    // The spaces around "Ja" are kept, because only tabs separate fields.
    EXPECT_EQ(second.Items[0].Texts, std::vector<std::string>{" Ja "});
    // "9\t\t\t" yields two empty texts, since the tabs after the category decide how many texts
    // there are.
    EXPECT_EQ(second.Items[1].Texts, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(second.Items[2].Category, "X");
    // A line with a category but no tab after it yields no texts.
    EXPECT_TRUE(second.Items[2].Texts.empty());
    EXPECT_EQ(source.HighestNumber(), 12);
    // ColumnOf gives the language's zero-based position in the languages line: 3 (code 007) is
    // third, so 2; language 4 is not listed, so -1.
    EXPECT_EQ(source.ColumnOf(3), 2);
    EXPECT_EQ(source.ColumnOf(4), -1);
}

TEST(LanguageTextSource, EscapesStandForTabsLineEndsAndBackslashes) {
    const auto source =
        ParseTextSource("languages\t049\nrange\tA\t1\n1\t\tZeile 1\\r\\nZeile\\t2 \\\\ Ende\n");
    const std::string text = source.Ranges[0].Items[0].Texts[0];
    // The escapes decode to CR, LF, tab and a single backslash, and EscapeSourceText reverses this
    // exactly.
    EXPECT_EQ(text, "Zeile 1\r\nZeile\t2 \\ Ende");
    EXPECT_EQ(localization::EscapeSourceText(text), "Zeile 1\\r\\nZeile\\t2 \\\\ Ende");
}

TEST(LanguageTextSource, BadLinesNameTheirLine) {
    struct Case {
        const char* source;
        const char* message;
    };
    const std::string head = "languages\t049\t044\nrange\tA\t1\n";
    // Numbers must lie in 1 to 16380 (an over-long digit string gets the same message), be unique
    // over the whole source and rise within a range. There may be no more texts than languages,
    // and a text must fit its language's code page. Only four escapes are allowed, and a trailing
    // backslash is an error. Range names are unique regardless of case, and a range must start
    // after the previous range's last number.
    const Case cases[] = {
        {"1\t\tA\nzwei\t\tB\n", "Zeile 4: Textnummer, Tabulator und Kategorie erwartet."},
        {"1 A\n", "Zeile 3: Textnummer, Tabulator und Kategorie erwartet."},
        {"0\t\tA\n", "Zeile 3: Textnummer außerhalb von 1 bis 16380."},
        {"16381\t\tA\n", "Zeile 3: Textnummer außerhalb von 1 bis 16380."},
        {"99999999999\t\tA\n", "Zeile 3: Textnummer außerhalb von 1 bis 16380."},
        {"5\t\tA\n#\n5\t\tB\n", "Zeile 5: Textnummer 5 ist doppelt vergeben."},
        {"5\t\tA\n4\t\tB\n",
         "Zeile 4: Textnummer 4 liegt vor der vorigen Textnummer des Bereichs."},
        {"1\t\tЖ\n", "Zeile 3: Der Text enthält Zeichen ohne Windows-1252-Form."},
        {"1\t\tA\tB\tC\n", "Zeile 3: Mehr Texte als Sprachen."},
        {"1\t\tA\\x\n", "Zeile 3: Ungültige Folge mit \"\\\" (nur \\\\, \\t, \\r und \\n)."},
        {"1\t\tA\\\n", "Zeile 3: Ungültige Folge mit \"\\\" (nur \\\\, \\t, \\r und \\n)."},
        {"5\t\tA\nrange\tB\t5\n",
         "Zeile 4: Der Bereich muss nach der letzten Textnummer des vorigen Bereichs beginnen."},
        {"range\tB\t1\n",
         "Zeile 3: Der Bereich muss nach der letzten Textnummer des vorigen Bereichs beginnen."},
        {"range\ta\t9\n", "Zeile 3: Bereich \"a\" ist doppelt vergeben."},
        {"range\tB/C\t9\n",
         "Zeile 3: Bereichsname (Buchstaben A-Z, Ziffern, \"_\", \"-\") und erste Textnummer "
         "erwartet."},
        {"range\tB\n",
         "Zeile 3: Bereichsname (Buchstaben A-Z, Ziffern, \"_\", \"-\") und erste Textnummer "
         "erwartet."},
        {"languages\t049\n", "Zeile 3: Die Zeile \"languages\" steht mehrfach in der Quelle."},
    };
    for (const Case& c : cases) {
        try {
            ParseTextSource(head + c.source);
            ADD_FAILURE() << c.source;
        } catch (const framework::Exception& e) {
            EXPECT_EQ(e.Message, framework::Win1252(c.message)) << c.source;
        }
    }
}

TEST(LanguageTextSource, LanguagesAndTheFirstRangeComeFirst) {
    struct Case {
        const char* source;
        const char* message;
    };
    // The "languages" line must come before everything else, and a text needs a range before it.
    // The first range starts at 1, and the codes must be known and unique. A source with no
    // "languages" line at all gets a message without a line number.
    const Case cases[] = {
        {"range\tA\t1\n", "Zeile 1: Die Zeile \"languages\" muss vor allen Bereichen und Texten "
                          "stehen."},
        {"languages\t049\n1\t\tA\n", "Zeile 2: Text vor dem ersten Bereich."},
        {"languages\t049\nrange\tA\t2\n",
         "Zeile 2: Der erste Bereich muss mit Textnummer 1 beginnen."},
        {"languages\t049\t49\n", "Zeile 1: Unbekannte Sprachkennung \"49\"."},
        {"languages\t049\t049\n", "Zeile 1: Sprachkennung \"049\" ist doppelt angegeben."},
        {"languages\n", "Zeile 1: Sprachkennungen erwartet."},
        {"# nichts\n", "Die Zeile \"languages\" fehlt."},
    };
    for (const Case& c : cases) {
        try {
            ParseTextSource(c.source);
            ADD_FAILURE() << c.source;
        } catch (const framework::Exception& e) {
            EXPECT_EQ(e.Message, framework::Win1252(c.message)) << c.source;
        }
    }
}

} // namespace
