#pragma once

#include <cstdint>

namespace framework {

// The device link counts ticks of 55 ms of a monotonic millisecond clock.
constexpr uint64_t kMsPerTick = 55;

constexpr uint32_t TickOf(uint64_t ms) { return static_cast<uint32_t>(ms / kMsPerTick); }

// First millisecond of the given tick.
constexpr uint64_t MsOfTick(uint64_t tick) { return tick * kMsPerTick; }

// A wait period of s seconds lasts floor(s * 1675 / 92) ticks (10 s = 182).
constexpr int64_t PeriodTicks(int64_t seconds) { return seconds * 1675 / 92; }

// Whole seconds elapsed after the given number of ticks.
constexpr int64_t ElapsedSeconds(int64_t ticks) { return (ticks + 9) * 92 / 1675; }

} // namespace framework
