#pragma once

#include <string_view>

namespace localization {

// Equality of two Windows-1252 texts without regard to case (accented
// letters included: "ä" equals "Ä", "š" equals "Š").
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace localization
