/*
 * Performs the protocol handshake on a TKelvorComPort. HandshakeExchange sends a 64-byte record
 * holding little-endian identifier, version and size words as one block, then reads the device's
 * record back. It confirms with an "OK" block only when both blocks succeeded and the identifiers
 * match. AwaitConfirmation is the receiving half: it reads the device's two-byte answer block.
 */
#include "devicelink/vek_handshake.h"

namespace devicelink {
namespace {
using framework::Pump;

// The size word the program offers.
constexpr uint16_t kOfferedSize = 4090;

struct HandshakeRecord {
    uint8_t bytes[kHandshakeRecordSize] = {};

    // Little-endian: bytes 0x34 at offset and 0x12 after it give 0x1234.
    uint16_t Word(int offset) const {
        return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }
    void SetWord(int offset, uint16_t value) {
        bytes[offset] = static_cast<uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    }
};

constexpr int kIdentOffset = 0;
constexpr int kVersionOffset = 2;
constexpr int kSizeOffset = 4;
} // namespace

int HandshakeExchange(TKelvorComPort& Port, uint16_t& Ident, uint16_t& Version) {
    HandshakeRecord request;
    HandshakeRecord reply;
    request.SetWord(kIdentOffset, Ident);
    request.SetWord(kVersionOffset, Version);
    request.SetWord(kSizeOffset, kOfferedSize);

    Pump().PauseTicks(1);
    int result = Port.SendBlock(request.bytes, kHandshakeRecordSize);
    if (result == kBlockOk) {
        // The device turns the line around between its receive and its send.
        Pump().PauseTicks(5);
        uint16_t length = kHandshakeRecordSize;
        result = Port.ReceiveBlock(reply.bytes, length);
        // A reply whose identifier differs from the offered one counts as a refusal, even though
        // the block itself arrived.
        if (result == kBlockOk && reply.Word(kIdentOffset) != request.Word(kIdentOffset))
            result = kHandshakeRefused;
    }
    // The reply words are copied back even on failure; reply bytes that were never filled stay
    // zero.
    Ident = reply.Word(kIdentOffset);
    Version = reply.Word(kVersionOffset);
    if (result != kBlockOk)
        return result; // the device gets no confirmation

    Pump().PauseTicks(5);
    Pump().PauseTicks(1);
    const uint8_t ok[2] = {'O', 'K'};
    return Port.SendBlock(ok, 2);
}

int AwaitConfirmation(TKelvorComPort& Port) {
    Pump().PauseTicks(1);
    uint8_t answer[2] = {};
    uint16_t length = sizeof answer;
    const int result = Port.ReceiveBlock(answer, length);
    if (result != kBlockOk)
        return result;
    // Only an exact "NO" refuses; any other two bytes count as confirmation.
    return answer[0] == 'N' && answer[1] == 'O' ? kHandshakeRefused : kBlockOk;
}

} // namespace devicelink
