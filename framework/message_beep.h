#pragma once

namespace framework {

// Types of the system's message beep.
constexpr unsigned kBeepError = 16;       // the hand (stop) sound
constexpr unsigned kBeepInformation = 64; // the asterisk sound

// What sounds a beep; the windows install theirs, tests one that records.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep(unsigned type) = 0;
};

// Sounds the beep through the installed beeper; without one nothing sounds.
void MessageBeep(unsigned type);
void InstallBeeper(Beeper* beeper);

// Installs a beeper for the lifetime of the scope and restores the previous one.
class ScopedBeeper {
public:
    explicit ScopedBeeper(Beeper& beeper);
    ~ScopedBeeper();
    ScopedBeeper(const ScopedBeeper&) = delete;
    ScopedBeeper& operator=(const ScopedBeeper&) = delete;

private:
    Beeper* previous_;
};

} // namespace framework
