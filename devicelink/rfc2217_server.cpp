/*
 * Serves a SerialLibrary port to one RFC 2217 client at a time over TCP. ServeOne accepts a client
 * and Serve runs the session: a reader thread fills the session's inbox from the socket, while the
 * calling thread repeats Step, waiting on the pump until HasWork reports something to do. Step
 * decodes the inbox with ServerProtocol and keeps data and com-port commands in arrival order in
 * pending. CanAdvance, Advance and Apply feed that queue to the port; Step then sends the port's
 * received bytes back escaped, and Notify reports modem and line state. The mutex guards inbox and
 * closed, which the reader shares; every other session field is touched only by the serving
 * thread.
 */
#include "devicelink/rfc2217_server.h"

#include "devicelink/message_text.h"

#include "framework/message_pump.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <variant>

namespace devicelink {

using namespace rfc2217;

namespace {
// Timeout handed to SendAll for each send.
constexpr int kSendTimeoutMs = 5000;
// Back-pressure limit: the reader stops filling the inbox at this size, and Step leaves the inbox
// alone while pending holds this much.
constexpr size_t kInboxLimit = 65536;
// Answered to a SIGNATURE request that has no value, sent without the terminating zero.
constexpr char kSignature[] = "kelvor-devsim";
} // namespace

// State of one client connection, living on Serve's stack; the reader thread reaches it by
// reference, so Serve joins the reader before it goes.
struct Rfc2217Server::Session {
    int socket = -1;
    framework::MessagePump* pump = nullptr;
    ServerProtocol protocol;

    // The reader and the serving thread share inbox and closed; drained wakes the reader when the
    // inbox shrinks or the session closes.
    std::mutex mutex;
    std::condition_variable drained;
    Bytes inbox;
    bool closed = false;

    // What the client sent, in order: data for the port and com-port commands.
    std::deque<std::variant<Bytes, Request>> pending;
    bool suspended = false;
    // Masks for the notifications: modem changes pass by default, while line errors are reported
    // only once the client sets a line-state mask.
    uint8_t modemMask = 0xFF;
    uint8_t lineMask = 0;
    // notifiedOnce stays false until the client asks for the modem state; notifiedLines holds the
    // DSR/CTS bits last seen, for change detection.
    bool notifiedOnce = false;
    uint8_t notifiedLines = 0;
};

Rfc2217Server::Rfc2217Server(SerialLibrary& port) : port_(port) {
    // Nonblocking eventfd that Stop writes to, so that a poll in Accept or ReadLoop returns.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Rfc2217Server::~Rfc2217Server() {
    if (listen_ >= 0)
        close(listen_);
    close(stopFd_);
}

void Rfc2217Server::Listen(const HostPort& address) {
    std::string error;
    listen_ = ListenTcp(address, error);
    if (listen_ < 0)
        throw EAPDException("Kann nicht auf " + ShownName(FormatHostPort(address)) +
                            " warten: " + error);
    address_ = address;
    // With port 0 in the address, the port the system picked is read back so that Url shows it.
    address_.port = LocalPort(listen_);
}

std::string Rfc2217Server::Url() const {
    return "rfc2217://" + FormatHostPort(address_);
}

void Rfc2217Server::Stop() {
    // stopping_ is set before the eventfd write, so a poll woken by that write sees the flag.
    stopping_ = true;
    const uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
}

int Rfc2217Server::Accept() {
    // Polls the listening socket and the stop eventfd together; EINTR and a failed accept4 just go
    // round again.
    while (!stopping_) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return -1;
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                const int one = 1;
                // Disables Nagle so short telnet replies and notifications go out at once.
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                return client;
            }
        }
    }
    return -1;
}

bool Rfc2217Server::ServeOne() {
    const int client = Accept();
    if (client < 0)
        return false;
    Serve(client);
    close(client);
    return true;
}

