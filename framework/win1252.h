#pragma once

#include <string>
#include <string_view>

namespace framework {

// The core keeps text as Windows-1252 bytes; source literals and the screen use UTF-8.
// Characters without a Windows-1252 form become '?'.
std::string Win1252(std::string_view utf8);

// Bytes Windows leaves undefined (81, 8D, 8F, 90, 9D) become the C1 controls, as on Windows.
std::string Utf8(std::string_view win1252);

// True when every character of utf8 has a Windows-1252 form.
bool HasWin1252Form(std::string_view utf8);

// Upper case of a Windows-1252 letter (accented ones included: ä → Ä, š → Š,
// ÿ → Ÿ); every other byte stays. For names compared without regard to case.
unsigned char UpperWin1252(unsigned char c);
std::string UpperWin1252(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace framework
