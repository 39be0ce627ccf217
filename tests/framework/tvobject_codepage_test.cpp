/*
 * Tests the byte conversions that SetStringConversion selects by language number, using glibc's
 * iconv as the reference. Language 0 pairs CP437 with CP1252, 2 pairs CP860 with CP1252 and 3
 * pairs CP866 with CP1251. StreamToWindows reads a stream byte into the Windows page, and
 * WindowsToStream writes the other way. Characters both pages share must convert as iconv converts
 * them, UnicodeColumn must match iconv's decoding of each upper-half byte, and characters one page
 * lacks must become the listed look-alike or a space. The fixture resets the conversion after each
 * test.
 */
#include "framework/tvobject_codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>
#include <string>
#include <vector>

using namespace framework;

namespace {

// The byte of one character in a code page by glibc's tables, if it has one.
std::optional<unsigned char> Convert(const char* from, const char* to, const std::string& text) {
    // iconv_open takes the target first; a return of (iconv_t)-1 means glibc has no such
    // conversion.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // iconv needs a non-const input pointer, hence the copy.
    std::string in = text;
    char out[8] = {};
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = in.size();
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A failed conversion means the character is missing from the target page; any output other
    // than exactly one byte is also treated as having no mapping.
    if (done == static_cast<size_t>(-1) || outPtr - out != 1)
        return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

unsigned char ByteOf(const char* codePage, const std::string& utf8) {
    auto byte = Convert("UTF-8", codePage, utf8);
    EXPECT_TRUE(byte.has_value()) << utf8 << " in " << codePage;
    // A missing byte has already failed the test, and 0 only lets the comparison run on.
    return byte.value_or(0);
}

struct Pair {
    int language;
    const char* stream;
    const char* windows;
};
// The language number with its stream and Windows code page for each conversion under test.
const Pair kPairs[] = {{0, "CP437", "CP1252"}, {2, "CP860", "CP1252"}, {3, "CP866", "CP1251"}};

class ConversionTest : public ::testing::Test {
protected:
    // Puts the conversion back to language 0, so one test's setting cannot reach the next.
    ~ConversionTest() override { SetStringConversion(0); }
};

// One expectation: in the given language, character from maps to character to, both written as
// UTF-8.
struct Rule {
    int language;
    std::string from;
    std::string to;
};

void ExpectRead(const Rule& rule) {
    // Languages other than 2 and 3 fall back to the CP437/CP1252 pair.
    const Pair& pair = rule.language == 2 ? kPairs[1] : rule.language == 3 ? kPairs[2] : kPairs[0];
    SetStringConversion(rule.language);
    // Turns from into its stream-page byte, reads that byte, and expects the Windows byte of to.
    EXPECT_EQ(StreamToWindows(ByteOf(pair.stream, rule.from)), ByteOf(pair.windows, rule.to))
        << rule.language << ": " << rule.from << " -> " << rule.to;
}

void ExpectWrite(const Rule& rule) {
    const Pair& pair = rule.language == 2 ? kPairs[1] : rule.language == 3 ? kPairs[2] : kPairs[0];
    SetStringConversion(rule.language);
    // The write direction: the Windows byte of from must become the stream byte of to.
    EXPECT_EQ(WindowsToStream(ByteOf(pair.windows, rule.from)), ByteOf(pair.stream, rule.to))
        << rule.language << ": " << rule.from << " -> " << rule.to;
}

} // namespace

TEST_F(ConversionTest, SharedCharactersFollowIconv) {
    for (const Pair& pair : kPairs) {
        SetStringConversion(pair.language);
        // Only bytes iconv can convert are checked; bytes missing from one page are left to the
        // look-alike tests.
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            if (auto windows = Convert(pair.stream, pair.windows, byte)) {
                EXPECT_EQ(StreamToWindows(static_cast<unsigned char>(b)), *windows)
                    << pair.stream << " byte " << b;
            }
            if (auto stream = Convert(pair.windows, pair.stream, byte)) {
                EXPECT_EQ(WindowsToStream(static_cast<unsigned char>(b)), *stream)
                    << pair.windows << " byte " << b;
            }
        }
    }
}

