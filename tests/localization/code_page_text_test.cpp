/*
 * Checks CodePageToUtf8, Utf8ToCodePage and HasCodePageForm for the single-byte code pages 1250,
 * 1251, 1252 and 1254. Each sample must convert both ways unchanged, and each byte from 1 to 255
 * must survive the round trip. Characters that have no form in the target code page, and bytes
 * that are not valid UTF-8, become '?'.
 */
#include "localization/code_page_text.h"

#include <gtest/gtest.h>

namespace {

using namespace localization;

TEST(CodePageText, LettersOfEachCodePageAndBack) {
    struct Case {
        std::uint16_t codePage;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {1252,
         "Gr\xF6\xDF"
         "e \x80",
         "Größe €"},
        {1251, "\xC7\xE0\xEA\xF0\xFB\xF2\xFC \xA8", "Закрыть Ё"},
        {1250,
         "P\xF8\xED\x9A"
         "ern\xEC \x8A",
         "Příšerně Š"},
        {1254, "\xDD\xFE\xF0", "İşğ"},
    };
    // Each case is checked in both directions, and its UTF-8 text must have a form in that code
    // page.
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), c.utf8) << c.codePage;
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage), c.bytes) << c.codePage;
        EXPECT_TRUE(HasCodePageForm(c.utf8, c.codePage)) << c.codePage;
    }
}

TEST(CodePageText, EveryByteSurvivesTheWayThereAndBack) {
    std::string all;
    // Bytes 1 to 255, all values but zero, go through UTF-8 and back and must come out unchanged.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    for (const std::uint16_t codePage : {1250, 1251, 1252, 1254})
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, codePage), codePage), all) << codePage;
}

TEST(CodePageText, CharactersWithoutAFormBecomeQuestionMarks) {
    EXPECT_FALSE(HasCodePageForm("Ж", 1252));
    EXPECT_EQ(Utf8ToCodePage("aЖb", 1252), "a?b");
    EXPECT_EQ(Utf8ToCodePage("ä", 1251), "?");
    EXPECT_EQ(Utf8ToCodePage("a\xFF"
                             "b",
                             1252),
              "a?b"); // not UTF-8
}

} // namespace
