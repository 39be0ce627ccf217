/*
 * Implements the pump's non-virtual helpers and the process-wide current pump. A quit is a flag
 * followed by Wake(), so every waiter checks its condition again and RunModal and PauseTicks end
 * early. Pump() raises when no pump is installed, and ScopedPump instances nest.
 */
#include "framework/message_pump.h"

#include "framework/clock.h"
#include "framework/exception.h"

namespace framework {
namespace {
MessagePump* installedPump = nullptr;
}

uint32_t MessagePump::TickOfNow() {
    return TickOf(NowMs());
}

void MessagePump::PostQuit() {
    quitPending_ = true;
    Wake();
}

void MessagePump::PauseTicks(uint32_t n) {
    // The deadline is the start of the tick after start + n, so a full n ticks have passed.
    const uint64_t start = Ticks();
    // More than n ticks have passed once tick start + n + 1 begins.
    WaitUntil([this] { return quitPending_.load(); }, MsOfTick(start + n + 1), true);
}

bool MessagePump::RunModal(const std::function<bool()>& done) {
    WaitUntil([&] { return done() || quitPending_.load(); }, kForever, true);
    // done() is asked again, so an end caused by a quit, or a wait that gave up, returns false.
    return done();
}

MessagePump& Pump() {
    if (!installedPump)
        throw Exception("Keine Nachrichtenschleife installiert.");
    return *installedPump;
}

void InstallPump(MessagePump* pump) {
    installedPump = pump;
}

// Scopes must end in reverse order of creation, or a dead pump is restored.
ScopedPump::ScopedPump(MessagePump& pump) : previous_(installedPump) {
    installedPump = &pump;
}

ScopedPump::~ScopedPump() {
    installedPump = previous_;
}

} // namespace framework
