#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace localization {

// Reads the readable source of a language file: UTF-8 lines "number<TAB>text";
// empty lines and lines starting with "#" are skipped. Returns the texts in
// Windows-1252 by number (element n - 1 is text n; numbers without a line are
// empty). Raises framework::Exception naming the line for a malformed line,
// a number used twice, a number outside 1..16380 or a character without a
// Windows-1252 form.
std::vector<std::string> ParseLanguageTextSource(std::string_view utf8);

} // namespace localization
