#pragma once

#include "devicelink/serial_library.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// What a device does on its end of the line, written as bytes: the input of
// block_receiver_fuzz, and the form its recorded seeds are stored in.
//
// Four header bytes say what the program does and how the line is set up:
//   [0] bits 0-1 the program (Program below); bit 2 RTS/CTS around every
//       block (blocks and packets); bit 3 the device follows the program's
//       RTS with its own; bit 4 bytes take their line time at the baud rate;
//       bit 5 the technician cancels; bit 6 the old protocol (probe and
//       installation); bit 7 questions are answered "Yes" twice
//   [1] the receive buffer's size, an index into kCapacities
//   [2] the time-out in seconds, signed
//   [3] bits 0-3 the baud rate, an index into kBauds; bits 4-7 when the
//       technician cancels, in half seconds
// Then steps to the end. A step is a tag byte, its trigger and operands:
//   tag bits 0-2 the kind; bit 3 on or off (RTS, DTR, unusable); bits 4-6 the
//   delay after the trigger (kDelaysMs); bit 7 a trigger follows: a varint
//   (7 bits a byte, low first) of further bytes the program must have sent.
//   Send8 takes a count byte and that many bytes, Send16 a count of two bytes
//   (low first); LineError and Baud take one byte.
namespace fuzzing {

using Bytes = std::vector<uint8_t>;

enum class Program : uint8_t {
    Blocks,       // TKelvorComPort::ReceiveBlock, block after block
    Packets,      // tTavlixComport::ReceivePacket, packet after packet
    Probe,        // finding and identifying the device
    Installation, // the probe, then the transfer of a small folder
};

inline constexpr std::array<uint16_t, 16> kCapacities = {
    0, 1, 2, 4, 11, 64, 255, 256, 258, 2048, 4000, 4096, 4097, 8192, 32768, 65535};
inline constexpr std::array<int32_t, 16> kBauds = {19200, 115200, 9600,  57600, 50,  300,
                                                   1200,  2400,   4800,  38400, 110, 600,
                                                   14400, 28800,  56000, 128000};
inline constexpr std::array<uint64_t, 8> kDelaysMs = {0, 1, 10, 100, 500, 1000, 5000, 11000};
inline constexpr uint64_t kCancelStepMs = 500;

// The flags of header byte 0, above the program's two bits.
inline constexpr uint8_t kLineHandshake = 4;
inline constexpr uint8_t kMirrorRts = 8;
inline constexpr uint8_t kPacing = 16;
inline constexpr uint8_t kCancel = 32;
inline constexpr uint8_t kOldProtocol = 64;
inline constexpr uint8_t kAnswerYes = 128;

struct ExchangeHeader {
    std::array<uint8_t, 4> bytes{};

    Program program() const { return static_cast<Program>(bytes[0] & 3); }
    bool lineHandshake() const { return bytes[0] & kLineHandshake; }
    bool mirrorRts() const { return bytes[0] & kMirrorRts; }
    bool pacing() const { return bytes[0] & kPacing; }
    bool cancel() const { return bytes[0] & kCancel; }
    bool oldProtocol() const { return bytes[0] & kOldProtocol; }
    bool answerYes() const { return bytes[0] & kAnswerYes; }
    uint16_t capacity() const { return kCapacities[bytes[1] % kCapacities.size()]; }
    int32_t timeOut() const { return static_cast<int8_t>(bytes[2]); }
    int32_t baud() const { return kBauds[bytes[3] & 15]; }
    uint64_t cancelMs() const { return (bytes[3] >> 4) * kCancelStepMs; }
};

struct DeviceStep {
    enum Kind : uint8_t { Send8, Send16, Rts, Dtr, LineError, Baud, Unusable, Send8Too };
    Kind kind = Send8;
    bool on = false;
    uint8_t delayCode = 0; // index into kDelaysMs
    uint64_t trigger = 0;  // further bytes the program must have sent
    uint8_t operand = 0;   // LineError: kind - 1 (mod 5); Baud: index into kBauds
    Bytes bytes;           // Send8, Send16

    devicelink::LineError lineError() const;
    int32_t baud() const { return kBauds[operand & 15]; }
};

struct DeviceScript {
    ExchangeHeader header;
    std::vector<DeviceStep> steps;
};

// Reads as much as there is: a short header reads as zeros, a step cut
// short keeps what it has.
DeviceScript ParseDeviceScript(std::span<const uint8_t> input);
Bytes EncodeDeviceScript(const DeviceScript& script);

} // namespace fuzzing
