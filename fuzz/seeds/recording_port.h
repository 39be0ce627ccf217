#pragma once

#include "devicelink/forwarding_port.h"
#include "devicelink/virtual_null_modem.h"
#include "framework/message_pump.h"
#include "fuzz/device_script.h"

#include <memory>
#include <vector>

namespace fuzzseeds {

// The device's end of the null-modem as a simulated device uses it: every
// change the device makes to the line becomes a step of a device script,
// triggered by the bytes it had taken from the program by then and delayed
// as far as the script can say. The script
// is played with the device's RTS following the program's.
class RecordingPort : public devicelink::ForwardingPort {
public:
    RecordingPort(std::unique_ptr<devicelink::NullModemEnd> end, framework::MessagePump& pump);
    ~RecordingPort() override;

    const std::vector<fuzzing::DeviceStep>& Steps() const { return steps_; }

protected:
    std::unique_ptr<devicelink::SerialLibrary> MakeInner() override;
    void OpenPort() override;
    void ApplySettings() override;
    void WriteDTR(bool on) override;
    void WriteRTS(bool on) override;
    void TakeBytes(uint8_t* data, size_t n) override;
    void QueueBytes(const uint8_t* data, size_t n) override;

private:
    fuzzing::DeviceStep& Note(fuzzing::DeviceStep::Kind kind);

    std::unique_ptr<devicelink::NullModemEnd> end_;
    framework::MessagePump& pump_;
    std::vector<fuzzing::DeviceStep> steps_;
    size_t taken_ = 0;
    size_t takenAtLastStep_ = 0;
    uint64_t lastTakeMs_ = 0;
    uint64_t lastQueueMs_ = 0;
};

} // namespace fuzzseeds