void Rfc2217Server::Serve(int client) {
    Session s;
    s.socket = client;
    s.pump = &framework::Pump();
    // The reader captures s by reference; Serve joins it below on every path out of the try,
    // before s leaves scope.
    std::thread reader([&] { ReadLoop(s); });
    try {
        // Opening may raise EAPDException; the catch then ends the session, and the client only
        // sees its connection drop.
        port_.SetOpen(true);
        if (Send(s, s.protocol.Start()))
            while (Step(s)) {
                const auto ready = [&] { return HasWork(s); };
                // Waits until HasWork holds or 250 ms pass; the reader's Wake and the port's
                // WakeWaiters make the pump check the condition again.
                s.pump->WaitUntil(ready, s.pump->NowMs() + 250, false);
            }
    } catch (const EAPDException&) {
        // The port went away: the client loses its connection.
    }
    {
        std::lock_guard lock(s.mutex);
        // Setting closed and notifying releases a reader blocked on a full inbox; shutdown then
        // makes its poll return, so the join can finish.
        s.closed = true;
    }
    s.drained.notify_all();
    shutdown(client, SHUT_RDWR);
    reader.join();
    // SetOpen ignores a call that matches the current state, so this is harmless when opening had
    // failed.
    port_.SetOpen(false);
}

void Rfc2217Server::ReadLoop(Session& s) {
    for (;;) {
        {
            std::unique_lock lock(s.mutex);
            // While the inbox holds kInboxLimit bytes or more the reader stops reading, leaving
            // the bytes with TCP and slowing the client.
            s.drained.wait(lock, [&] { return s.closed || s.inbox.size() < kInboxLimit; });
            if (s.closed)
                return;
        }
        pollfd fds[2] = {{s.socket, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (stopping_)
            break;
        // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and ends the
        // loop.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        uint8_t buffer[4096];
        // 0 means the client closed; a negative result other than EAGAIN or EINTR is a socket
        // error; both end the loop.
        const ssize_t got = recv(s.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            break;
        {
            std::lock_guard lock(s.mutex);
            s.inbox.insert(s.inbox.end(), buffer, buffer + got);
        }
        s.pump->Wake();
    }
    {
        // Marks the session over and wakes the serving thread, whose Step then returns false.
        std::lock_guard lock(s.mutex);
        s.closed = true;
    }
    s.pump->Wake();
}

bool Rfc2217Server::HasWork(Session& s) {
    {
        std::lock_guard lock(s.mutex);
        // New input counts as work only while Step would actually take it, that is, while pending
        // is below the limit.
        if (s.closed || (!s.inbox.empty() && PendingBytes(s) < kInboxLimit))
            return true;
    }
    if (stopping_ || CanAdvance(s))
        return true;
    if (!s.suspended && port_.InCount() > 0)
        return true;
    const uint8_t lines = (port_.DSR() ? kModemDsr : 0) | (port_.CTS() ? kModemCts : 0);
    return lines != s.notifiedLines;
}

// One round of work; false once the session is over.
bool Rfc2217Server::Step(Session& s) {
    Bytes received;
    bool closed;
    {
        std::lock_guard lock(s.mutex);
        // closed is read together with the inbox swap, so bytes that arrived before the close are
        // still handled in this round.
        closed = s.closed;
        // What the port cannot take yet stays with the client (TCP holds it back).
        if (PendingBytes(s) < kInboxLimit)
            received.swap(s.inbox);
    }
    // Wakes a reader waiting for room in the inbox.
    s.drained.notify_all();
    if (stopping_)
        return false;

    Bytes data, reply;
    std::vector<Request> requests;
    if (!s.protocol.Receive(received, data, reply, requests))
        return false; // a client that speaks nonsense is dropped
    if (!Send(s, reply))
        return false;
    size_t taken = 0;
    // Splits data at each request's dataOffset to keep bytes and commands in order; data abcdef
    // with requests at offsets 2 and 5 gives pending ab, request, cde, request, f.
    for (Request& r : requests) {
        AddPending(s, Bytes(data.begin() + static_cast<std::ptrdiff_t>(taken),
                            data.begin() + static_cast<std::ptrdiff_t>(r.dataOffset)));
        taken = r.dataOffset;
        // A transmit purge also drops the data still waiting in pending ahead of it, not only what
        // the port already holds.
        if (r.command == PurgeData && (r.value.empty() ? 0 : r.value[0]) & kPurgeTransmit)
            std::erase_if(s.pending, [](const auto& item) { return item.index() == 0; });
        s.pending.emplace_back(std::move(r));
    }
    AddPending(s, Bytes(data.begin() + static_cast<std::ptrdiff_t>(taken), data.end()));
    while (CanAdvance(s))
        Advance(s);

    // While the client has suspended flow control, the port's input stays in its buffer.
    if (const size_t n = s.suspended ? 0 : port_.InCount()) {
        std::vector<uint8_t> chunk(n);
        port_.Take(chunk.data(), n);
        Bytes wire;
        telnet::AppendEscaped(wire, chunk);
        if (!Send(s, wire))
            return false;
    }
    Notify(s);
    return !closed; // a client that left gets what it sent before, as far as it fits
}

size_t Rfc2217Server::PendingBytes(const Session& s) {
    size_t bytes = 0;
    for (const auto& item : s.pending)
        bytes += item.index() == 0 ? std::get<Bytes>(item).size() : sizeof(Request);
    return bytes;
}

void Rfc2217Server::AddPending(Session& s, Bytes data) {
    if (!data.empty())
        s.pending.emplace_back(std::move(data));
}

// Data and commands take effect in the order they came; a change of the line
// settings waits until the data before it has left the port, so that those
// bytes still go out at the old settings.
bool Rfc2217Server::CanAdvance(Session& s) {
    if (s.pending.empty())
        return false;
    if (s.pending.front().index() == 0)
        return port_.OutFree() > 0;
    const uint8_t command = std::get<Request>(s.pending.front()).command;
    // SET-BAUDRATE through SET-STOPSIZE wait for an empty output buffer; other commands, such as
    // SET-CONTROL, apply at once.
    const bool setting = command >= SetBaudrate && command <= SetStopsize;
    return !setting || port_.OutCount() == 0;
}

void Rfc2217Server::Advance(Session& s) {
    if (auto* data = std::get_if<Bytes>(&s.pending.front())) {
        // Queues as much as the free room takes and leaves the rest at the front; 5000 bytes with
        // 4096 free leave 904.
        const size_t n = std::min(port_.OutFree(), data->size());
        port_.Queue(data->data(), n);
        data->erase(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(n));
        if (data->empty())
            s.pending.pop_front();
        return;
    }
    // The request is moved out before pop_front destroys the element.
    const Request request = std::move(std::get<Request>(s.pending.front()));
    s.pending.pop_front();
    Apply(s, request);
}

void Rfc2217Server::Notify(Session& s) {
    const uint8_t lines = (port_.DSR() ? kModemDsr : 0) | (port_.CTS() ? kModemCts : 0);
    // Before the client first asks, notifiedLines is kept current but nothing is sent.
    if (lines != s.notifiedLines || !s.notifiedOnce) {
        uint8_t state = lines;
        // Delta bits: last seen DSR only (0x20), now CTS only (0x10), the xor is 0x30, so state is
        // 0x10|0x02|0x01 = 0x13, then masked with modemMask.
        if ((lines ^ s.notifiedLines) & kModemDsr)
            state |= kModemDsrDelta;
        if ((lines ^ s.notifiedLines) & kModemCts)
            state |= kModemCtsDelta;
        s.notifiedLines = lines;
        if (s.notifiedOnce && (state & s.modemMask))
            Send(s, ByteCommand(NotifyModemstate + kServerOffset, state & s.modemMask));
    }
    uint8_t lineState = 0;
    // TakeLineError clears what it reports; Overrun and Overflow both become the overrun bit, and
    // with lineMask at 0 nothing is sent.
    switch (port_.TakeLineError()) {
    case LineError::Overrun:
    case LineError::Overflow:
        lineState = kLineOverrun;
        break;
    case LineError::Parity:
        lineState = kLineParity;
        break;
    case LineError::Framing:
        lineState = kLineFraming;
        break;
    case LineError::Break:
        lineState = kLineBreak;
        break;
    case LineError::None:
        break;
    }
    if (lineState & s.lineMask)
        Send(s, ByteCommand(NotifyLinestate + kServerOffset, lineState & s.lineMask));
}

void Rfc2217Server::Apply(Session& s, const Request& r) {
    const uint8_t answer = r.command + kServerOffset;
    // A command with no value reads as 0 for the one-byte commands.
    const uint8_t value = r.value.empty() ? 0 : r.value[0];
    switch (r.command) {
    case Signature:
        if (r.value.empty())
            Send(s, ComPortCommand(answer, std::span(reinterpret_cast<const uint8_t*>(kSignature),
                                                     sizeof kSignature - 1)));
        break;
    case SetBaudrate:
        // Decodes 4 bytes in network order, so 00 01 C2 00 gives 115200; a zero or a wrong length
        // changes nothing, and the answer reports the current baud.
        if (r.value.size() == 4) {
            const uint32_t baud = uint32_t{r.value[0]} << 24 | uint32_t{r.value[1]} << 16 |
                                  uint32_t{r.value[2]} << 8 | r.value[3];
            if (baud != 0)
                port_.SetBaud(static_cast<int32_t>(baud));
        }
        Send(s, BaudCommand(answer, static_cast<uint32_t>(port_.Baud())));
        break;
    case SetDatasize:
        // Values outside 5..8, such as 0, leave the setting alone and answer with the current one.
        if (value >= 5 && value <= 8)
            port_.SetDataBits(value);
        Send(s, ByteCommand(answer, static_cast<uint8_t>(port_.DataBits())));
        break;
    case rfc2217::SetParity:
        // ParityOf yields nothing for an unknown value, which then only reports the current
        // parity.
        if (auto parity = ParityOf(value))
            port_.SetParity(*parity);
        Send(s, ByteCommand(answer, ParityValue(port_.Parity())));
        break;
    case SetStopsize:
        if (value == 1 || value == 2)
            port_.SetStopBits(value);
        Send(s, ByteCommand(answer, static_cast<uint8_t>(port_.StopBits())));
        break;
    case SetControl:
        // Set values change an output line and are echoed; 7, 10 and 0 are queries answered with
        // the current state instead.
        switch (value) {
        case kDtrOn:
        case kDtrOff:
            port_.SetDTR(value == kDtrOn);
            break;
        case kRtsOn:
        case kRtsOff:
            port_.SetRTS(value == kRtsOn);
            break;
        case 7: // ask for DTR
            Send(s, ByteCommand(answer, port_.DTR() ? kDtrOn : kDtrOff));
            return;
        case 10: // ask for RTS
            Send(s, ByteCommand(answer, port_.RTS() ? kRtsOn : kRtsOff));
            return;
        case 0: // ask for the flow control: there is none
            Send(s, ByteCommand(answer, 1));
            return;
        default:
            break;
        }
        // Values not handled above are echoed without any effect.
        Send(s, ByteCommand(answer, value));
        break;
    case NotifyModemstate:
    case SetModemstateMask:
        if (r.command == SetModemstateMask) {
            s.modemMask = value;
            Send(s, ByteCommand(answer, value));
        }
        // The client asks for the state: tell it, whatever changed before.
        s.notifiedLines = (port_.DSR() ? kModemDsr : 0) | (port_.CTS() ? kModemCts : 0);
        // From here on, Notify reports changes; this answer carries the current lines, masked,
        // without delta bits.
        s.notifiedOnce = true;
        Send(s, ByteCommand(NotifyModemstate + kServerOffset, s.notifiedLines & s.modemMask));
        break;
    case SetLinestateMask:
        s.lineMask = value;
        Send(s, ByteCommand(answer, value));
        break;
    case FlowcontrolSuspend:
    case FlowcontrolResume:
        // Only stops Step from reading the port's input; there is no answer.
        s.suspended = r.command == FlowcontrolSuspend;
        break;
    case PurgeData:
        // A receive purge empties the port's input buffer and a transmit purge its output buffer.
        if (value & kPurgeReceive)
            port_.FlushIn();
        if (value & kPurgeTransmit)
            port_.FlushOut();
        Send(s, ByteCommand(answer, value));
        break;
    default:
        break;
    }
}

bool Rfc2217Server::Send(Session& s, const Bytes& bytes) {
    // An empty buffer counts as sent, so callers may pass replies that turned out empty.
    return bytes.empty() || SendAll(s.socket, bytes.data(), bytes.size(), kSendTimeoutMs);
}

} // namespace devicelink
