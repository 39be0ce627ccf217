#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace framework {

// A calendar moment to the second, in local time.
struct DateTime {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0;

    bool operator==(const DateTime&) const = default;
};

DateTime LocalNow();
// The file's last modification in local time; nothing when it cannot be read.
std::optional<DateTime> FileModified(const std::filesystem::path& file);

// Short date "dd.mm.yyyy" and long time "hh:nn:ss".
std::string DateText(const DateTime& moment);
std::string TimeText(const DateTime& moment);
// Date, a blank and time.
std::string DateTimeText(const DateTime& moment);

// A moment as a DOS directory entry packs it, in local time: date in the high
// word (year-1980, month, day), time in the low word (hour, minute, second/2).
// Nothing for a moment outside the years 1980..2107 the format can hold.
std::optional<uint32_t> PackDosDateTime(std::time_t moment);
DateTime UnpackDosDateTime(uint32_t packed);

// Reverse of the texts above; day and month may have one digit, the seconds may
// be left out. Nothing for anything else or an impossible date or time. A year
// of one or two digits is placed by the two-digit-year window.
std::optional<DateTime> ParseDate(const std::string& text);
std::optional<DateTime> ParseTime(const std::string& text);
std::optional<DateTime> ParseDateTime(const std::string& text);

// The one rule for a file's time on the wire and in the window: the moment
// packed, or the current time when the moment cannot be packed (as for a
// time that cannot be read); 0 only when the clock itself lies outside.
uint32_t PackDosDateTimeOrNow(std::time_t moment);

// Places a year written with one or two digits in the hundred years from
// window years before the current year on (49: from 49 years before to 50
// years after). 0, the start value, reads every year as written.
void SetTwoDigitYearWindow(int window);

} // namespace framework
