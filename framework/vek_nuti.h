#pragma once

#include <string>
#include <string_view>

namespace framework {

class ModuleRegistry;

// The framework's marker for a missing value; compared for exact equality.
constexpr long double UndefinedNumber = 1.23456678901234E-1234L;

// The user's decimal separator, read when the number helpers start ("." before).
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The first character of a locale's radix text (UTF-8) as Windows-1252; "." when it has none.
char DecimalSeparatorOf(std::string_view radixUtf8);
// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG).
char ReadDecimalSeparator();

// Start: logs "· VEK_NUti ..." and reads the decimal separator; end: logs "· ... VEK_NUti".
void RegisterNumberHelpersModule(ModuleRegistry& registry);

// The framework's upper-case rule on Windows-1252 bytes: a-z and ä ö ü only.
char UpperChar(char c);
std::string UpperShortStr(std::string_view text);

// Paths in the file system's own form. Names with "?" or "*" never exist.
// True for an entry that is not a folder (hidden ones included).
bool FileExistsPlain(const std::string& path);
// True for a folder; a trailing "/" is ignored.
bool FolderExists(const std::string& path);
// Appends "/" unless the path ends in one; "" becomes "/".
void IncludeBackslash(std::string& path);

// Removes characters of set: mode 0 at the start, 1 at the end, 2 at both ends,
// 3 everywhere, any other mode only between the first and last character not in set.
std::string StripChars(std::string_view text, std::string_view set, int mode);
// Strips blanks and middle dots (183) at both ends.
std::string TrimBlanks(std::string_view text);
// 1-based position of the last c in text, 0 when none.
int LastPos(char c, std::string_view text);
std::string ChooseText(bool flag, std::string_view a, std::string_view b);

// value in (normally) width characters with up to decimals decimals, switching to a
// compact scientific form when it does not fit; UndefinedNumber gives hyphens.
// width and decimals are clamped to 0..255, as the result is a short string.
std::string FormatNumber(int width, int decimals, long double value);

} // namespace framework
