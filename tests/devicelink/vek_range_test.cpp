/*
 * Tests the text form of integer ranges. tIntegerRange::SetAsString splits a text on ';' into
 * single values and ranges, Contains checks a number against them, and each item writes itself
 * back with GetAsString. A piece that cannot be read raises framework::Exception with a German
 * message naming that piece. The helpers turn the exception into a string, or the matches into a
 * list.
 */
#include "devicelink/vek_range.h"
#include "framework/dev_exception.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

using namespace devicelink;

namespace {
// Returns the parse error as UTF-8, or an empty string when the text parses; exceptions of other
// types pass through to the test.
std::string ParseError(const std::string& text) {
    tIntegerRange range;
    try {
        range.SetAsString(text);
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "";
}

// Builds the expected message for a range piece whose number cannot be read; the two sentences are
// joined by a bare carriage return.
std::string NoRange(const std::string& piece, const std::string& number) {
    return "Der Abschnitt \"" + piece + "\" konnte nicht als Bereich ausgewertet werden.\r'" +
           number + "' ist kein gültiger Integerwert";
}

// Only -5 to upTo are probed, so a match outside that window never shows up in the result.
std::vector<int> Matches(const std::string& text, int upTo = 25) {
    tIntegerRange range;
    range.SetAsString(text);
    std::vector<int> found;
    for (int v = -5; v <= upTo; ++v)
        if (range.Contains(v))
            found.push_back(v);
    return found;
}
} // namespace

TEST(IntegerRange, MatchesSinglesRangesAndOddOrEvenRanges) {
    EXPECT_EQ(Matches("1-4;7"), (std::vector<int>{1, 2, 3, 4, 7}));
    // '(u)' keeps the odd numbers of 1-20 and '(g)' keeps the even ones; surrounding blanks and an
    // upper-case letter are accepted too.
    const std::vector<int> odd{1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
    EXPECT_EQ(Matches("1-20(u)"), odd);
    EXPECT_EQ(Matches(" 1 - 20 (U) "), odd);
    EXPECT_EQ(Matches("2-8(g)"), (std::vector<int>{2, 4, 6, 8}));
    // A range written high to low matches nothing rather than being swapped, and empty pieces
    // between separators are skipped.
    EXPECT_TRUE(Matches("3-1").empty());
    EXPECT_TRUE(Matches("").empty());
    EXPECT_EQ(Matches(";; 5 ;;"), std::vector<int>{5});
}

TEST(IntegerRange, ParseErrorsNameThePiece) {
    struct Case {
        const char* text;
        std::string message;
    };
    for (const Case& c : {
             // The blank piece in "5; ;7-" is passed over, and the error names the trimmed "7-".
             // "-3" is rejected as a range without a start, not read as a negative single.
             // 3000000000 lies above the 32-bit maximum of 2147483647.
             Case{"5; ;7-", "Der Abschnitt \"7-\" ist kein gültiger Bereich."},
             Case{"-3", "Der Abschnitt \"-3\" ist kein gültiger Bereich."},
             Case{"1;x2", "Der Abschnitt \"x2\" konnte nicht als Einzelwert ausgewertet "
                          "werden.\r'x2' ist kein gültiger Integerwert"},
             Case{"1-b", "Der Abschnitt \"1-b\" konnte nicht als Bereich ausgewertet "
                         "werden.\r'b' ist kein gültiger Integerwert"},
             Case{"3000000000", "Der Abschnitt \"3000000000\" konnte nicht als Einzelwert "
                                "ausgewertet werden.\r'3000000000' ist kein gültiger Integerwert"},
         })
        EXPECT_EQ(ParseError(c.text), c.message) << c.text;
}

TEST(IntegerRange, ReplacesItsItemsAndKeepsTextOrder) {
    tIntegerRange range;
    range.SetAsString("9;1-2");
    // The second call drops the items of the first, so 9 no longer matches. '$10' is read as
    // hexadecimal and written back in decimal as 16.
    range.SetAsString("4;1-3(g);$10");
    ASSERT_EQ(range.Items.Count, 3);
    EXPECT_EQ(range.Items.Item(0)->GetAsString(), "4");
    EXPECT_EQ(range.Items.Item(1)->GetAsString(), "1-3(g)");
    EXPECT_EQ(range.Items.Item(2)->GetAsString(), "16");
    EXPECT_FALSE(range.Contains(9));
}

TEST(RangeItems, TextsWithAndWithoutDigitWidth) {
    tIntegerRange range;
    tSimpleIntegerItem single(&range, 7);
    tIntegerItem odd(&range, 1, 20, 1);
    // The last argument picks the option: 1 writes '(u)' and 0 writes no suffix.
    tIntegerItem all(&range, -5, 300, 0);
    EXPECT_EQ(single.GetAsString(), "7");
    EXPECT_EQ(odd.GetAsString(), "1-20(u)");
    EXPECT_EQ(all.GetAsString(), "-5-300");
    // DigitWidth pads each number with zeros to three digits and keeps the sign in front of the
    // padding, so -5 becomes -005.
    range.DigitWidth = 3;
    EXPECT_EQ(single.GetAsString(), "007");
    EXPECT_EQ(odd.GetAsString(), "001-020(u)");
    EXPECT_EQ(all.GetAsString(), "-005-300");

    // An unknown option passes the constructor and only raises once the text is built.
    tIntegerItem bad(&range, 1, 2, 3);
    try {
        bad.GetAsString();
        FAIL();
    } catch (const framework::Exception& e) {
        EXPECT_EQ(framework::Utf8(e.Message), "Ungültige Option (3).");
    }
}

TEST(RangeItems, NeedTheirRangeAndAbstractCallsRaise) {
    EXPECT_THROW(tSimpleIntegerItem(nullptr, 1), framework::EDevException);
    try {
        tIntegerItem(nullptr, 1, 2, 0);
        FAIL() << "an item without its range";
    } catch (const framework::EDevException& e) {
        EXPECT_EQ(framework::Utf8(e.Message).rfind("Ungültige Bereichsinstanz.", 0), 0u);
    }
    // Overrides nothing, so the base versions of GetAsString and Test run, and both must throw.
    struct Abstract : tRangeItem {
        explicit Abstract(tRange* r) : tRangeItem(r) {}
    };
    tRange plain;
    Abstract item(&plain);
    for (auto call : {std::function<void()>([&] { item.GetAsString(); }),
                      std::function<void()>([&] { item.Test(1); }),
                      std::function<void()>([&] { plain.SetAsString("1"); })}) {
        EXPECT_THROW(call(), framework::Exception);
    }
    try {
        plain.SetAsString("1");
        FAIL() << "the abstract SetAsString";
    } catch (const framework::Exception& e) {
        EXPECT_EQ(e.Message, "Aufruf der abstrakten Methode tRange.SetAsString");
    }
}

// A number has one sign, in front of it. A second sign after the first or
// after "$"/"0x" was taken as part of the digits: "1---5" read as 1-5,
// "5-0x-3" as 5 to -3, and "--9223372036854775808" negated the smallest
// 64-bit number (undefined behaviour, seen under the sanitizer build).
TEST(PortRangeFuzzFindings, ASecondSignIsNoNumber) {
    // Each pair holds a piece and the number its error must name: everything after the first '-',
    // which ends the start value.
    for (const auto& [piece, number] : {std::pair<std::string, std::string>{"1---5", "--5"},
                                        {"5-0x-3", "0x-3"},
                                        {"5-$-3", "$-3"},
                                        {"1-+-5", "+-5"},
                                        {"1---9223372036854775808", "--9223372036854775808"}})
        EXPECT_EQ(ParseError(piece), NoRange(piece, number)) << piece;
}
