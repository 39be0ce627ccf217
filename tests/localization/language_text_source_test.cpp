#include "localization/language_text_source.h"

#include <gtest/gtest.h>

#include "framework/exception.h"
#include "framework/win1252.h"

namespace {

using localization::ParseLanguageTextSource;

TEST(LanguageTextSource, TextsLandAtTheirNumbersInWindows1252) {
    const auto texts = ParseLanguageTextSource("# Kommentar\n\n3\tSchließen\r\n1\t Ja \n");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], " Ja ");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "Schlie\xDF"
                        "en");
}

TEST(LanguageTextSource, EmptyTextAfterTabIsKept) {
    const auto texts = ParseLanguageTextSource("2\t\n");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "");
}

TEST(LanguageTextSource, BadLinesNameTheirLine) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"1\tA\nzwei\tB\n", "Zeile 2: Textnummer und Tabulator erwartet."},
        {"1 A\n", "Zeile 1: Textnummer und Tabulator erwartet."},
        {"0\tA\n", "Zeile 1: Textnummer außerhalb von 1 bis 16380."},
        {"16381\tA\n", "Zeile 1: Textnummer außerhalb von 1 bis 16380."},
        {"99999999999\tA\n", "Zeile 1: Textnummer außerhalb von 1 bis 16380."},
        {"5\tA\n#\n5\tB\n", "Zeile 3: Textnummer 5 ist doppelt vergeben."},
        {"1\tЖ\n", "Zeile 1: Der Text enthält Zeichen ohne Windows-1252-Form."},
    };
    for (const Case& c : cases) {
        try {
            ParseLanguageTextSource(c.source);
            ADD_FAILURE() << c.source;
        } catch (const framework::Exception& e) {
            EXPECT_EQ(e.Message, framework::Win1252(c.message)) << c.source;
        }
    }
}

} // namespace
