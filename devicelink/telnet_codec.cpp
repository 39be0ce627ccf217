/*
 * Encodes and decodes the Telnet byte stream: helpers build outgoing commands with 0xFF doubled,
 * Decoder separates incoming data from commands one byte at a time, and Options answers option
 * negotiation. Decoder keeps its state across Feed calls, so a command split between reads
 * completes on a later call. Once malformed input sets Failed, it rejects everything after.
 */
#include "devicelink/telnet_codec.h"

namespace devicelink::telnet {

// E.g. {0x41, 0xFF} appends {0x41, 0xFF, 0xFF}, and the receiving Decoder folds IAC IAC back into
// one data byte.
void AppendEscaped(Bytes& out, std::span<const uint8_t> data) {
    for (uint8_t b : data) {
        out.push_back(b);
        if (b == IAC)
            out.push_back(IAC);
    }
}

Bytes Negotiation(uint8_t verb, uint8_t option) {
    return {IAC, verb, option};
}

Bytes Subnegotiation(uint8_t option, std::span<const uint8_t> payload) {
    Bytes out{IAC, SB};
    const uint8_t opt[1] = {option};
    AppendEscaped(out, opt);
    AppendEscaped(out, payload);
    out.push_back(IAC);
    out.push_back(SE);
    return out;
}

// On the first bad byte, the rest of this call's bytes are dropped and any partial subnegotiation
// is discarded.
bool Decoder::Feed(std::span<const uint8_t> bytes, Bytes& data, std::vector<Event>& events) {
    for (uint8_t b : bytes)
        if (!Step(b, data, events)) {
            state_ = State::Failed;
            subPayload_.clear();
            return false;
        }
    return !Failed();
}

bool Decoder::Step(uint8_t b, Bytes& data, std::vector<Event>& events) {
    switch (state_) {
    case State::Failed:
        return false;
    case State::Data:
        if (b == IAC)
            state_ = State::Command;
        else
            data.push_back(b);
        return true;
    case State::Command:
        state_ = State::Data;
        if (b == IAC) {
            data.push_back(IAC);
        } else if (b >= WILL) {
            verb_ = b;
            state_ = State::Option;
        } else if (b == SB) {
            state_ = State::SubOption;
        } else if (b == SE || b < SE) {
            return false; // SE outside a subnegotiation or no command at all
        }
        // NOP, DM, BRK, IP, AO, AYT, EC, EL, GA carry nothing for a serial line.
        return true;
    case State::Option:
        // dataOffset is data's size at this moment, which places the command among the data bytes.
        events.push_back(NegotiationEvent{verb_, b, data.size()});
        state_ = State::Data;
        return true;
    case State::SubOption:
        if (b == IAC)
            return false; // a subnegotiation must name its option first
        subOption_ = b;
        subPayload_.clear();
        state_ = State::SubData;
        return true;
    case State::SubData:
        if (b == IAC) {
            state_ = State::SubCommand;
            return true;
        }
        subPayload_.push_back(b);
        // The 65th payload byte fails the stream, which bounds a subnegotiation that never ends.
        return subPayload_.size() <= kMaxSubnegotiation;
    case State::SubCommand:
        if (b == IAC) {
            subPayload_.push_back(IAC);
            state_ = State::SubData;
            return subPayload_.size() <= kMaxSubnegotiation;
        }
        // Inside a subnegotiation, IAC may only be followed by IAC (a literal 255) or by SE.
        if (b != SE)
            return false;
        events.push_back(SubnegotiationEvent{subOption_, std::move(subPayload_), data.size()});
        subPayload_.clear();
        state_ = State::Data;
        return true;
    }
    return false;
}

Options::Options(std::vector<uint8_t> localAllowed, std::vector<uint8_t> remoteAllowed) {
    for (uint8_t o : localAllowed)
        local_[o].allowed = true;
    for (uint8_t o : remoteAllowed)
        remote_[o].allowed = true;
}

void Options::RequestLocal(uint8_t option, Bytes& out) {
    Side& s = local_[option];
    // An option that is already on or awaiting an answer sends nothing, so repeated calls emit a
    // single request.
    if (s.enabled || s.pending)
        return;
    s.pending = true;
    out.insert(out.end(), {IAC, WILL, option});
}

void Options::RequestRemote(uint8_t option, Bytes& out) {
    Side& s = remote_[option];
    if (s.enabled || s.pending)
        return;
    s.pending = true;
    out.insert(out.end(), {IAC, DO, option});
}

// A reply to our own request enables the option without answering. An unsolicited one is accepted
// if allowed and refused otherwise. An already enabled option gets no reply, so the two sides
// never echo each other endlessly.
void Options::Positive(Side& s, uint8_t yes, uint8_t no, uint8_t option, Bytes& out) {
    if (s.pending) {
        s.pending = false;
        s.enabled = true;
    } else if (!s.enabled) {
        s.enabled = s.allowed;
        out.insert(out.end(), {IAC, s.allowed ? yes : no, option});
    }
}

// A refusal of our own request just clears it, and switching off an enabled option is confirmed
// once. An option that is already off gets no reply.
void Options::Negative(Side& s, uint8_t no, uint8_t option, Bytes& out) {
    if (s.pending) {
        s.pending = false;
        s.enabled = false;
    } else if (s.enabled) {
        s.enabled = false;
        out.insert(out.end(), {IAC, no, option});
    }
}

void Options::Receive(uint8_t verb, uint8_t option, Bytes& out) {
    switch (verb) {
    // WILL and WONT concern the peer's side and are answered with DO/DONT. DO and DONT concern
    // this side and are answered with WILL/WONT.
    case WILL:
        Positive(remote_[option], DO, DONT, option, out);
        break;
    case WONT:
        Negative(remote_[option], DONT, option, out);
        break;
    case DO:
        Positive(local_[option], WILL, WONT, option, out);
        break;
    case DONT:
        Negative(local_[option], WONT, option, out);
        break;
    default:
        break;
    }
}

} // namespace devicelink::telnet
