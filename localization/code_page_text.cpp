/*
 * Converts between the 8-bit text of a Windows code page and UTF-8 through one lookup table per
 * code page, built on first use and kept for the rest of the run. Each table maps every byte to a
 * code point and back. Bytes 0x00–0x7F always map to themselves, as does any byte the converter
 * cannot convert, so decoding never fails. Encoding decodes the UTF-8 to code points and looks
 * each one up in the reverse map, using '?' for those it lacks.
 */
#include "localization/code_page_text.h"

#include <array>
#include <iconv.h>
#include <map>

#include "framework/win1252.h"

namespace localization {
namespace {

struct CodePageTable {
    std::array<char32_t, 256> unicode{};
    std::map<char32_t, unsigned char> bytes;
};

// What the system's converter makes of one byte; its own value when unassigned.
char32_t ConvertByte(iconv_t converter, unsigned char byte) {
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Resets the converter's shift state so each byte converts without regard to the one before.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // A failure, or output that does not fill exactly one char32_t, gives the byte's own value.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        outLeft != 0)
        return byte;
    return out;
}

CodePageTable MakeTable(std::uint16_t codePage) {
    CodePageTable table;
    for (int byte = 0; byte < 256; ++byte)
        table.unicode[byte] = static_cast<char32_t>(byte);
    if (codePage == 1252) {
        // The core's own conversion, so that both agree on every byte.
        for (int byte = 0x80; byte < 256; ++byte)
            table.unicode[byte] =
                DecodeUtf8(framework::Utf8(std::string(1, static_cast<char>(byte))))[0];
    } else {
        const std::string name = "CP" + std::to_string(codePage);
        iconv_t converter = iconv_open("UTF-32LE", name.c_str());
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            for (int byte = 0x80; byte < 256; ++byte)
                table.unicode[byte] = ConvertByte(converter, static_cast<unsigned char>(byte));
            iconv_close(converter);
        }
    }
    // Walking down from 255 lets the lowest byte win where several bytes give the same code point,
    // since each later assignment overwrites.
    for (int byte = 255; byte >= 0; --byte)
        table.bytes[table.unicode[byte]] = static_cast<unsigned char>(byte);
    return table;
}

// The code pages of the language table; any other reads as Latin-1.
const CodePageTable& TableOf(std::uint16_t codePage) {
    // Built once on the first call; function-local static initialisation is thread-safe in C++11
    // and later.
    static const std::map<std::uint16_t, CodePageTable> tables = [] {
        std::map<std::uint16_t, CodePageTable> made;
        for (const std::uint16_t page : {1250, 1251, 1252, 1254})
            made.emplace(page, MakeTable(page));
        made.emplace(0, MakeTable(0));
        return made;
    }();
    const auto it = tables.find(codePage);
    // Any code page not built here uses the table built for 0.
    return it != tables.end() ? it->second : tables.at(0);
}

} // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        // The lead byte decides the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three and
        // 11110xxx four. A continuation byte or 0xF8–0xFF gives -1 and is invalid.
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x06 ? 1
                          : (lead >> 4) == 0x0E ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        // 0x3F >> extra keeps the payload bits of the lead: 0x1F, 0x0F or 0x07. For C3 A9, 0xC3 &
        // 0x1F = 3, and (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra <= 0 ? lead : lead & (0x3F >> extra);
        bool valid = extra >= 0 && pos + extra < utf8.size();
        for (int i = 1; valid && i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(utf8[pos + i]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // A bad or truncated sequence yields one U+FFFD for its lead byte only; the bytes after it
        // are read again as leads.
        if (!valid) {
            out += U'\uFFFD';
            ++pos;
            continue;
        }
        out += cp;
        pos += extra + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // For example, U+20AC gives 0xE0|2, 0x80|0x02 and 0x80|0x2C, which is E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string CodePageToUtf8(std::string_view text, std::uint16_t codePage) {
    const CodePageTable& table = TableOf(codePage);
    std::u32string unicode;
    unicode.reserve(text.size());
    for (const char byte : text)
        unicode += table.unicode[static_cast<unsigned char>(byte)];
    return EncodeUtf8(unicode);
}

std::string Utf8ToCodePage(std::string_view utf8, std::uint16_t codePage) {
    const CodePageTable& table = TableOf(codePage);
    std::string out;
    for (const char32_t cp : DecodeUtf8(utf8)) {
        const auto it = table.bytes.find(cp);
        // Code points missing from the table become '?', and so does U+FFFD from malformed input
        // unless the table holds it.
        out += it != table.bytes.end() ? static_cast<char>(it->second) : '?';
    }
    return out;
}

bool HasCodePageForm(std::string_view utf8, std::uint16_t codePage) {
    const CodePageTable& table = TableOf(codePage);
    for (const char32_t cp : DecodeUtf8(utf8))
        if (!table.bytes.contains(cp))
            return false;
    return true;
}

} // namespace localization
