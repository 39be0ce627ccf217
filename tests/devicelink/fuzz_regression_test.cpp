// Inputs the fuzz targets and their review turned up, kept as found.
#include "devicelink/vek_range.h"
#include "framework/exception.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

#include <string>

using devicelink::tIntegerRange;

namespace {

std::string ParseError(const std::string& text) {
    tIntegerRange range;
    try {
        range.SetAsString(text);
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "";
}

std::string NoRange(const std::string& piece, const std::string& number) {
    return "Der Abschnitt \"" + piece + "\" konnte nicht als Bereich ausgewertet werden.\r'" +
           number + "' ist kein gültiger Integerwert";
}

} // namespace

// A number has one sign, in front of it. A second sign after the first or
// after "$"/"0x" was taken as part of the digits: "1---5" read as 1-5,
// "5-0x-3" as 5 to -3, and "--9223372036854775808" negated the smallest
// 64-bit number (undefined behaviour, seen under the sanitizer build).
TEST(PortRangeFuzzFindings, ASecondSignIsNoNumber) {
    for (const auto& [piece, number] : {std::pair<std::string, std::string>{"1---5", "--5"},
                                        {"5-0x-3", "0x-3"},
                                        {"5-$-3", "$-3"},
                                        {"1-+-5", "+-5"},
                                        {"1---9223372036854775808", "--9223372036854775808"}})
        EXPECT_EQ(ParseError(piece), NoRange(piece, number)) << piece;
}
