#pragma once

#include <cstdint>
#include <initializer_list>

namespace framework {

enum class tWhatSave { Size, Location, State };

// A set of tWhatSave.
class stWhatSave {
public:
    constexpr stWhatSave(std::initializer_list<tWhatSave> parts) {
        for (const tWhatSave part : parts)
            Include(part);
    }
    constexpr bool Contains(tWhatSave part) const { return (bits_ & Bit(part)) != 0; }
    constexpr void Include(tWhatSave part) { bits_ = static_cast<uint8_t>(bits_ | Bit(part)); }
    constexpr void Exclude(tWhatSave part) { bits_ = static_cast<uint8_t>(bits_ & ~Bit(part)); }
    constexpr bool operator==(const stWhatSave&) const = default;

private:
    static constexpr uint8_t Bit(tWhatSave part) {
        return static_cast<uint8_t>(1u << static_cast<int>(part));
    }
    uint8_t bits_ = 0;
};

// Declares which parts of a form's state belong to its stored state. Only a
// declaration: nothing is saved or restored on its account.
class TFormIni {
public:
    bool LocalDir = true; // the state belongs to the program folder's settings
    stWhatSave WhatToSave{tWhatSave::Size, tWhatSave::Location, tWhatSave::State};
};

} // namespace framework
