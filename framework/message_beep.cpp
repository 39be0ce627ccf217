/*
 * Routes message beeps to one process-wide beeper pointer, which InstallBeeper sets and
 * ScopedBeeper swaps in and restores; nothing here deletes a beeper.
 */
#include "framework/message_beep.h"

namespace framework {
namespace {
Beeper* installedBeeper = nullptr;
}

void MessageBeep(unsigned type) {
    if (installedBeeper)
        installedBeeper->Beep(type);
}

void InstallBeeper(Beeper* beeper) {
    installedBeeper = beeper;
}

ScopedBeeper::ScopedBeeper(Beeper& beeper) : previous_(installedBeeper) {
    installedBeeper = &beeper;
}

ScopedBeeper::~ScopedBeeper() {
    installedBeeper = previous_;
}

} // namespace framework
