/*
 * Escapes control characters as \xNN, in two forms: EscapeControls treats its text as Windows-1252
 * bytes, while EscapeControlsUtf8 walks UTF-8 sequences. The UTF-8 walk escapes C0 controls, DEL,
 * U+0080 to U+009F and every byte that starts no well-formed sequence, copying other sequences
 * whole. The Has functions tell whether the matching escape would change anything.
 */
#include "framework/control_chars.h"

#include <cstdio>

namespace framework {
namespace {

bool IsControlByte(unsigned char c) {
    // C0 controls and DEL, plus 0x81, 0x8D, 0x8F, 0x90 and 0x9D, the positions Windows-1252 leaves
    // unassigned.
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

void AppendEscaped(std::string& out, unsigned value) {
    char buf[8];
    // Masking keeps exactly two hex digits, so the escape is four characters and fits buf with its
    // terminator.
    std::snprintf(buf, sizeof buf, "\\x%02x", value & 0xFFu);
    out += buf;
}

// Length of the well-formed UTF-8 sequence at pos, 0 when there is none.
size_t SequenceLength(std::string_view s, size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Rejects a truncated sequence and the leads C0 and C1, which could only encode overlong
    // two-byte forms.
    if (len == 0 || pos + len > s.size() || (len == 2 && lead < 0xC2))
        return 0;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80)
            return 0;
    return len;
}

// The code point of a two-byte sequence C2 80..C2 9F, or -1.
int C1Control(std::string_view s, size_t pos, size_t len) {
    if (len == 2 && static_cast<unsigned char>(s[pos]) == 0xC2) {
        const auto second = static_cast<unsigned char>(s[pos + 1]);
        if (second >= 0x80 && second <= 0x9F)
            return second;
    }
    return -1;
}

} // namespace

std::string EscapeControls(std::string_view win1252) {
    std::string out;
    out.reserve(win1252.size());
    for (char ch : win1252) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsControlByte(c))
            AppendEscaped(out, c);
        else
            out += ch;
    }
    return out;
}

bool HasControls(std::string_view win1252) {
    for (char ch : win1252)
        if (IsControlByte(static_cast<unsigned char>(ch)))
            return true;
    return false;
}

std::string EscapeControlsUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t len = SequenceLength(utf8, pos);
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (len == 0) {
            // A byte that starts no well-formed sequence is escaped alone and the scan resumes at
            // the next byte, so a bad lead never swallows the bytes after it.
            AppendEscaped(out, lead);
            ++pos;
            continue;
        }
        if (len == 1 && (lead < 0x20 || lead == 0x7F))
            AppendEscaped(out, lead);
        else if (const int c1 = C1Control(utf8, pos, len); c1 >= 0)
            AppendEscaped(out, static_cast<unsigned>(c1));
        else
            out.append(utf8.substr(pos, len));
        pos += len;
    }
    return out;
}

bool HasControlsUtf8(std::string_view utf8) {
    // Also true for malformed UTF-8, since such bytes get escaped too; a lone 0xFF byte, for
    // instance.
    return EscapeControlsUtf8(utf8) != utf8;
}

} // namespace framework
