#include "devicelink/rfc2217_port.h"

#include "devicelink/message_text.h"
#include "framework/message_pump.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devicelink {
namespace {

using namespace rfc2217;

constexpr std::string_view kScheme = "rfc2217://";
constexpr uint8_t kLineStateMask = kLineOverrun | kLineParity | kLineFraming | kLineBreak;
constexpr uint8_t kModemStateMask = kModemDsr | kModemCts | kModemDsrDelta | kModemCtsDelta;

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Rfc2217Port::Rfc2217Port(std::string url) : url_(std::move(url)) {}

Rfc2217Port::~Rfc2217Port() {
    if (IsOpen())
        SetOpen(false);
}

std::optional<HostPort> Rfc2217Port::AddressOf(std::string_view url) {
    if (!url.starts_with(kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    if (url.ends_with('/'))
        url.remove_suffix(1);
    return ParseHostPort(url);
}

std::string Rfc2217Port::DisplayName() const {
    if (ComNumber() == 0)
        return ShownName(url_);
    return "COM" + std::to_string(ComNumber()) + " (" + ShownName(url_) + ")";
}

void Rfc2217Port::ThrowOpenFailure(const std::string& reason) {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    throw EAPDException(reason);
}

void Rfc2217Port::OpenPort() {
    const auto address = AddressOf(url_);
    if (!address)
        throw EAPDException(framework::Win1252("Ungültige Adresse \"") + ShownName(url_) +
                            "\" (erwartet: rfc2217://Rechner:Port).");
    const int64_t deadline = MonotonicMs() + kConnectTimeoutMs;
    std::string error;
    fd_ = ConnectTcp(*address, kConnectTimeoutMs, error);
    if (fd_ < 0)
        ThrowOpenFailure("Keine Verbindung zu " + DisplayName() + ": " + error + ".");
    {
        std::lock_guard lock(mutex_);
        protocol_ = ClientProtocol();
        sentSettings_ = {};
        in_.clear();
        wire_.clear();
        userPending_ = 0;
        lastSentFirstHalf_ = false;
        stopping_ = false;
        broken_ = false;
    }
    Negotiate(deadline);
    {
        std::lock_guard lock(mutex_);
        // The state of the lines comes with the answer to the mask; until then
        // they read low without being taken as low.
        SendSettingsLocked();
        SendCommandLocked(ByteCommand(SetControl, DTR() ? kDtrOn : kDtrOff));
        SendCommandLocked(ByteCommand(SetControl, RTS() ? kRtsOn : kRtsOff));
        SendCommandLocked(ByteCommand(SetLinestateMask, kLineStateMask));
        SendCommandLocked(ByteCommand(SetModemstateMask, kModemStateMask));
    }
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    io_ = std::thread([this] { IoLoop(); });
}

// Runs before the I/O thread exists: the open returns only once the server
// has agreed to the com-port option, within the connection time-out (which
// counts from the start of the connection).
void Rfc2217Port::Negotiate(int64_t deadline) {
    Bytes start = protocol_.Start();
    if (!SendAll(fd_, start.data(), start.size(), kConnectTimeoutMs))
        ThrowOpenFailure("Die Verbindung zu " + DisplayName() + " ist unterbrochen.");
    while (!protocol_.ComPortAgreed()) {
        if (protocol_.ComPortRefused())
            ThrowOpenFailure("Der Server " + DisplayName() +
                             " beherrscht die Schnittstellensteuerung (RFC 2217) nicht.");
        const int64_t left = deadline - MonotonicMs();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            ThrowOpenFailure("Der Server " + DisplayName() +
                             " antwortet nicht auf die Aushandlung (RFC 2217).");
        uint8_t buffer[512];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            ThrowOpenFailure("Der Server " + DisplayName() + " hat die Verbindung beendet.");
        Bytes data, reply;
        if (!protocol_.Receive(std::span(buffer, static_cast<size_t>(got)), data, reply))
            ThrowOpenFailure("Der Server " + DisplayName() +
                             framework::Win1252(" sendet ungültige Telnet-Steuerdaten."));
        // A banner longer than the buffer is cut: nobody reads it before the open.
        data.resize(std::min(data.size(), kInSize - in_.size()));
        in_.insert(in_.end(), data.begin(), data.end());
        if (!SendAll(fd_, reply.data(), reply.size(), kConnectTimeoutMs))
            ThrowOpenFailure("Die Verbindung zu " + DisplayName() + " ist unterbrochen.");
    }
}

void Rfc2217Port::ClosePort() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    KickIoThread();
    if (io_.joinable())
        io_.join();
    close(wakeFd_);
    close(fd_);
    wakeFd_ = fd_ = -1;
    std::lock_guard lock(mutex_);
    in_.clear();
    wire_.clear();
    userPending_ = 0;
}

void Rfc2217Port::SendCommandLocked(const Bytes& command) {
    for (uint8_t b : command)
        wire_.push_back({b, kCommand});
}

void Rfc2217Port::SendCommand(const Bytes& command) {
    {
        std::lock_guard lock(mutex_);
        SendCommandLocked(command);
    }
    KickIoThread();
}

// Sends only what changed: each command is a network round trip for the server.
void Rfc2217Port::SendSettingsLocked() {
    Settings& s = sentSettings_;
    if (!s.sent || s.baud != Baud())
        SendCommandLocked(BaudCommand(SetBaudrate, static_cast<uint32_t>(Baud())));
    if (!s.sent || s.dataBits != DataBits())
        SendCommandLocked(ByteCommand(SetDatasize, static_cast<uint8_t>(DataBits())));
    if (!s.sent || s.parity != Parity())
        SendCommandLocked(ByteCommand(rfc2217::SetParity, ParityValue(Parity())));
    if (!s.sent || s.stopBits != StopBits())
        SendCommandLocked(ByteCommand(SetStopsize, static_cast<uint8_t>(StopBits())));
    s = {Baud(), DataBits(), Parity(), StopBits(), true};
}

void Rfc2217Port::ApplySettings() {
    {
        std::lock_guard lock(mutex_);
        SendSettingsLocked();
    }
    KickIoThread();
}

void Rfc2217Port::WriteDTR(bool on) {
    SendCommand(ByteCommand(SetControl, on ? kDtrOn : kDtrOff));
}

void Rfc2217Port::WriteRTS(bool on) {
    SendCommand(ByteCommand(SetControl, on ? kRtsOn : kRtsOff));
}

bool Rfc2217Port::ReadDSR() {
    std::lock_guard lock(mutex_);
    return !broken_ && protocol_.Dsr();
}

bool Rfc2217Port::ReadCTS() {
    std::lock_guard lock(mutex_);
    return !broken_ && protocol_.Cts();
}

LineError Rfc2217Port::ReadLineError() {
    std::lock_guard lock(mutex_);
    return LineErrorOf(protocol_.TakeLineState());
}

size_t Rfc2217Port::ReadInCount() {
    std::lock_guard lock(mutex_);
    return in_.size();
}

// The best the wire can tell: the data bytes not yet handed to the
// connection. RFC 2217 has no way to ask for the server's own send queue or
// its UART's; its line state bits for an empty transmitter come only with a
// line-state notification, which servers send for errors, not for every
// byte. TCP acknowledgements would say only that the server's host got the
// bytes, and they arrive without an event. So the count is 0 while bytes
// may still wait at the server: each checksum byte leaves the PC as soon as
// the one before went to the network, and a drain before a receive ends
// once everything was sent there. The time-outs cover the rest.
size_t Rfc2217Port::ReadOutCount() {
    std::lock_guard lock(mutex_);
    return userPending_;
}

void Rfc2217Port::ThrowIfBroken() {
    if (broken_)
        throw EAPDException(brokenMessage_);
}

void Rfc2217Port::TakeBytes(uint8_t* data, size_t n) {
    {
        std::lock_guard lock(mutex_);
        ThrowIfBroken();
        std::copy_n(in_.begin(), n, data);
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    KickIoThread();
}

void Rfc2217Port::QueueBytes(const uint8_t* data, size_t n) {
    {
        std::lock_guard lock(mutex_);
        ThrowIfBroken();
        for (size_t i = 0; i < n; ++i) {
            if (data[i] == telnet::IAC)
                wire_.push_back({telnet::IAC, kDataFirstHalf});
            wire_.push_back({data[i], kDataByte});
        }
        userPending_ += n;
    }
    KickIoThread();
}

void Rfc2217Port::DiscardIn() {
    {
        std::lock_guard lock(mutex_);
        in_.clear();
        SendCommandLocked(ByteCommand(PurgeData, kPurgeReceive));
    }
    KickIoThread();
}

void Rfc2217Port::DiscardOut() {
    {
        std::lock_guard lock(mutex_);
        std::deque<WireByte> kept;
        userPending_ = 0;
        for (size_t i = 0; i < wire_.size(); ++i) {
            // The second half of a doubled 0xFF whose first half is on its way must follow it.
            const bool owedHalf = i == 0 && lastSentFirstHalf_;
            if (wire_[i].kind == kCommand || owedHalf)
                kept.push_back(wire_[i]);
            if (owedHalf)
                userPending_ = 1;
        }
        wire_.swap(kept);
        SendCommandLocked(ByteCommand(PurgeData, kPurgeTransmit));
    }
    KickIoThread();
    WakeWaiters();
}

void Rfc2217Port::KickIoThread() {
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
        // Only fails when the counter is saturated; the thread is awake then anyway.
    }
}

void Rfc2217Port::MarkBroken(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        if (broken_ || stopping_)
            return;
        broken_ = true;
        brokenMessage_ = reason;
    }
    // Lines now read low: let modem-status triggers and waiters see it.
    ModemLinesChanged(kDsrChanged | kCtsChanged);
}

void Rfc2217Port::IoLoop() {
    for (;;) {
        short events = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || broken_)
                return;
            if (in_.size() < kInSize)
                events |= POLLIN;
            if (!wire_.empty())
                events |= POLLOUT;
        }
        pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno != EINTR)
                MarkBroken("Die Verbindung zu " + DisplayName() +
                           " ist unterbrochen: " + SystemErrorText(errno));
            continue;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            (void)!read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            if (!ReadFromSocket())
                continue;
        if (fds[0].revents & POLLOUT)
            WriteToSocket();
    }
}

