#pragma once

#include "devicelink/rfc2217_protocol.h"
#include "devicelink/serial_library.h"
#include "devicelink/tcp_connection.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace devicelink {

// A serial port behind a terminal server or ser2net, reached as
// rfc2217://host:port. One thread moves bytes between the connection and the
// 4096-byte buffers; settings, DTR and RTS travel as com-port commands in
// order with the data, DSR/CTS and line errors come from the server's
// notifications.
class Rfc2217Port : public SerialLibrary {
public:
    static constexpr int kConnectTimeoutMs = 5000;

    explicit Rfc2217Port(std::string url);
    ~Rfc2217Port() override;

    const std::string& Url() const { return url_; }

    // The host:port of an rfc2217:// address, if it is one.
    static std::optional<HostPort> AddressOf(std::string_view url);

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
    enum WireKind : uint8_t { kCommand, kDataFirstHalf, kDataByte };
    struct WireByte {
        uint8_t value;
        WireKind kind;
    };
    struct Settings {
        int32_t baud = 0;
        uint16_t dataBits = 0;
        ParityKind parity = pNone;
        uint16_t stopBits = 0;
        bool sent = false;
    };

    std::string DisplayName() const;
    void Negotiate(int64_t deadline);
    void ThrowOpenFailure(const std::string& reason);
    void SendCommandLocked(const rfc2217::Bytes& command);
    void SendCommand(const rfc2217::Bytes& command);
    void SendSettingsLocked();
    uint8_t ProcessLocked(std::span<const uint8_t> received);
    void IoLoop();
    bool ReadFromSocket();
    void WriteToSocket();
    void MarkBroken(const std::string& reason);
    void KickIoThread();
    void ThrowIfBroken();

    const std::string url_;
    int fd_ = -1;
    int wakeFd_ = -1;

    std::mutex mutex_;
    rfc2217::ClientProtocol protocol_;
    Settings sentSettings_;
    std::deque<uint8_t> in_;
    std::deque<WireByte> wire_;
    size_t userPending_ = 0;
    bool lastSentFirstHalf_ = false;
    bool stopping_ = false;
    bool broken_ = false;
    std::string brokenMessage_;
    std::thread io_;
};

} // namespace devicelink
