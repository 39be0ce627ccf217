#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace localization {

// Texts of a language are 8-bit text in the language's Windows code page
// (1250, 1251, 1252 or 1254); the screen and the text sources use UTF-8.
// A byte the code page leaves unassigned stands for the code point of its own
// value (a C1 control), so that every text survives the way there and back.

std::string CodePageToUtf8(std::string_view text, std::uint16_t codePage);
// Characters without a form in the code page become '?'.
std::string Utf8ToCodePage(std::string_view utf8, std::uint16_t codePage);
// True when every character of utf8 has a form in the code page.
bool HasCodePageForm(std::string_view utf8, std::uint16_t codePage);

// UTF-8 and UTF-32 for texts compared by character.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

} // namespace localization
