#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace install {

// A moment as the DOS directory entry packs it: date in the high word
// (year-1980, month, day), time in the low word (hour, minute, second/2), local time.
// Moments before 1980 or after 2107 are clamped to the range DOS can express.
uint32_t PackDosTime(std::time_t moment);

struct DosDateTime {
    int year, month, day, hour, minute, second;
};
DosDateTime UnpackDosTime(uint32_t packed);

// "dd.mm.yyyy, hh:nn:ss"
std::string FormatDosTime(uint32_t packed);

} // namespace install
