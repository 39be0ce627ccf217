/*
 * Turns transfer progress into a rate, an estimate of seconds left and display strings for both.
 * Rates above 1024 B/s are scaled to kB/s or MB/s with one decimal and the caller's separator.
 */
#include "install/transfer_rate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace install {

double BytesPerSecond(int64_t bytesSent, uint64_t elapsedMs) {
    // Zero elapsed time yields 0 instead of dividing by zero.
    return elapsedMs == 0 ? 0.0 : static_cast<double>(bytesSent) * 1000.0 / elapsedMs;
}

std::optional<double> SecondsLeft(int64_t remainingBytes, double bytesPerSecond) {
    // No rate or nothing left gives no estimate rather than an infinite or negative one.
    if (bytesPerSecond <= 0 || remainingBytes <= 0)
        return std::nullopt;
    return remainingBytes / bytesPerSecond;
}

std::string FormatRate(double bytesPerSecond, char decimalSeparator) {
    // Tenths counted as integers: the C library would use the process's locale.
    const auto withOneDecimal = [decimalSeparator](double value, const char* unit) {
        // Example: 1536 B/s is 1.5 kB, 15 tenths, so with ',' the result is "1,5 kB/s".
        const long tenths = std::lround(value * 10);
        return std::to_string(tenths / 10) + decimalSeparator + std::to_string(tenths % 10) + unit;
    };
    if (bytesPerSecond >= 1024.0 * 1024.0)
        return withOneDecimal(bytesPerSecond / (1024.0 * 1024.0), " MB/s");
    if (bytesPerSecond >= 1024.0)
        return withOneDecimal(bytesPerSecond / 1024.0, " kB/s");
    // Below 1 kB/s the rate is shown as whole bytes, and a negative rate shows as 0.
    return std::to_string(std::lround(std::max(0.0, bytesPerSecond))) + " B/s";
}

std::string FormatDuration(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    // Example: 3725 s gives "1:02:05" and 125 s gives "2:05"; the leading field is not padded.
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace install
