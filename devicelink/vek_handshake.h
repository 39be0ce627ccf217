#pragma once

#include "devicelink/vek_port.h"

#include <cstdint>

namespace devicelink {

// The device refused the handshake: another protocol identifier, or "NO".
constexpr int kHandshakeRefused = 20;

// Size of the handshake record both sides send.
constexpr uint16_t kHandshakeRecordSize = 64;

// Offers protocol Ident and Version to the device and confirms its answer
// with "OK". On return Ident and Version hold the device's values (0 when
// no reply came). Returns 0 or a block status code, or kHandshakeRefused.
int HandshakeExchange(TKelvorComPort& Port, uint16_t& Ident, uint16_t& Version);

// Receives the device's two-letter confirmation: 0 unless it says "NO"
// (kHandshakeRefused) or the block fails (its code).
int AwaitConfirmation(TKelvorComPort& Port);

} // namespace devicelink
