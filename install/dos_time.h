#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace install {

// The packed DOS date and time of a moment (local time), as the folder search
// reports it; a moment the format cannot hold becomes the current time, as on
// the wire (framework::PackDosDateTimeOrNow).
uint32_t PackDosTime(std::time_t moment);

// "dd.mm.yyyy, hh:nn:ss"
std::string FormatDosTime(uint32_t packed);

} // namespace install
