#pragma once

#include <array>

namespace framework {

// Selects the code-page pair of short strings in object streams by language
// number: 2 code page 860, 3 code page 866 against Windows-1251, every other
// number code page 437; the Windows side is Windows-1252 except for 3.
void SetStringConversion(int language);

// Bytes below 128 pass unchanged.
unsigned char StreamToWindows(unsigned char byte);
unsigned char WindowsToStream(unsigned char byte);

// Unicode of bytes 128..255 of a code page; 0 where the page leaves a byte unassigned.
using CodePageColumn = std::array<char32_t, 128>;

enum class CodePage { Cp437, Cp860, Cp866, Win1251, Win1252 };
const CodePageColumn& UnicodeColumn(CodePage page);

} // namespace framework
