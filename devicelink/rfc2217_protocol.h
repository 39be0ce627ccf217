#pragma once

#include "devicelink/serial_library.h"
#include "devicelink/telnet_codec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace devicelink::rfc2217 {

using telnet::Bytes;

// COM-PORT-OPTION commands, client to server; the server answers with the same + 100.
enum Command : uint8_t {
    Signature = 0,
    SetBaudrate = 1,
    SetDatasize = 2,
    SetParity = 3,
    SetStopsize = 4,
    SetControl = 5,
    NotifyLinestate = 6,
    NotifyModemstate = 7,
    FlowcontrolSuspend = 8,
    FlowcontrolResume = 9,
    SetLinestateMask = 10,
    SetModemstateMask = 11,
    PurgeData = 12,
};
constexpr uint8_t kServerOffset = 100;

// SET-CONTROL values.
constexpr uint8_t kDtrOn = 8, kDtrOff = 9, kRtsOn = 11, kRtsOff = 12;

// Modem state: the lines and their change bits.
constexpr uint8_t kModemCts = 0x10, kModemDsr = 0x20, kModemCtsDelta = 0x01, kModemDsrDelta = 0x02;
// Line state: the errors reported.
constexpr uint8_t kLineOverrun = 0x02, kLineParity = 0x04, kLineFraming = 0x08, kLineBreak = 0x10;

// PURGE-DATA values: what came from the line / what goes to it.
constexpr uint8_t kPurgeReceive = 1, kPurgeTransmit = 2;

// One com-port command with its value, as a Telnet subnegotiation.
Bytes ComPortCommand(uint8_t command, std::span<const uint8_t> value);
Bytes BaudCommand(uint8_t command, uint32_t baud); // 4 bytes, network order
Bytes ByteCommand(uint8_t command, uint8_t value);

uint8_t ParityValue(ParityKind parity);
std::optional<ParityKind> ParityOf(uint8_t value);

// The error a line state reports, the worst first.
LineError LineErrorOf(uint8_t lineState);

// The client's side of a connection: negotiation, the server's notifications,
// the data stream. Pure bytes in, bytes out; the port adapter does the I/O.
class ClientProtocol {
public:
    ClientProtocol();

    // What the client announces when the connection opens.
    Bytes Start();

    // Takes received bytes: appends data and the bytes to send back. Returns
    // false on a malformed stream (the connection is then unusable).
    bool Receive(std::span<const uint8_t> in, Bytes& data, Bytes& reply);

    // The server agreed to the com-port option / refused it.
    bool ComPortAgreed() const { return options_.LocalEnabled(telnet::OptComPort); }
    bool ComPortRefused() const {
        return !ComPortAgreed() && !options_.LocalPending(telnet::OptComPort);
    }

    // DSR and CTS as last reported; low until the server tells.
    bool ModemStateKnown() const { return modemKnown_; }
    bool Dsr() const { return reportedLines_ & kModemDsr; }
    bool Cts() const { return reportedLines_ & kModemCts; }
    // Lines (kDsrChanged/kCtsChanged) that changed since the last call.
    uint8_t TakeModemChanges() { return std::exchange(modemChanges_, 0); }
    // Line-state error bits reported since the last call.
    uint8_t TakeLineState() { return std::exchange(lineState_, 0); }

private:
    bool Handle(const telnet::SubnegotiationEvent& sub);
    void ModemState(uint8_t state);

    telnet::Decoder decoder_;
    telnet::Options options_;
    bool modemKnown_ = false;
    uint8_t reportedLines_ = 0;
    uint8_t modemChanges_ = 0;
    uint8_t lineState_ = 0;
};

// A com-port command received by the server; dataOffset tells how many data
// bytes of the same Receive came before it.
struct Request {
    uint8_t command;
    Bytes value;
    size_t dataOffset = 0;
};

// The server's side: negotiation and the client's com-port commands.
class ServerProtocol {
public:
    ServerProtocol();

    Bytes Start();
    bool Receive(std::span<const uint8_t> in, Bytes& data, Bytes& reply,
                 std::vector<Request>& requests);
    bool ComPortAgreed() const { return options_.RemoteEnabled(telnet::OptComPort); }

private:
    telnet::Decoder decoder_;
    telnet::Options options_;
};

} // namespace devicelink::rfc2217
