#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace install {

// The packed DOS date and time of a moment (local time), as the folder search
// reports it; moments before 1980 or after 2107 are clamped to that range.
uint32_t PackDosTime(std::time_t moment);

// "dd.mm.yyyy, hh:nn:ss"
std::string FormatDosTime(uint32_t packed);

} // namespace install