TEST_F(ConversionTest, ColumnsMatchIconv) {
    const std::pair<CodePage, const char*> pages[] = {{CodePage::Cp437, "CP437"},
                                                      {CodePage::Cp860, "CP860"},
                                                      {CodePage::Cp866, "CP866"},
                                                      {CodePage::Win1251, "CP1251"},
                                                      {CodePage::Win1252, "CP1252"}};
    for (const auto& [page, name] : pages) {
        iconv_t cd = iconv_open("UTF-32LE", name);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
        // The column holds one code point per upper-half byte at index b - 0x80, and 0 where iconv
        // cannot decode the byte.
        for (int b = 0x80; b < 0x100; ++b) {
            char in = static_cast<char>(b);
            char32_t out = 0;
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(&out);
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
            EXPECT_EQ(UnicodeColumn(page)[static_cast<std::size_t>(b - 0x80)], converted ? out : 0)
                << name << " byte " << b;
        }
        iconv_close(cd);
    }
}

TEST_F(ConversionTest, ReadLookAlikes) {
    const std::vector<std::string> blanks = {"░", "▒", "▓", "█", "▄", "▌", "▐", "▀", "₧", "⌐",
                                             "α", "Γ", "π", "Σ", "σ", "τ", "Φ", "Θ", "Ω", "ε",
                                             "∞", "∩", "≡", "≥", "≤", "⌠", "⌡", "ⁿ"};
    std::vector<Rule> rules = {
        {0, "│", "|"}, {0, "║", "|"}, {0, "─", "-"}, {0, "═", "-"}, {0, "┌", "+"},
        {0, "╬", "+"}, {0, "╡", "+"}, {0, "δ", "ð"}, {0, "φ", "Ø"}, {0, "≈", "~"},
        {0, "∙", "•"}, {0, "√", "€"}, {0, "■", "³"}, {2, "╝", "+"}, {2, "φ", "Ø"},
        {2, "₧", " "}, {3, "║", "|"}, {3, "∙", "•"}, {3, "√", "€"}, {3, "■", " "},
    };
    // Every blank character reads as a space in language 0.
    for (const std::string& blank : blanks)
        rules.push_back({0, blank, " "});
    for (const Rule& rule : rules)
        ExpectRead(rule);
}

TEST_F(ConversionTest, EveryOtherBoxCharacterReadsAsPlus) {
    for (int language : {0, 2, 3}) {
        SetStringConversion(language);
        const CodePageColumn& column = UnicodeColumn(language == 2   ? CodePage::Cp860
                                                     : language == 3 ? CodePage::Cp866
                                                                     : CodePage::Cp437);
        for (std::size_t i = 0; i < column.size(); ++i) {
            const char32_t c = column[i];
            // Only the box-drawing block U+2500..U+257F counts here. Vertical U+2502 and U+2551
            // read as '|', horizontal U+2500 and U+2550 as '-', and any other as '+'.
            if (c < 0x2500 || c > 0x257F)
                continue;
            const unsigned char expected = c == 0x2502 || c == 0x2551   ? '|'
                                           : c == 0x2500 || c == 0x2550 ? '-'
                                                                        : '+';
            // Index i stands for stream byte 0x80 + i, so i = 0x33 checks byte 0xB3.
            EXPECT_EQ(StreamToWindows(static_cast<unsigned char>(0x80 + i)), expected) << i;
        }
    }
}

