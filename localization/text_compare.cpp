/*
 * Compares Windows-1252 texts byte by byte, after mapping each lower-case letter to its upper-case
 * byte.
 */
#include "localization/text_compare.h"

#include <algorithm>

namespace localization {
namespace {

unsigned char UpperWin1252(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // à..þ without ÷
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return c;
    }
}

} // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator std::equal returns false when the lengths differ, so a text never equals a
    // longer text it is a prefix of.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return UpperWin1252(static_cast<unsigned char>(x)) ==
               UpperWin1252(static_cast<unsigned char>(y));
    });
}

} // namespace localization
