/*
 * Tests the number and text helpers. FormatNumber renders a long double in a fixed width with a
 * given number of decimals, falling back to fewer decimals or a compact scientific form when the
 * value does not fit, and uses a process-wide decimal separator. Other tests cover the separator
 * lookup from a locale radix, upper-casing by a code-page rule, StripChars and small path helpers,
 * file and folder existence checks, and the module's start and end log lines. SeparatorScope puts
 * the global separator back, so the tests do not affect each other.
 */
#include "framework/module_registry.h"
#include "framework/vek_log.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>

using namespace framework;

namespace {

// Sets the decimal separator for one test and puts the old one back.
class SeparatorScope {
public:
    // The current separator is captured before it is changed, so the destructor restores whatever
    // was set before rather than a fixed character.
    explicit SeparatorScope(char c) : old_(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~SeparatorScope() { SetDecimalSeparator(old_); }

private:
    char old_;
};

} // namespace

TEST(FormatNumber, Table) {
    SeparatorScope point('.');
    struct Case {
        int width, decimals;
        long double value;
        const char* expected;
    };
    // Two worked cases: 12345 in width 4 needs five digits, so the compact 1.2E+4 is used even
    // though it is wider than 4. -0.01 with one decimal keeps two so that a non-zero digit shows.
    // Infinity is written with an explicit sign and NaN as Nan.
    const Case cases[] = {
        {4, 0, 5, "   5"},
        {4, 0, 12345, "1.2E+4"}, // too wide: compact scientific form
        {6, 2, 3.5L, "  3.50"},
        {8, 2, -0.001L, "  -0.001"}, // four decimals, zeros beyond two removed
        {6, 1, -0.01L, " -0.01"},
        {8, 2, 0, "    0.00"},
        {6, 0, -0.04L, "     0"},         // "-0" becomes a plain zero
        {6, 2, 1234.5L, "1234.5"},        // fewer decimals to fit the integer part
        {6, 2, 123456, "123456"},         // integer digits fill the field exactly
        {6, 2, -123456, "-1.2E+5"},       // no room for the sign
        {10, 2, -1234567, "-1234567.0"},  // trailing zeros within decimals stay
        {4, 2, 9.96L, "10.0"},            // rounds up into two integer digits
        {8, 4, 0.000123456L, "1.235E-4"}, // scientific is closer than 0.000123
        {6, 3, 0.0012L, "0.0012"},        // fixed when scientific is not closer
        {5, 1, -0.001L, "-1.0E-3"},       // leading zeros need more room than there is
        {12, 0, 1e123L, "1.00000E+123"},  // three-digit exponent keeps no zero
        {12, 0, 1e-2000L, "1.0000E-2000"},
        {6, 2, std::numeric_limits<long double>::infinity(), "  +Inf"},
        {6, 2, -std::numeric_limits<long double>::infinity(), "  -Inf"},
        {6, 2, std::numeric_limits<long double>::quiet_NaN(), "   Nan"},
    };
    // The value is cast to double only for the failure message.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.width, c.decimals, c.value), c.expected)
            << c.width << "," << c.decimals << "," << static_cast<double>(c.value);
}

TEST(FormatNumber, UndefinedNumberGivesHyphens) {
    SeparatorScope point('.');
    // Hyphens replace every digit position while the separator stays. Width 5 with one decimal
    // gives three hyphens, the separator and one hyphen; width 2 with three decimals still shows
    // all three decimal hyphens and so exceeds the width.
    EXPECT_EQ(FormatNumber(5, 1, UndefinedNumber), "---.-");
    EXPECT_EQ(FormatNumber(5, 0, UndefinedNumber), "-----");
    EXPECT_EQ(FormatNumber(2, 3, UndefinedNumber), ".---");
    // UndefinedNumber differs from zero, so a real zero is still formatted as a number.
    EXPECT_NE(UndefinedNumber, 0.0L);
}

TEST(FormatNumber, UsesTheDecimalSeparator) {
    SeparatorScope comma(',');
    // The separator is used for fixed, undefined and scientific shapes alike.
    EXPECT_EQ(FormatNumber(6, 2, 3.5L), "  3,50");
    EXPECT_EQ(FormatNumber(5, 1, UndefinedNumber), "---,-");
    EXPECT_EQ(FormatNumber(8, 4, 0.000123456L), "1,235E-4");
}

// The GUI toolkit switches the C library to the user's locale at start-up;
// the formatter's own shapes must not follow it.
TEST(FormatNumber, IndependentOfTheProcessLocale) {
    // The locale name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    // Tries common locale names and keeps the first that exists and has a comma radix; if none
    // does, the locale is restored before the test is skipped.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
            comma = name;
            break;
        }
    if (!comma) {
        std::setlocale(LC_NUMERIC, before.c_str());
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    std::string results[4];
    {
        SeparatorScope point('.');
        results[0] = FormatNumber(8, 2, -0.001L);
        results[1] = FormatNumber(6, 0, -0.04L);
        results[2] = FormatNumber(8, 4, 0.000123456L);
    }
    {
        SeparatorScope separator(',');
        results[3] = FormatNumber(6, 2, 3.5L);
    }
    // Results are collected first and checked only after the previous locale is restored.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(results[0], "  -0.001");
    EXPECT_EQ(results[1], "     0");
    EXPECT_EQ(results[2], "1.235E-4");
    EXPECT_EQ(results[3], "  3,50");
}

TEST(FormatNumber, OutOfRangeArgumentsStayAShortString) {
    SeparatorScope point('.');
    // Negative decimals count as zero too, and in a zero width even a single digit does not fit,
    // so the scientific form is used.
    EXPECT_EQ(FormatNumber(-5, -2, 7), "7.0E+0"); // as width 0
    // Results are capped at 255 characters, however large the width or decimal count.
    EXPECT_EQ(FormatNumber(100000, 0, 1).size(), 255u);
    EXPECT_LE(FormatNumber(10, 100000, 1).size(), 255u);
    EXPECT_EQ(FormatNumber(100000, 100000, UndefinedNumber).size(), 255u);
}

TEST(DecimalSeparator, FirstCharacterOfTheLocaleRadix) {
    EXPECT_EQ(DecimalSeparatorOf("."), '.');
    EXPECT_EQ(DecimalSeparatorOf(","), ',');
    // An empty radix gives '.'; a multi-byte UTF-8 radix becomes its single code-page byte when
    // there is one, and '.' otherwise, also when the sequence is cut off.
    EXPECT_EQ(DecimalSeparatorOf(""), '.');
    EXPECT_EQ(DecimalSeparatorOf("\xC2\xB7x"), '\xB7'); // U+00B7
    EXPECT_EQ(DecimalSeparatorOf("\xD9\xAB"), '.');     // Arabic separator: no 1252 form
    EXPECT_EQ(DecimalSeparatorOf("\xE2"), '.');         // cut-off sequence
}

TEST(UpperChar, WindowsCodePageRule) {
    EXPECT_EQ(UpperShortStr(Win1252("Prüfer Süd")), Win1252("PRÜFER SÜD"));
    EXPECT_EQ(UpperShortStr(Win1252("ä ö ü a z")), Win1252("Ä Ö Ü A Z"));
    EXPECT_EQ(UpperShortStr(Win1252("ß é ÿ 1{")), Win1252("ß é ÿ 1{"));
    // The loop covers all 256 byte values: only a to z and three other bytes change, while ß and
    // accented letters such as é and ÿ stay as they are.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool changes = (b >= 'a' && b <= 'z') || b == 0xE4 || b == 0xF6 || b == 0xFC;
        EXPECT_EQ(UpperChar(c) != c, changes) << b;
    }
}