TEST_F(ConversionTest, WriteLookAlikesOf437) {
    const std::vector<Rule> rules = {
        {0, "À", "A"}, {0, "Á", "A"}, {0, "Â", "A"},      {0, "Ã", "A"},  {0, "È", "E"},
        {0, "Ê", "E"}, {0, "Ë", "E"}, {0, "Ì", "I"},      {0, "Í", "I"},  {0, "Î", "I"},
        {0, "Ï", "I"}, {0, "Ò", "O"}, {0, "Ó", "O"},      {0, "Ô", "O"},  {0, "Õ", "O"},
        {0, "Ù", "U"}, {0, "Ú", "U"}, {0, "Û", "U"},      {0, "Ý", "Y"},  {0, "Ÿ", "Y"},
        {0, "Ð", "D"}, {0, "ã", "a"}, {0, "ð", "o"},      {0, "õ", "o"},  {0, "ý", "y"},
        {0, "×", "x"}, {0, "‚", ","}, {0, "„", "\""},     {0, "”", "\""}, {0, "“", "/"},
        {0, "‘", "`"}, {0, "’", "`"}, {0, "´", "`"},      {0, "ˆ", "^"},  {0, "˜", "~"},
        {0, "–", "-"}, {0, "—", "-"}, {0, "\u00AD", "-"}, {0, "¦", "|"},  {0, "Ø", "φ"},
        {0, "ø", "φ"}, {0, "•", "∙"}, {0, "€", "√"},      {0, "³", "■"},
    };
    for (const Rule& rule : rules)
        ExpectWrite(rule);
    // Windows characters with neither an equal nor a look-alike in CP437 are written as a space.
    for (const char* blank : {"…", "†", "‡", "‰", "Š", "‹", "Œ", "Ž", "™", "š", "›", "œ", "ž",
                              "¤", "§", "¨", "©", "®", "¯", "¶", "¸", "¹", "¾", "Þ", "þ"})
        ExpectWrite({0, blank, " "});
    SetStringConversion(0);
    // Bytes that CP1252 leaves unassigned are written as a space too.
    for (unsigned char unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(WindowsToStream(unassigned), ' ') << int(unassigned);
}

TEST_F(ConversionTest, WriteLookAlikesOf860) {
    // The first four characters exist in CP860 and keep their form. Letters it lacks drop to a
    // base letter, and Æ becomes a space while æ becomes a.
    const std::vector<Rule> rules = {
        {2, "À", "À"}, {2, "õ", "õ"}, {2, "Ç", "Ç"}, {2, "Ú", "Ú"},  {2, "Ä", "A"}, {2, "Å", "A"},
        {2, "Ë", "E"}, {2, "Î", "I"}, {2, "Ï", "I"}, {2, "Ö", "O"},  {2, "Ø", "O"}, {2, "Û", "U"},
        {2, "ä", "a"}, {2, "å", "a"}, {2, "ë", "e"}, {2, "î", "i"},  {2, "ï", "i"}, {2, "ö", "o"},
        {2, "û", "u"}, {2, "ÿ", "y"}, {2, "Æ", " "}, {2, "æ", "a"},  {2, "ƒ", "f"}, {2, "¥", "Y"},
        {2, "ø", "φ"}, {2, "Ÿ", "Y"}, {2, "€", "√"}, {2, "„", "\""}, {2, "©", " "},
    };
    for (const Rule& rule : rules)
        ExpectWrite(rule);
}

TEST_F(ConversionTest, WriteLookAlikesOf866) {
    // Ж exists in both pages and maps to itself. Letters CP866 lacks fall back to a Cyrillic or
    // Latin look-alike, while Ђ and ™ become a space.
    const std::vector<Rule> rules = {
        {3, "Ѓ", "Г"}, {3, "ѓ", "г"}, {3, "Ґ", "Г"},  {3, "ґ", "г"},  {3, "Ќ", "К"},
        {3, "ќ", "к"}, {3, "І", "I"}, {3, "і", "i"},  {3, "Ј", "J"},  {3, "ј", "j"},
        {3, "Ѕ", "S"}, {3, "ѕ", "s"}, {3, "«", "\""}, {3, "»", "\""}, {3, "–", "-"},
        {3, "•", "∙"}, {3, "€", "√"}, {3, "Ђ", " "},  {3, "™", " "},  {3, "Ж", "Ж"},
    };
    for (const Rule& rule : rules)
        ExpectWrite(rule);
}

TEST_F(ConversionTest, AsciiPassesUnchanged) {
    // Language 12 belongs to no pair, yet it still passes bytes below 0x80 unchanged both ways.
    for (int language : {0, 2, 3, 12}) {
        SetStringConversion(language);
        for (int b = 0; b < 0x80; ++b) {
            EXPECT_EQ(StreamToWindows(static_cast<unsigned char>(b)), b);
            EXPECT_EQ(WindowsToStream(static_cast<unsigned char>(b)), b);
        }
    }
}
