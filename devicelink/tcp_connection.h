#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devicelink {

struct HostPort {
    std::string host;
    uint16_t port = 0;
};

// "host:port" or "[v6-address]:port".
std::optional<HostPort> ParseHostPort(std::string_view text);
std::string FormatHostPort(const HostPort& address);

// Connects within timeoutMs. Returns the socket (non-blocking, no Nagle
// delay), or -1 with a German reason in error.
int ConnectTcp(const HostPort& address, int timeoutMs, std::string& error);

// Listens on the address (port 0 picks a free one). Returns the socket or -1 with error.
int ListenTcp(const HostPort& address, std::string& error);
uint16_t LocalPort(int socket);

// True for names and addresses that stay on this machine.
bool IsLoopbackHost(const std::string& host);

// Sends all bytes, waiting up to timeoutMs for room; false on failure.
bool SendAll(int socket, const uint8_t* data, size_t size, int timeoutMs);

} // namespace devicelink
