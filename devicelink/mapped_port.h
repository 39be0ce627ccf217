#pragma once

#include "devicelink/serial_library.h"

#include <memory>

namespace devicelink {

// The port for a COM number: on opening it looks the number up in the port
// table and opens what stands there (a device, an RFC 2217 server, a
// simulated device); every operation then goes to that port.
class MappedPort : public SerialLibrary {
public:
    MappedPort() = default;
    ~MappedPort() override;

    // The port behind the number while open.
    SerialLibrary* Inner() { return inner_.get(); }

protected:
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

private:
    void WatchLines();

    std::unique_ptr<SerialLibrary> inner_;
    uint16_t dsrTrigger_ = 0;
    uint16_t ctsTrigger_ = 0;
};

} // namespace devicelink
