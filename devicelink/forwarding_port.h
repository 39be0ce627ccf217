#pragma once

#include "devicelink/serial_library.h"

#include <memory>

namespace devicelink {

// A port that passes every operation to another port it opens for itself
// (MakeInner), and fires its own triggers when that port's lines change.
class ForwardingPort : public SerialLibrary {
public:
    ~ForwardingPort() override;

    // The port behind this one while open.
    SerialLibrary* Inner() { return inner_.get(); }

protected:
    // Makes the closed port to open; raises EAPDException when there is none.
    virtual std::unique_ptr<SerialLibrary> MakeInner() = 0;
    // Lets go of what MakeInner set up besides the port; the port is closed.
    virtual void InnerClosed() {}

    void OpenPort() override;
    void ClosePort() override;
    void ApplySettings() override;
    void WriteDTR(bool on) override;
    void WriteRTS(bool on) override;
    bool ReadDSR() override;
    bool ReadCTS() override;
    LineError ReadLineError() override;
    size_t ReadInCount() override;
    size_t ReadOutCount() override;
    void TakeBytes(uint8_t* data, size_t n) override;
    void QueueBytes(const uint8_t* data, size_t n) override;
    void DiscardIn() override;
    void DiscardOut() override;

    // Derived destructors call this: the inner port may depend on their members.
    void CloseBeforeDestruction();

private:
    void WatchLines();

    std::unique_ptr<SerialLibrary> inner_;
    uint16_t dsrTrigger_ = 0;
    uint16_t ctsTrigger_ = 0;
};

} // namespace devicelink
