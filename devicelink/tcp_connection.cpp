/*
 * Resolves host names and opens, listens on and writes to TCP sockets, reporting failures as
 * German text in a caller's error string. ConnectTcp tries each address getaddrinfo returns with a
 * non-blocking connect bounded by poll, while ListenTcp binds the first one. ParseHostPort and
 * FormatHostPort convert between HostPort and text, bracketing IPv6 literals.
 */
#include "devicelink/tcp_connection.h"

#include "devicelink/message_text.h"
#include "framework/win1252.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devicelink {
namespace {

// Frees the getaddrinfo list on scope exit, so every early return of the callers releases it.
struct AddrInfo {
    addrinfo* list = nullptr;
    ~AddrInfo() {
        if (list)
            freeaddrinfo(list);
    }
};

// AF_UNSPEC yields both IPv4 and IPv6 candidates, and AI_PASSIVE resolves for binding. On failure,
// error names the host and the resolver's message.
bool Resolve(const HostPort& address, bool passive, AddrInfo& result, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    const std::string port = std::to_string(address.port);
    const int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &result.list);
    if (rc != 0) {
        error = "Der Rechner \"" + ShownName(address.host) + "\" ist unbekannt (" +
                framework::Win1252(gai_strerror(rc)) + ").";
        return false;
    }
    return true;
}

int ConnectOne(const addrinfo* ai, int timeoutMs, std::string& error) {
    const int fd =
        socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        error = SystemErrorText(errno);
        return -1;
    }
    // A non-blocking connect normally returns EINPROGRESS, and completion then shows up as
    // writability.
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
        error = SystemErrorText(errno);
        close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, timeoutMs);
    int soError = 0;
    socklen_t len = sizeof soError;
    // No readiness within timeoutMs counts as a timeout shown in whole seconds, e.g. 2500 ms is
    // shown as 2.
    if (ready <= 0) {
        error = framework::Win1252("Zeitüberschreitung nach " + std::to_string(timeoutMs / 1000) +
                                   " Sekunden");
        close(fd);
        return -1;
    }
    // Writability alone is not success, because SO_ERROR holds the outcome of the connect.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
        error = SystemErrorText(soError);
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

std::optional<HostPort> ParseHostPort(std::string_view text) {
    HostPort result;
    size_t colon;
    // "[::1]:8080" gives host "::1" and port 8080. Unbracketed text splits at the last colon and
    // is rejected if the host still contains a colon.
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        result.host = std::string(text.substr(1, close - 1));
        colon = close + 1;
    } else {
        colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        result.host = std::string(text.substr(0, colon));
        if (result.host.find(':') != std::string::npos)
            return std::nullopt;
    }
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The port must be all digits and at most 65535, so "80x", "+80", an empty port or an empty
    // host all yield nullopt.
    if (result.host.empty() || port.empty() || ec != std::errc() ||
        end != port.data() + port.size() || value > 65535)
        return std::nullopt;
    result.port = static_cast<uint16_t>(value);
    return result;
}

std::string FormatHostPort(const HostPort& address) {
    // A colon marks an IPv6 literal, which is bracketed so that ParseHostPort reads it back.
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

int ConnectTcp(const HostPort& address, int timeoutMs, std::string& error) {
    AddrInfo found;
    if (!Resolve(address, false, found, error))
        return -1;
    // Each failed address overwrites error, so a result of -1 carries the reason from the last
    // address tried.
    for (const addrinfo* ai = found.list; ai; ai = ai->ai_next) {
        const int fd = ConnectOne(ai, timeoutMs, error);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

int ListenTcp(const HostPort& address, std::string& error) {
    AddrInfo found;
    if (!Resolve(address, true, found, error))
        return -1;
    const addrinfo* ai = found.list;
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    const int one = 1;
    // SO_REUSEADDR lets a restarted listener bind while old connections still sit in TIME_WAIT.
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || listen(fd, 4) != 0) {
        error = SystemErrorText(errno);
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

// Useful after listening on port 0. Returns 0 if getsockname fails.
uint16_t LocalPort(int socket) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    in_addr v4{};
    // Any 127.x.x.x address counts, since only the top byte of the host-order address is compared.
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

bool SendAll(int socket, const uint8_t* data, size_t size, int timeoutMs) {
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT keeps send from
        // blocking. A partial send continues from done.
        const ssize_t n = send(socket, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Waits for room when nothing was sent. timeoutMs limits each wait, not the whole call.
        pollfd p{socket, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
    }
    return true;
}

} // namespace devicelink