TEST(StripChars, Modes) {
    struct Case {
        int mode;
        const char* expected;
    };
    // Mode 0 strips leading characters, 1 trailing ones, 2 both ends, 3 every occurrence and 4
    // only the inner ones; -1 acts like 4, and mode 7 changes nothing.
    for (auto c : {Case{0, "a-b-c--"}, Case{1, "--a-b-c"}, Case{2, "a-b-c"}, Case{3, "abc"},
                   Case{4, "--abc--"}, Case{-1, "--abc--"}})
        EXPECT_EQ(StripChars("--a-b-c--", "-", c.mode), c.expected) << c.mode;
    EXPECT_EQ(StripChars("---", "-", 2), "");
    EXPECT_EQ(StripChars("---", "-", 7), "---");
    EXPECT_EQ(StripChars("", "-", 3), "");
    EXPECT_EQ(StripChars("a b", "", 3), "a b");
    EXPECT_EQ(TrimBlanks(" \xB7 Name \xB7"), "Name");
}

TEST(TextHelpers, LastPosChooseTextIncludeBackslash) {
    // LastPos counts from 1: the last '.' in a.b.c is at position 4, and 0 means not found.
    EXPECT_EQ(LastPos('.', "a.b.c"), 4);
    EXPECT_EQ(LastPos('x', "a.b.c"), 0);
    EXPECT_EQ(LastPos('x', ""), 0);
    EXPECT_EQ(ChooseText(true, "a", "b"), "a");
    EXPECT_EQ(ChooseText(false, "a", "b"), "b");
    // A '/' is appended only when the path does not already end in one, and an empty path becomes
    // "/".
    for (auto [in, out] : {std::pair{"", "/"}, {"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}}) {
        std::string path = in;
        IncludeBackslash(path);
        EXPECT_EQ(path, out);
    }
}

TEST(FileExists, FilesAndFolders) {
    testsupport::TempDir dir;
    const std::string file = dir.Write("data.txt", "x").string();
    const std::string hidden = dir.Write(".hidden", "").string();
    const std::string folder = (dir / "sub").string();
    std::filesystem::create_directory(folder);
    // The link's target does not exist; FileExistsPlain still reports the link, so it checks the
    // link itself and not its target.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");

    EXPECT_TRUE(FileExistsPlain(file));
    EXPECT_TRUE(FileExistsPlain(hidden));
    EXPECT_TRUE(FileExistsPlain((dir / "dangling").string()));
    EXPECT_FALSE(FileExistsPlain(folder));
    EXPECT_FALSE(FileExistsPlain((dir / "none").string()));
    // Wildcards are not expanded, even though data.txt matches both patterns.
    EXPECT_FALSE(FileExistsPlain((dir / "*.txt").string()));
    EXPECT_FALSE(FileExistsPlain((dir / "data.tx?").string()));
    EXPECT_FALSE(FileExistsPlain(""));

    EXPECT_TRUE(FolderExists(folder));
    EXPECT_TRUE(FolderExists(folder + "/"));
    EXPECT_TRUE(FolderExists("/"));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists((dir / "s*").string()));
    EXPECT_FALSE(FolderExists(""));
}

TEST(NumberHelpersModule, LogsItsStartAndEndAndReadsTheSeparator) {
    testsupport::TempDir dir;
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    // The fixed clock makes the time stamps known, and the '#' separator shows below that starting
    // the modules replaced it with what ReadDecimalSeparator returns.
    SetLogClock([] { return DateTime{2004, 3, 12, 14, 3, 12}; });
    SetDecimalSeparator('#');
    {
        ModuleRegistry registry;
        RegisterNumberHelpersModule(registry);
        RegisterLogModule(registry, dir / "KelvorInstall");
        registry.StartAll();
        EXPECT_EQ(DecimalSeparator(), ReadDecimalSeparator());
        LogLine("inside");
        registry.StopAll();
    }
    SetLogClock({});
    StartLog(dir / "off" / "none"); // logging off again for the other tests
    const std::string log = dir.Read("KelvorInstall.log");
    const std::string lines = "14:03:12  \xB7 VEK_NUti ...\r\n"
                              "14:03:12    inside\r\n"
                              "14:03:12  \xB7 ... VEK_NUti\r\n";
    EXPECT_NE(log.find(lines), std::string::npos) << log;
    // The module's end line must come before the log's closing Protokollende text.
    EXPECT_LT(log.find(lines), log.find("Protokollende"));
}