bool Rfc2217Port::ReadFromSocket() {
    uint8_t buffer[kInSize];
    size_t room;
    {
        std::lock_guard lock(mutex_);
        room = kInSize - in_.size();
    }
    // With a full buffer only a hang-up or an error wakes this thread.
    const ssize_t got = room == 0 ? 0 : recv(fd_, buffer, room, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (got == 0) {
        MarkBroken("Der Server " + DisplayName() + " hat die Verbindung beendet.");
        return false;
    }
    if (got < 0) {
        MarkBroken("Die Verbindung zu " + DisplayName() +
                   " ist unterbrochen: " + SystemErrorText(errno));
        return false;
    }
    uint8_t changes = 0;
    bool wellFormed;
    {
        std::lock_guard lock(mutex_);
        Bytes data, reply;
        wellFormed = protocol_.Receive(std::span(buffer, static_cast<size_t>(got)), data, reply);
        in_.insert(in_.end(), data.begin(), data.end());
        SendCommandLocked(reply);
        changes = protocol_.TakeModemChanges();
    }
    if (!wellFormed) {
        MarkBroken("Der Server " + DisplayName() +
                   framework::Win1252(" sendet ungültige Telnet-Steuerdaten."));
        return false;
    }
    if (changes)
        ModemLinesChanged(changes);
    else
        WakeWaiters();
    return true;
}

void Rfc2217Port::WriteToSocket() {
    uint8_t buffer[16384];
    std::unique_lock lock(mutex_);
    // Sent under the lock, so that a flush cannot remove what is on its way.
    size_t size = 0;
    for (; size < sizeof buffer && size < wire_.size(); ++size)
        buffer[size] = wire_[size].value;
    const ssize_t sent = send(fd_, buffer, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    const int error = errno;
    for (ssize_t i = 0; i < sent; ++i) {
        const WireKind kind = wire_.front().kind;
        if (kind == kDataByte)
            --userPending_;
        lastSentFirstHalf_ = kind == kDataFirstHalf;
        wire_.pop_front();
    }
    lock.unlock();
    if (sent < 0 && error != EAGAIN && error != EINTR)
        MarkBroken("Die Verbindung zu " + DisplayName() +
                   " ist unterbrochen: " + SystemErrorText(error));
    else
        WakeWaiters();
}

} // namespace devicelink
