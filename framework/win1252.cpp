/*
 * Converts text between Windows-1252 bytes and UTF-8 by way of code points. CodePointOf and ByteOf
 * map single bytes, using the table for the 0x80..0x9F range. AppendUtf8 and NextCodePoint encode
 * and decode UTF-8, and UpperWin1252 folds case on the byte form for comparisons.
 */
#include "framework/win1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace framework {
namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    // Every other byte, undefined ones included, is its own code point.
    return byte;
}

// -1 when the code point has no Windows-1252 form.
int ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp)
            return 0x80 + i;
    // Undefined bytes map back to themselves, so Utf8 followed by Win1252 returns them unchanged.
    if (cp >= 0x80 && cp < 0xA0 && kHighControls[cp - 0x80] == 0)
        return static_cast<int>(cp);
    return -1;
}

// Three bytes at most suffice because every code point CodePointOf yields is below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos; a malformed one yields U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    // extra counts the continuation bytes the lead byte announces; a stray continuation byte or an
    // invalid lead gives -1.
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x06 ? 1
                      : (lead >> 4) == 0x0E ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra < 0 || pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Example: "é" is C3 A9. The lead C3 gives extra 1 and 0xC3 & 0x1F = 0x03, then (0x03 << 6) |
    // 0x29 = 0xE9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto cont = static_cast<unsigned char>(s[pos + i]);
        if ((cont & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

} // namespace

std::string Win1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        // Each decoded code point, or U+FFFD for a malformed sequence, becomes one byte, with '?'
        // where ByteOf finds none.
        const int byte = ByteOf(NextCodePoint(utf8, pos));
        out += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return out;
}

std::string Utf8(std::string_view win1252) {
    std::string out;
    // The reserve is only a hint: a byte may take up to three UTF-8 bytes.
    out.reserve(win1252.size() * 2);
    for (const char c : win1252)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

unsigned char UpperWin1252(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) // à..þ without ÷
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

std::string UpperWin1252(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(UpperWin1252(static_cast<unsigned char>(c)));
    return upper;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form returns false for texts of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return UpperWin1252(static_cast<unsigned char>(x)) ==
               UpperWin1252(static_cast<unsigned char>(y));
    });
}

bool HasWin1252Form(std::string_view utf8) {
    // Decodes exactly as Win1252 does, so it is true just when Win1252 would substitute no '?'.
    for (size_t pos = 0; pos < utf8.size();)
        if (ByteOf(NextCodePoint(utf8, pos)) < 0)
            return false;
    return true;
}

} // namespace framework
