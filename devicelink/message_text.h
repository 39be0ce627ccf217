#pragma once

#include <string>
#include <string_view>

namespace devicelink {

// Pieces of the device link's messages, which are Windows-1252 text.

// A device path, an address or another name of this system (UTF-8), with
// its control characters shown escaped.
std::string ShownName(std::string_view utf8);

// The system's text for an errno value.
std::string SystemErrorText(int error);

} // namespace devicelink
