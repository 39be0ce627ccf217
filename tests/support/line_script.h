#pragma once

#include "devicelink/serial_library.h"
#include "framework/virtual_pump.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Length word and data of a block as it goes over the line.
inline Bytes Frame(const Bytes& data) {
    Bytes bytes(data.size() + 2);
    bytes[0] = static_cast<uint8_t>(data.size() & 0xFF);
    bytes[1] = static_cast<uint8_t>(data.size() >> 8);
    std::copy(data.begin(), data.end(), bytes.begin() + 2);
    return bytes;
}

inline Bytes Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The receiver's checksum of a block: its length plus the sum of its bytes.
inline Bytes Checksum(const Bytes& data) {
    uint32_t sum = static_cast<uint32_t>(data.size());
    for (uint8_t byte : data)
        sum += byte;
    return Le32(sum);
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A device played by hand on the far end of a cable, as a peer of the
// virtual pump: it records every byte the program sends, answers with
// scripted bytes once the program has sent a given number of bytes, and
// (when MirrorRts is on) follows every change of the program's RTS with its
// own RTS, the program's CTS.
class LineScript : public framework::SimulatedPeer {
public:
    LineScript(framework::VirtualPump& pump, devicelink::SerialLibrary& device)
        : pump_(pump), device_(device) {
        pump_.AddPeer(*this);
    }
    ~LineScript() override { pump_.RemovePeer(*this); }
    LineScript(const LineScript&) = delete;
    LineScript& operator=(const LineScript&) = delete;

    // Sends bytes delayMs after the program has sent afterBytes bytes in all.
    void Answer(size_t afterBytes, Bytes bytes, uint64_t delayMs = 0) {
        After(
            afterBytes,
            [this, bytes] { outbox_.insert(outbox_.end(), bytes.begin(), bytes.end()); }, delayMs);
    }
    // Runs an action delayMs after the program has sent afterBytes bytes in all.
    void After(size_t afterBytes, std::function<void()> action, uint64_t delayMs = 0) {
        steps_.push_back({afterBytes, delayMs, std::move(action), std::nullopt, false});
    }

    bool Step(uint64_t nowMs) override {
        bool changed = TakeReceived();
        if (MirrorRts && device_.CTS() != seenRts_) {
            seenRts_ = device_.CTS();
            device_.SetRTS(seenRts_);
            changed = true;
        }
        // By index: an action may add steps.
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (steps_[i].done || Received.size() < steps_[i].afterBytes)
                continue;
            if (!steps_[i].dueMs)
                steps_[i].dueMs = nowMs + steps_[i].delayMs;
            if (*steps_[i].dueMs <= nowMs) {
                steps_[i].done = true;
                auto action = steps_[i].action;
                action();
                changed = true;
            }
        }
        return SendOutbox() || changed;
    }

    std::optional<uint64_t> NextDueMs() const override {
        std::optional<uint64_t> next;
        for (const ScriptStep& step : steps_)
            if (!step.done && step.dueMs)
                next = next ? std::min(*next, *step.dueMs) : *step.dueMs;
        return next;
    }

    bool MirrorRts = false;
    Bytes Received;

private:
    struct ScriptStep {
        size_t afterBytes;
        uint64_t delayMs;
        std::function<void()> action;
        std::optional<uint64_t> dueMs;
        bool done;
    };

    bool TakeReceived() {
        const size_t count = device_.InCount();
        if (count == 0)
            return false;
        const size_t old = Received.size();
        Received.resize(old + count);
        device_.Take(Received.data() + old, count);
        return true;
    }

    // Queues as much of the answers as the output buffer takes.
    bool SendOutbox() {
        const size_t count = std::min(outbox_.size(), device_.OutFree());
        if (count == 0)
            return false;
        device_.Queue(outbox_.data(), count);
        outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<ptrdiff_t>(count));
        return true;
    }

    framework::VirtualPump& pump_;
    devicelink::SerialLibrary& device_;
    bool seenRts_ = false;
    std::vector<ScriptStep> steps_;
    Bytes outbox_;
};

} // namespace testsupport
