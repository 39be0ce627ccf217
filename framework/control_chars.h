#pragma once

#include <string>
#include <string_view>

namespace framework {

// Text that comes from files (file names, INSTALL.MEN, settings values) may
// hold control characters; shown raw they rewrite a terminal or vanish in a
// window. These show each such character as \xNN (two lower-case hex digits).

// Windows-1252 text: bytes below 0x20, 0x7F, and the five bytes Windows-1252
// leaves undefined (81, 8D, 8F, 90, 9D), which read as C1 controls.
std::string EscapeControls(std::string_view win1252);
bool HasControls(std::string_view win1252);

// UTF-8 text: C0 controls, DEL, C1 controls (U+0080..U+009F, shown by their
// code point) and bytes that are not part of a well-formed sequence.
std::string EscapeControlsUtf8(std::string_view utf8);
bool HasControlsUtf8(std::string_view utf8);

} // namespace framework
