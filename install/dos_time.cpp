#include "install/dos_time.h"

#include "framework/date_time.h"

namespace install {

uint32_t PackDosTime(std::time_t moment) {
    if (const auto packed = framework::PackDosDateTime(moment))
        return *packed;
    std::tm local{};
    localtime_r(&moment, &local);
    if (local.tm_year + 1900 < 1980)
        return (1u << 5 | 1u) << 16; // 01.01.1980, 00:00:00
    return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
}

std::string FormatDosTime(uint32_t packed) {
    const framework::DateTime moment = framework::UnpackDosDateTime(packed);
    return framework::DateText(moment) + ", " + framework::TimeText(moment);
}

} // namespace install
