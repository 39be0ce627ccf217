#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace devicelink::telnet {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t IAC = 255;
constexpr uint8_t DONT = 254;
constexpr uint8_t DO = 253;
constexpr uint8_t WONT = 252;
constexpr uint8_t WILL = 251;
constexpr uint8_t SB = 250;
constexpr uint8_t SE = 240;

constexpr uint8_t OptBinary = 0;
constexpr uint8_t OptSuppressGoAhead = 3;
constexpr uint8_t OptComPort = 44;

// Appends data with every 0xFF doubled, as the data stream and subnegotiations need.
void AppendEscaped(Bytes& out, std::span<const uint8_t> data);

// IAC verb option.
Bytes Negotiation(uint8_t verb, uint8_t option);

// IAC SB option payload... IAC SE, the payload escaped.
Bytes Subnegotiation(uint8_t option, std::span<const uint8_t> payload);

// Each event notes how many data bytes of the same Feed came before it.
struct NegotiationEvent {
    uint8_t verb;
    uint8_t option;
    size_t dataOffset = 0;
};

struct SubnegotiationEvent {
    uint8_t option;
    Bytes payload; // unescaped
    size_t dataOffset = 0;
};

using Event = std::variant<NegotiationEvent, SubnegotiationEvent>;

// Splits a received byte stream into data and Telnet commands. Keeps its
// state between calls, so a command may arrive in pieces.
class Decoder {
public:
    // Longest subnegotiation accepted; the com-port commands are far shorter.
    static constexpr size_t kMaxSubnegotiation = 64;

    // Appends data bytes and events. Returns false, and stays failed, on a
    // malformed stream.
    bool Feed(std::span<const uint8_t> bytes, Bytes& data, std::vector<Event>& events);
    bool Failed() const { return state_ == State::Failed; }

private:
    enum class State { Data, Command, Option, SubOption, SubData, SubCommand, Failed };

    bool Step(uint8_t b, Bytes& data, std::vector<Event>& events);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    uint8_t subOption_ = 0;
    Bytes subPayload_;
};

// The option states of one connection, negotiated so that no request is
// answered twice and nothing already agreed is announced again.
class Options {
public:
    // Which options this side lets itself and the peer switch on.
    Options(std::vector<uint8_t> localAllowed, std::vector<uint8_t> remoteAllowed);

    // Asks to switch an option on: on our side (WILL) or the peer's (DO).
    void RequestLocal(uint8_t option, Bytes& out);
    void RequestRemote(uint8_t option, Bytes& out);

    // Answers a received WILL/WONT/DO/DONT.
    void Receive(uint8_t verb, uint8_t option, Bytes& out);

    bool LocalEnabled(uint8_t option) const { return local_[option].enabled; }
    bool RemoteEnabled(uint8_t option) const { return remote_[option].enabled; }
    // An own request the peer has not answered yet.
    bool LocalPending(uint8_t option) const { return local_[option].pending; }
    bool RemotePending(uint8_t option) const { return remote_[option].pending; }

private:
    struct Side {
        bool enabled = false;
        bool pending = false;
        bool allowed = false;
    };
    static void Positive(Side& side, uint8_t yes, uint8_t no, uint8_t option, Bytes& out);
    static void Negative(Side& side, uint8_t no, uint8_t option, Bytes& out);

    Side local_[256];
    Side remote_[256];
};

} // namespace devicelink::telnet
