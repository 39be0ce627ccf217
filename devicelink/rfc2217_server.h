#pragma once

#include "devicelink/rfc2217_protocol.h"
#include "devicelink/serial_library.h"
#include "devicelink/tcp_connection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace framework {
class MessagePump;
}

namespace devicelink {

// Serves one port of the serial library (an end of the virtual null-modem,
// a real device) to RFC 2217 clients over TCP, one client at a time. The
// client's settings, DTR and RTS go to the port; its DSR, CTS and line
// errors go back as notifications.
class Rfc2217Server {
public:
    explicit Rfc2217Server(SerialLibrary& port);
    ~Rfc2217Server();
    Rfc2217Server(const Rfc2217Server&) = delete;
    Rfc2217Server& operator=(const Rfc2217Server&) = delete;

    // Starts listening (port 0 picks a free one); raises EAPDException.
    void Listen(const HostPort& address);
    // rfc2217://host:port of the listening socket.
    std::string Url() const;

    // Waits for a client and serves it until it leaves; opens the port for
    // the client and closes it afterwards. Returns false when stopped before
    // a client came. Uses the installed pump only to wait, never to
    // dispatch, so it may run on a thread of its own.
    bool ServeOne();
    // Ends ServeOne from any thread.
    void Stop();

private:
    struct Session;

    int Accept();
    void Serve(int client);
    void ReadLoop(Session& s);
    bool HasWork(Session& s);
    bool Step(Session& s);
    static size_t PendingBytes(const Session& s);
    void AddPending(Session& s, rfc2217::Bytes data);
    bool CanAdvance(Session& s);
    void Advance(Session& s);
    void Apply(Session& s, const rfc2217::Request& request);
    void Notify(Session& s);
    bool Send(Session& s, const rfc2217::Bytes& bytes);

    SerialLibrary& port_;
    HostPort address_;
    int listen_ = -1;
    int stopFd_ = -1;
    std::atomic<bool> stopping_{false};
};

} // namespace devicelink
