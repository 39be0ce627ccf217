/*
 * Tests the Telnet codec: escaping of data and subnegotiations, and a Decoder that turns a byte
 * stream into data and events whatever the piece sizes. It also checks that failures on malformed
 * input are sticky. The Options table that answers negotiations is tested last. Decode feeds a
 * stream in pieces of a given size and collects the result.
 */
#include "devicelink/telnet_codec.h"

#include <gtest/gtest.h>

using namespace devicelink::telnet;

namespace {
struct Decoded {
    bool ok;
    Bytes data;
    std::vector<Event> events;
};

// Feeding stops at the first failure. The 22-byte stream below, in pieces of 5, goes in as 5, 5,
// 5, 5 and 2 bytes.
Decoded Decode(const Bytes& in, size_t pieceSize = 1000) {
    Decoder d;
    Decoded r{true, {}, {}};
    for (size_t i = 0; i < in.size() && r.ok; i += pieceSize)
        r.ok =
            d.Feed(std::span(in).subspan(i, std::min(pieceSize, in.size() - i)), r.data, r.events);
    return r;
}
} // namespace

TEST(TelnetCodec, EscapesEveryIacInDataAndSubnegotiations) {
    Bytes out;
    // Every 0xFF in data is doubled. In a subnegotiation only the payload is escaped, not the IAC
    // of SB and SE.
    AppendEscaped(out, Bytes{1, 0xFF, 0xFF, 2});
    EXPECT_EQ(out, (Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF, 2}));
    EXPECT_EQ(Subnegotiation(44, Bytes{1, 0, 0, 0xFF, 0x00}),
              (Bytes{IAC, SB, 44, 1, 0, 0, 0xFF, 0xFF, 0, IAC, SE}));
    EXPECT_EQ(Negotiation(WILL, 44), (Bytes{IAC, WILL, 44}));
}

TEST(TelnetCodec, DecodesDataCommandsAndSubnegotiationsInAnyPieces) {
    const Bytes in{'a', IAC, IAC, IAC, WILL, 3,   'b', IAC, 241 /*NOP*/, IAC, SB,
                   44,  107, IAC, IAC, 0x20, IAC, SE,  'c', IAC,         DO,  0};
    for (size_t piece : {1u, 2u, 5u, 100u}) {
        Decoded r = Decode(in, piece);
        ASSERT_TRUE(r.ok) << piece;
        // IAC IAC decodes to one 0xFF, and NOP yields neither data nor an event, which leaves
        // three events.
        EXPECT_EQ(r.data, (Bytes{'a', 0xFF, 'b', 'c'})) << piece;
        ASSERT_EQ(r.events.size(), 3u);
        auto* will = std::get_if<NegotiationEvent>(&r.events[0]);
        ASSERT_TRUE(will);
        EXPECT_EQ(will->verb, WILL);
        EXPECT_EQ(will->option, 3);
        auto* sub = std::get_if<SubnegotiationEvent>(&r.events[1]);
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->option, 44);
        EXPECT_EQ(sub->payload, (Bytes{107, 0xFF, 0x20}));
        EXPECT_EQ(std::get<NegotiationEvent>(r.events[2]).verb, DO);
        if (piece == 100) { // where each command stood in the data
            // Offsets count the data bytes decoded before each command: 'a' and 0xFF before WILL,
            // then 'b', then 'c'. They are checked only when all 22 bytes go in one Feed.
            EXPECT_EQ(will->dataOffset, 2u);
            EXPECT_EQ(sub->dataOffset, 3u);
            EXPECT_EQ(std::get<NegotiationEvent>(r.events[2]).dataOffset, 4u);
        }
    }
}

TEST(TelnetCodec, MalformedStreamsFailAndStayFailed) {
    const std::vector<Bytes> cases{
        {IAC, 17},                  // not a command
        {IAC, SE},                  // SE outside a subnegotiation
        {IAC, SB, IAC, SE},         // no option
        {IAC, SB, 44, 1, IAC, 'x'}, // neither SE nor IAC after IAC
        [] {
            Bytes b{IAC, SB, 44};
            b.insert(b.end(), Decoder::kMaxSubnegotiation + 1, 7);
            return b;
        }(),
    };
    for (const Bytes& c : cases) {
        Decoder d;
        Bytes data;
        std::vector<Event> events;
        EXPECT_FALSE(d.Feed(c, data, events));
        // A later well-formed byte still fails and adds no data, because a failed decoder stays
        // failed.
        EXPECT_FALSE(d.Feed(Bytes{'a'}, data, events));
        EXPECT_TRUE(d.Failed());
        EXPECT_TRUE(data.empty());
    }
}

TEST(TelnetOptions, AnswersOnceAndNeverReannouncesAgreedOptions) {
    // The first list holds the options this side may enable, and the second those the peer may
    // enable. ECHO is not in the second list and 24 is not in the first, so both are declined
    // below.
    Options client({OptBinary, OptSuppressGoAhead, OptComPort}, {OptBinary, OptSuppressGoAhead});
    Bytes out;
    client.RequestLocal(OptComPort, out);
    client.RequestLocal(OptComPort, out); // already asked
    EXPECT_EQ(out, (Bytes{IAC, WILL, OptComPort}));
    out.clear();

    client.Receive(DO, OptComPort, out); // answer to our request: nothing to send
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(client.LocalEnabled(OptComPort));
    client.Receive(DO, OptComPort, out); // repeated: stays quiet
    EXPECT_TRUE(out.empty());

    client.Receive(WILL, OptBinary, out); // peer offers, we accept once
    client.Receive(WILL, OptBinary, out);
    EXPECT_EQ(out, (Bytes{IAC, DO, OptBinary}));
    out.clear();

    client.Receive(WILL, 1 /*ECHO*/, out); // not wanted
    client.Receive(DO, 24 /*TERMINAL-TYPE*/, out);
    EXPECT_EQ(out, (Bytes{IAC, DONT, 1, IAC, WONT, 24}));
    EXPECT_FALSE(client.RemoteEnabled(1));
    out.clear();

    client.Receive(DONT, OptComPort, out); // peer switches it off: acknowledged once
    client.Receive(DONT, OptComPort, out);
    EXPECT_EQ(out, (Bytes{IAC, WONT, OptComPort}));
    EXPECT_FALSE(client.LocalEnabled(OptComPort));
}

TEST(TelnetOptions, RefusedRequestIsNotAnswered) {
    // When the peer refuses a request of ours, the refusal settles it without a reply and nothing
    // stays pending.
    Options client({OptComPort}, {});
    Bytes out;
    client.RequestLocal(OptComPort, out);
    out.clear();
    client.Receive(DONT, OptComPort, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(client.LocalEnabled(OptComPort));
    EXPECT_FALSE(client.LocalPending(OptComPort));
}
