/*
 * Converts between calendar moments, the texts "dd.mm.yyyy" and "hh:nn:ss", system time values and
 * the packed DOS date-time word. Clock and file times go through localtime_r into a DateTime. The
 * parsers split text with Numbers and then check each field's range; ParseDateTime reuses
 * ParseDate and ParseTime on either side of the first blank. A two-digit-year window, held in a
 * file-level variable that SetTwoDigitYearWindow sets, changes how ParseDate reads a short year
 * relative to LocalNow.
 */
#include "framework/date_time.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace framework {
namespace {

// std::tm counts years from 1900 and months from 0; both are shifted to the calendar values
// DateTime holds.
DateTime FromTimeT(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string TwoDigits(int value) {
    char text[16];
    // "%02d" pads to two digits but keeps longer values whole, so 123 gives "123"; 16 bytes hold
    // any int.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Splits at the separator into numbers of 1..maxDigits digits; nothing on any other character.
std::optional<std::vector<int>> Numbers(const std::string& text, char separator, size_t maxDigits) {
    std::vector<int> numbers;
    size_t start = 0;
    while (true) {
        // With no further separator the last field runs to the end of the text, so "1.2.2024"
        // yields 1, 2, 2024, while "1..2" fails on its empty middle field.
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        const size_t length = end - start;
        if (length == 0 || length > maxDigits)
            return std::nullopt;
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
        // The ptr check makes a field such as "1a" fail instead of reading it as 1.
        if (ec != std::errc() || ptr != text.data() + end)
            return std::nullopt;
        numbers.push_back(value);
        if (end == text.size())
            return numbers;
        start = end + 1;
    }
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Month must be 1..12 to index the table; ParseDate checks it first and relies on || stopping
    // before this call.
    return month == 2 && leap ? 29 : days[month - 1];
}

// 0 keeps every year as written; only SetTwoDigitYearWindow changes it.
int twoDigitYearWindow = 0;

// Example: in 2024 with window 49, first is 1975; year 24 is placed at 1924, which is below 1975,
// so it becomes 2024; year 80 is placed at 1980 and stays. Short years therefore cover 1975..2074.
int WindowedYear(int year) {
    const int first = LocalNow().Year - twoDigitYearWindow;
    const int placed = first - first % 100 + year;
    return placed < first ? placed + 100 : placed;
}

} // namespace

void SetTwoDigitYearWindow(int window) {
    twoDigitYearWindow = window;
}

DateTime LocalNow() {
    return FromTimeT(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

std::optional<DateTime> FileModified(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return FromTimeT(info.st_mtime);
}

std::string DateText(const DateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", moment.Day, moment.Month, moment.Year);
    return text;
}

std::string TimeText(const DateTime& moment) {
    return TwoDigits(moment.Hour) + ":" + TwoDigits(moment.Minute) + ":" + TwoDigits(moment.Second);
}

std::string DateTimeText(const DateTime& moment) {
    return DateText(moment) + " " + TimeText(moment);
}

std::optional<DateTime> ParseDate(const std::string& text) {
    auto numbers = Numbers(text, '.', 4);
    if (!numbers || numbers->size() != 3)
        return std::nullopt;
    DateTime moment;
    moment.Day = (*numbers)[0];
    moment.Month = (*numbers)[1];
    moment.Year = (*numbers)[2];
    // The distance from the last dot to the end is one more than the year's digit count, so
    // "1.2.24" gives 6 - 3 = 3 and is windowed, while "1.2.2024" gives 5 and is not. The three
    // numbers found guarantee that a dot exists.
    if (twoDigitYearWindow > 0 && text.size() - text.rfind('.') <= 3)
        moment.Year = WindowedYear(moment.Year);
    moment.Hour = moment.Minute = moment.Second = 0;
    if (moment.Year < 1 || moment.Month < 1 || moment.Month > 12 || moment.Day < 1 ||
        moment.Day > DaysInMonth(moment.Year, moment.Month))
        return std::nullopt;
    return moment;
}

std::optional<DateTime> ParseTime(const std::string& text) {
    auto numbers = Numbers(text, ':', 2);
    // Accepts "hh:nn" or "hh:nn:ss"; fields have at most two digits.
    if (!numbers || numbers->size() < 2 || numbers->size() > 3)
        return std::nullopt;
    DateTime moment;
    moment.Hour = (*numbers)[0];
    moment.Minute = (*numbers)[1];
    moment.Second = numbers->size() == 3 ? (*numbers)[2] : 0;
    if (moment.Hour > 23 || moment.Minute > 59 || moment.Second > 59)
        return std::nullopt;
    return moment;
}

std::optional<DateTime> ParseDateTime(const std::string& text) {
    // Only the first blank splits. Without one, substr takes the whole text as a date and the time
    // stays midnight.
    const size_t blank = text.find(' ');
    auto date = ParseDate(text.substr(0, blank));
    if (!date || blank == std::string::npos)
        return date;
    auto time = ParseTime(text.substr(blank + 1));
    if (!time)
        return std::nullopt;
    date->Hour = time->Hour;
    date->Minute = time->Minute;
    date->Second = time->Second;
    return date;
}

std::optional<uint32_t> PackDosDateTime(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return std::nullopt;
    const int year = local.tm_year + 1900;
    // The year field has 7 bits, so 1980 + 127 = 2107 is the last year it can hold.
    if (year < 1980 || year > 2107)
        return std::nullopt;
    // Example: 15 March 2024 packs to (44 << 9) | (3 << 5) | 15. Seconds are halved, giving
    // two-second steps: 59 is stored as 29.
    const uint32_t date =
        static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) would spill into the minutes.
    const uint32_t time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                (std::min(local.tm_sec, 59) / 2));
    return (date << 16) | time;
}

DateTime UnpackDosDateTime(uint32_t packed) {
    // Nothing is validated here; the seconds always come back even, so a stored 29 reads as 58.
    const uint32_t date = packed >> 16;
    const uint32_t time = packed & 0xFFFF;
    return {static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
            static_cast<int>(date & 31),          static_cast<int>(time >> 11),
            static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

uint32_t PackDosDateTimeOrNow(std::time_t moment) {
    if (const auto packed = PackDosDateTime(moment))
        return *packed;
    // A moment outside 1980..2107 is replaced by the current time.
    return PackDosDateTime(std::time(nullptr)).value_or(0);
}

} // namespace framework
