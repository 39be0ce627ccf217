/*
 * Packs a time_t into DOS date and time, and formats a packed value as date, then time.
 */
#include "install/dos_time.h"

#include "framework/date_time.h"

namespace install {

uint32_t PackDosTime(std::time_t moment) {
    return framework::PackDosDateTimeOrNow(moment);
}

std::string FormatDosTime(uint32_t packed) {
    const framework::DateTime moment = framework::UnpackDosDateTime(packed);
    return framework::DateText(moment) + ", " + framework::TimeText(moment);
}

} // namespace install
