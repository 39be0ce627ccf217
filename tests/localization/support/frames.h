#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

// A file with frame signature A around content (whose last padCount bytes are padding).
std::string FrameA(std::string_view content, std::uint16_t padCount);
// A file with frame signature B around content, followed by the 24 trailer bytes given.
std::string FrameB(std::string_view content, std::string_view trailer24);

} // namespace testsupport
