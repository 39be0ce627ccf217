#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace install {

// The rate and the time left of a transfer, as the progress displays show them.

// Data bytes per second over the elapsed time; 0 before any time has passed.
double BytesPerSecond(int64_t bytesSent, uint64_t elapsedMs);
// Seconds the remaining bytes need at the rate; none without a rate or without
// anything remaining.
std::optional<double> SecondsLeft(int64_t remainingBytes, double bytesPerSecond);

// "512 B/s", "11.2 kB/s", "3.0 MB/s" (1 kB = 1024 bytes), with the decimal separator given.
std::string FormatRate(double bytesPerSecond, char decimalSeparator = '.');
// "0:12", "12:05", "1:02:05"; negative durations are 0.
std::string FormatDuration(double seconds);

} // namespace install
