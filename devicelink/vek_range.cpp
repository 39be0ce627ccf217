/*
 * Parses and evaluates integer range texts such as "1-4;7;10-20(u)". tIntegerRange::SetAsString
 * splits the text at the separator and trims each piece. ParsePiece then builds a single-value or
 * from-to item for it, which the range's collection owns. Contains asks each item's Test in order.
 * GetAsString turns items back into text, padding numbers to DigitWidth when it is set. Parse
 * errors raise framework exceptions that name the offending piece and append the inner message.
 */
#include "devicelink/vek_range.h"

#include "framework/control_chars.h"
#include "framework/dev_exception.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace devicelink {
namespace {

// Removes blanks and control characters at both ends.
std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    // Only bytes up to the blank count; bytes 0x80 and above are kept.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A signed 32-bit number: decimal, or hexadecimal after "$" or "0x".
int32_t ToInteger(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.starts_with('$')) {
        base = 16;
        digits.remove_prefix(1);
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    // The digits are read without a sign: from_chars would take a second one.
    uint64_t magnitude = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // One more is allowed when negative, so "-2147483648" and "-$80000000" are accepted while
    // "2147483648" is not.
    const uint64_t largest = negative ? uint64_t{INT32_MAX} + 1 : uint64_t{INT32_MAX};
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        magnitude > largest)
        throw framework::Exception("'" + framework::EscapeControls(text) +
                                   framework::Win1252("' ist kein gültiger Integerwert"));
    const auto value = static_cast<int64_t>(magnitude);
    // The negation happens in 64 bits, so the largest negative magnitude cannot overflow before
    // the narrowing.
    return static_cast<int32_t>(negative ? -value : value);
}

// Runs inside the item constructors' base initialisers, so no item is ever built around a null
// range.
tRange* CheckRange(tRange* range, const char* routine) {
    if (!range)
        throw framework::EDevException(framework::Win1252("Ungültige Bereichsinstanz."), routine);
    return range;
}

std::string NumberText(const tRange* range, int32_t value) {
    const auto* integers = dynamic_cast<const tIntegerRange*>(range);
    // Non-integer ranges and width -1 give plain decimal text.
    if (!integers || integers->DigitWidth == -1)
        return std::to_string(value);
    const std::string format = framework::Format("%%.%DD", {integers->DigitWidth});
    return framework::Format(format, {value});
}

tRangeItem* ParsePiece(tIntegerRange* range, const std::string& piece) {
    // The first dash decides, so "-5" is taken as a range with an empty start and rejected, while
    // "3--5" gives 3 to -5.
    const size_t dash = piece.find('-');
    if (dash == std::string::npos) {
        try {
            return new tSimpleIntegerItem(range, ToInteger(piece));
        } catch (const framework::Exception& e) {
            throw framework::Exception(
                framework::Format(framework::Win1252("Der Abschnitt \"%S\" konnte nicht als "
                                                     "Einzelwert ausgewertet werden."),
                                  {framework::EscapeControls(piece)}) +
                "\r" + e.Message);
        }
    }
    const std::string from = Trim(piece.substr(0, dash));
    // The end is lower-cased, so "(U)" and "(G)" are recognised too; the suffix is cut off before
    // the number is read.
    std::string to = Lower(Trim(piece.substr(dash + 1)));
    uint8_t option = 0;
    if (to.ends_with("(u)"))
        option = 1;
    else if (to.ends_with("(g)"))
        option = 2;
    if (option != 0)
        to = Trim(to.substr(0, to.size() - 3));
    if (from.empty() || to.empty())
        throw framework::Exception(
            framework::Format(framework::Win1252("Der Abschnitt \"%S\" ist kein gültiger Bereich."),
                              {framework::EscapeControls(piece)}));
    try {
        return new tIntegerItem(range, ToInteger(from), ToInteger(to), option);
    } catch (const framework::Exception& e) {
        // The null-range exception from CheckRange passes through unwrapped; only number errors
        // get the piece prefix.
        if (dynamic_cast<const framework::EDevException*>(&e))
            throw;
        throw framework::Exception(
            framework::Format(framework::Win1252("Der Abschnitt \"%S\" konnte nicht als Bereich "
                                                 "ausgewertet werden."),
                              {framework::EscapeControls(piece)}) +
            "\r" + e.Message);
    }
}

} // namespace

std::string tRangeItem::GetAsString() const {
    throw framework::Exception("Aufruf der abstrakten Methode tRangeItem.GetAsString");
}

bool tRangeItem::Test(int32_t) const {
    throw framework::Exception("Aufruf der abstrakten Methode tRangeItem.Test");
}

tSimpleIntegerItem::tSimpleIntegerItem(tRange* range, int32_t value)
    : tRangeItem(CheckRange(range, "tSimpleIntegerItem.Create")), Value(value) {}

std::string tSimpleIntegerItem::GetAsString() const {
    return NumberText(Range, Value);
}

bool tSimpleIntegerItem::Test(int32_t value) const {
    return value == Value;
}

tIntegerItem::tIntegerItem(tRange* range, int32_t from, int32_t to, uint8_t option)
    : tRangeItem(CheckRange(range, "tIntegerItem.Create")), From(from), To(to), Option(option) {}

std::string tIntegerItem::GetAsString() const {
    static const char* const suffixes[] = {"", "(u)", "(g)"};
    // An option above 2 would index past the suffix table, so it raises an exception instead; From
    // 1, To 9, Option 1 gives "1-9(u)".
    if (Option > 2)
        throw framework::Exception(
            framework::Format(framework::Win1252("Ungültige Option (%D)."), {Option}));
    return framework::Format(
        "%S%S%S%S", {NumberText(Range, From), "-", NumberText(Range, To), suffixes[Option]});
}

bool tIntegerItem::Test(int32_t value) const {
    if (value < From || value > To)
        return false;
    // C++ remainders keep the sign, so -3 % 2 is -1 and still counts as odd.
    if (Option == 1)
        return value % 2 != 0;
    if (Option == 2)
        return value % 2 == 0;
    return true;
}

void tRange::SetAsString(const std::string&) {
    throw framework::Exception("Aufruf der abstrakten Methode tRange.SetAsString");
}

void tIntegerRange::SetAsString(const std::string& Text) {
    // The old items are freed first; if a piece throws, the items parsed before it remain in the
    // collection.
    Items.FreeAll();
    size_t start = 0;
    // Using <= lets the last piece after the final separator be processed; empty pieces from ";;"
    // or a trailing ";" are skipped.
    while (start <= Text.size()) {
        size_t end = Text.find(Separator, start);
        if (end == std::string::npos)
            end = Text.size();
        const std::string piece = Trim(std::string_view(Text).substr(start, end - start));
        if (!piece.empty())
            Items.Insert(ParsePiece(this, piece));
        start = end + 1;
    }
}

// An empty range contains no value; items are tried in text order and the first match ends the
// search.
bool tIntegerRange::Contains(int32_t Value) const {
    for (int i = 0; i < Items.Count; ++i)
        if (Items.Item(i)->Test(Value))
            return true;
    return false;
}

} // namespace devicelink
