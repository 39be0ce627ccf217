/*
 * Records what a simulated device does on its end of a null-modem as device-script steps. Each
 * override first passes the call on to ForwardingPort, then notes a step. A step's trigger is the
 * number of bytes taken from the program since the previous step, and its delay is the time since
 * the last take, rounded down to a value in kDelaysMs. Bytes that are queued together become one
 * Send16 step. MakeInner hands the end over once, and the pump gives every time.
 */
#include "fuzz/seeds/recording_port.h"

#include <algorithm>
#include <stdexcept>

namespace fuzzseeds {

using fuzzing::DeviceStep;

RecordingPort::RecordingPort(std::unique_ptr<devicelink::NullModemEnd> end,
                             framework::MessagePump& pump)
    : end_(std::move(end)), pump_(pump), lastTakeMs_(pump.NowMs()) {}

RecordingPort::~RecordingPort() {
    CloseBeforeDestruction();
}

std::unique_ptr<devicelink::SerialLibrary> RecordingPort::MakeInner() {
    // end_ is moved out on the first call, so a second open throws.
    if (!end_)
        throw std::logic_error("the recorded end opens once");
    return std::move(end_);
}

void RecordingPort::OpenPort() {
    ForwardingPort::OpenPort();
    // After opening, the DTR state is always noted; RTS is noted only when it is on.
    Note(DeviceStep::Dtr).on = DTR();
    if (RTS())
        Note(DeviceStep::Rts).on = true;
}

void RecordingPort::ApplySettings() {
    ForwardingPort::ApplySettings();
    const auto& bauds = fuzzing::kBauds;
    // The baud rate must be one of kBauds; the step stores its index, so the third entry gives
    // operand 2.
    const auto at = std::find(bauds.begin(), bauds.end(), Baud());
    if (at == bauds.end())
        throw std::logic_error("a baud rate the device script cannot say");
    Note(DeviceStep::Baud).operand = static_cast<uint8_t>(at - bauds.begin());
}

void RecordingPort::WriteDTR(bool on) {
    ForwardingPort::WriteDTR(on);
    Note(DeviceStep::Dtr).on = on;
}

void RecordingPort::WriteRTS(bool on) {
    ForwardingPort::WriteRTS(on);
    // Following the program's RTS is the script's mirroring; only the
    // device's own changes are steps.
    if (on != CTS())
        Note(DeviceStep::Rts).on = on;
}

void RecordingPort::TakeBytes(uint8_t* data, size_t n) {
    ForwardingPort::TakeBytes(data, n);
    // taken_ counts every byte taken, and delays are measured from lastTakeMs_.
    taken_ += n;
    lastTakeMs_ = pump_.NowMs();
}

void RecordingPort::QueueBytes(const uint8_t* data, size_t n) {
    ForwardingPort::QueueBytes(data, n);
    // Bytes queued with nothing taken in between go out as one step.
    for (size_t i = 0; i < n; ++i) {
        // A byte joins the last step only if that step is a Send16 under 0xFFFF bytes, nothing was
        // taken since it and the queueing happens in the same millisecond; so "AB" then "C" in one
        // millisecond give one step "ABC".
        const bool extend =
            !steps_.empty() && takenAtLastStep_ == taken_ && lastQueueMs_ == pump_.NowMs() &&
            steps_.back().kind == DeviceStep::Send16 && steps_.back().bytes.size() < 0xFFFF;
        DeviceStep& step = extend ? steps_.back() : Note(DeviceStep::Send16);
        step.bytes.push_back(data[i]);
    }
    lastQueueMs_ = pump_.NowMs();
}

DeviceStep& RecordingPort::Note(DeviceStep::Kind kind) {
    DeviceStep step;
    step.kind = kind;
    // The trigger counts the bytes taken since the previous step, and the count then restarts from
    // here.
    step.trigger = taken_ - takenAtLastStep_;
    takenAtLastStep_ = taken_;
    // The longest delay the script can say that is not longer than the device's.
    const uint64_t elapsed = pump_.NowMs() - lastTakeMs_;
    // The loop stops at the first entry longer than elapsed; for entries of 0, 10 and 50 ms, an
    // elapsed 30 ms gives delayCode 1.
    while (step.delayCode + 1 < fuzzing::kDelaysMs.size() &&
           fuzzing::kDelaysMs[step.delayCode + 1] <= elapsed)
        ++step.delayCode;
    steps_.push_back(std::move(step));
    // The reference points into steps_ and is valid only until the next step is pushed.
    return steps_.back();
}

} // namespace fuzzseeds
