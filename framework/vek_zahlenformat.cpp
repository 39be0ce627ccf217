/*
 * Holds named integer formats in a collection that starts with two global entries. It turns
 * "name=value" lines into formats through SplitKeyValue and the strict StrToInt, which throws on
 * any text it cannot take whole.
 */
#include "framework/vek_zahlenformat.h"

#include "framework/exception.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"

#include <cctype>

namespace framework {

tZahlenFormatCollection::tZahlenFormatCollection() : tPlainCollection(10, 5) {
    SetFormat("Globale_Anzahl_Stellen", 12);
    SetFormat("Globale_Anzahl_Nk", 3);
}

bool tZahlenFormatCollection::Find(const std::string& name, int& index) const {
    return FindByName(name, index);
}

void tZahlenFormatCollection::SetFormat(const std::string& name, int32_t value) {
    // An existing name gets the new value, so a duplicate line in ReadFromList overwrites rather
    // than adds.
    int index;
    if (Find(name, index))
        Item(index).Value = value;
    else
        Add({name, value});
}

void tZahlenFormatCollection::ReadFromList(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string name, value;
        SplitKeyValue(line, name, value);
        // A line without "=" gives the whole line as name and an empty value, which StrToInt
        // rejects.
        SetFormat(name, StrToInt(value));
    }
}

void SplitKeyValue(const std::string& line, std::string& key, std::string& value) {
    const size_t equals = line.find('=');
    key = line.substr(0, equals);
    value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

int32_t StrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    long long value = 0;
    const size_t firstDigit = i;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int digit = std::isdigit(c)                  ? c - '0'
                          : base == 16 && std::isxdigit(c) ? std::toupper(c) - 'A' + 10
                                                           : -1;
        // Stops before the multiply once the value passes 0xFFFFFFFF, so long long cannot
        // overflow; the unread rest then fails the i != text.size() test.
        if (digit < 0 || value > 0xFFFFFFFFll)
            break;
        value = value * base + digit;
    }
    const long long result = negative ? -value : value;
    // Hex is checked as unsigned and then reinterpreted, so "$FFFFFFFF" returns -1. Decimal must
    // fit int32, so "-2147483648" passes and "2147483648" throws.
    const bool inRange =
        base == 16 ? value <= 0xFFFFFFFFll : result >= INT32_MIN && result <= INT32_MAX;
    if (i == firstDigit || i != text.size() || !inRange)
        throw Exception("'" + text + Win1252("' ist kein gültiger Integerwert"));
    return static_cast<int32_t>(static_cast<uint32_t>(result));
}

} // namespace framework
