/*
 * Builds the client's com-port commands and interprets what the other side sends, on top of a
 * telnet decoder and option negotiator. Each side's Receive feeds raw bytes through decoder_,
 * collecting plain data, answering option negotiation into reply and acting on com-port
 * subnegotiations. A false return means the stream broke the protocol. The client keeps modem and
 * line state for the port to take, and the server turns client commands into requests placed among
 * the data.
 */
#include "devicelink/rfc2217_protocol.h"

namespace devicelink::rfc2217 {

using namespace telnet;

Bytes ComPortCommand(uint8_t command, std::span<const uint8_t> value) {
    Bytes payload{command};
    payload.insert(payload.end(), value.begin(), value.end());
    return Subnegotiation(OptComPort, payload);
}

// The baud goes big-endian: 9600 is 0x00002580, sent as 00 00 25 80.
Bytes BaudCommand(uint8_t command, uint32_t baud) {
    const uint8_t value[4] = {static_cast<uint8_t>(baud >> 24), static_cast<uint8_t>(baud >> 16),
                              static_cast<uint8_t>(baud >> 8), static_cast<uint8_t>(baud)};
    return ComPortCommand(command, value);
}

Bytes ByteCommand(uint8_t command, uint8_t value) {
    const uint8_t v[1] = {value};
    return ComPortCommand(command, v);
}

uint8_t ParityValue(ParityKind parity) {
    // The wire value is the enum's position plus one; ParityOf undoes it and accepts only 1..5.
    return static_cast<uint8_t>(parity) + 1;
}

std::optional<ParityKind> ParityOf(uint8_t value) {
    if (value < 1 || value > 5)
        return std::nullopt;
    return static_cast<ParityKind>(value - 1);
}

LineError LineErrorOf(uint8_t lineState) {
    // With several error bits set, only one is reported, in the order overrun, parity, framing,
    // break.
    if (lineState & kLineOverrun)
        return LineError::Overrun;
    if (lineState & kLineParity)
        return LineError::Parity;
    if (lineState & kLineFraming)
        return LineError::Framing;
    if (lineState & kLineBreak)
        return LineError::Break;
    return LineError::None;
}

ClientProtocol::ClientProtocol()
    : options_({OptBinary, OptSuppressGoAhead, OptComPort}, {OptBinary, OptSuppressGoAhead}) {}

Bytes ClientProtocol::Start() {
    Bytes out;
    options_.RequestLocal(OptComPort, out);
    options_.RequestLocal(OptBinary, out);
    options_.RequestRemote(OptBinary, out);
    options_.RequestLocal(OptSuppressGoAhead, out);
    options_.RequestRemote(OptSuppressGoAhead, out);
    return out;
}

bool ClientProtocol::Receive(std::span<const uint8_t> in, Bytes& data, Bytes& reply) {
    std::vector<Event> events;
    const bool ok = decoder_.Feed(in, data, events);
    // Processing stops at the first invalid com-port subnegotiation and returns false, though data
    // already holds the bytes decoded in this call.
    for (const Event& e : events) {
        if (auto* n = std::get_if<NegotiationEvent>(&e))
            options_.Receive(n->verb, n->option, reply);
        else if (!Handle(std::get<SubnegotiationEvent>(e)))
            return false;
    }
    return ok;
}

bool ClientProtocol::Handle(const SubnegotiationEvent& sub) {
    if (sub.option != OptComPort)
        return true; // an option we never agreed to: nothing to act on
    if (sub.payload.empty())
        return false;
    const uint8_t command = sub.payload[0];
    const size_t valueSize = sub.payload.size() - 1;
    switch (command) {
    // Server replies carry the command number plus kServerOffset.
    case NotifyModemstate + kServerOffset:
        if (valueSize != 1)
            return false;
        ModemState(sub.payload[1]);
        return true;
    case NotifyLinestate + kServerOffset:
        if (valueSize != 1)
            return false;
        // The bits are ORed in, so errors from several notifications survive until the port takes
        // them.
        lineState_ |= sub.payload[1] & (kLineOverrun | kLineParity | kLineFraming | kLineBreak);
        return true;
    case SetBaudrate + kServerOffset:
        // Only the length of the baud reply is checked; its value is ignored.
        return valueSize == 4;
    default:
        // Acknowledgements: their values are not trusted (some servers answer
        // SET-CONTROL wrongly or not at all).
        return true;
    }
}

void ClientProtocol::ModemState(uint8_t state) {
    const uint8_t lines = state & (kModemDsr | kModemCts);
    // Bits that differ from the last report name the changed lines: a last report of DSR only and
    // a new one of DSR and CTS give kCtsChanged. Changes accumulate until they are taken.
    const uint8_t differ = static_cast<uint8_t>(lines ^ reportedLines_);
    if (differ & kModemDsr)
        modemChanges_ |= kDsrChanged;
    if (differ & kModemCts)
        modemChanges_ |= kCtsChanged;
    reportedLines_ = lines;
    modemKnown_ = true;
}

ServerProtocol::ServerProtocol()
    : options_({OptBinary, OptSuppressGoAhead}, {OptBinary, OptSuppressGoAhead, OptComPort}) {}

Bytes ServerProtocol::Start() {
    Bytes out;
    options_.RequestLocal(OptBinary, out);
    options_.RequestRemote(OptBinary, out);
    options_.RequestLocal(OptSuppressGoAhead, out);
    options_.RequestRemote(OptSuppressGoAhead, out);
    return out;
}

bool ServerProtocol::Receive(std::span<const uint8_t> in, Bytes& data, Bytes& reply,
                             std::vector<Request>& requests) {
    // Offsets are counted from the bytes this call appends: a dataOffset of 5 with 3 bytes already
    // in data gives 2.
    const size_t dataBefore = data.size();
    std::vector<Event> events;
    const bool ok = decoder_.Feed(in, data, events);
    for (const Event& e : events) {
        if (auto* n = std::get_if<NegotiationEvent>(&e)) {
            options_.Receive(n->verb, n->option, reply);
            continue;
        }
        const auto& sub = std::get<SubnegotiationEvent>(e);
        if (sub.option != OptComPort)
            continue;
        // An empty com-port payload fails the whole feed, and the requests from later events are
        // dropped.
        if (sub.payload.empty())
            return false;
        if (sub.payload[0] > PurgeData)
            continue; // a later extension of the option: not ours to serve
        requests.push_back({sub.payload[0], Bytes(sub.payload.begin() + 1, sub.payload.end()),
                            sub.dataOffset - dataBefore});
    }
    return ok;
}

} // namespace devicelink::rfc2217
