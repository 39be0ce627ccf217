#include "install/dos_time.h"

#include <algorithm>
#include <cstdio>

namespace install {

uint32_t PackDosTime(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return (1u << 5 | 1u) << 16; // 01.01.1980, 00:00:00
    if (year > 2107)
        return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    const uint32_t date =
        static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    // A leap second (60) would spill into the minutes.
    const int second = std::min(local.tm_sec, 59);
    const uint32_t time =
        static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | second / 2);
    return date << 16 | time;
}

DosDateTime UnpackDosTime(uint32_t packed) {
    const uint32_t date = packed >> 16;
    const uint32_t time = packed & 0xFFFF;
    return {static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
            static_cast<int>(date & 31),          static_cast<int>(time >> 11),
            static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

std::string FormatDosTime(uint32_t packed) {
    const DosDateTime t = UnpackDosTime(packed);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d, %02d:%02d:%02d", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    return text;
}

} // namespace install
