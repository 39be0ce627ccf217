/*
 * Unit tests of the RFC 2217 encoding and of the client and server protocol state machines,
 * without sockets. Bytes go straight into Receive and come back as data, replies, requests and
 * line states. Pair wires a ClientProtocol and a ServerProtocol together, so a whole negotiation
 * is played in memory.
 */
#include "devicelink/rfc2217_protocol.h"

#include <gtest/gtest.h>

using namespace devicelink;
using namespace devicelink::rfc2217;
using namespace devicelink::telnet;

TEST(Rfc2217Commands, EncodeValuesInNetworkOrderWithIacDoubled) {
    // 57600 is 0x0000E100, sent most significant byte first. In 0x0001FFFF each 0xFF byte is
    // doubled inside the subnegotiation.
    EXPECT_EQ(BaudCommand(SetBaudrate, 57600),
              (Bytes{IAC, SB, 44, 1, 0x00, 0x00, 0xE1, 0x00, IAC, SE}));
    EXPECT_EQ(BaudCommand(SetBaudrate, 0x0001FFFF),
              (Bytes{IAC, SB, 44, 1, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, IAC, SE}));
    EXPECT_EQ(ByteCommand(SetControl, kDtrOn), (Bytes{IAC, SB, 44, 5, 8, IAC, SE}));
    EXPECT_EQ(ByteCommand(SetModemstateMask, 0xFF), (Bytes{IAC, SB, 44, 11, 0xFF, 0xFF, IAC, SE}));
    // Parity is coded 1 for none up to 5 for space, and the value 0 yields no parity value.
    EXPECT_EQ(ParityValue(pNone), 1);
    EXPECT_EQ(ParityValue(pSpace), 5);
    EXPECT_EQ(ParityOf(3), pEven);
    EXPECT_FALSE(ParityOf(0));
}

TEST(Rfc2217Commands, LineStateGivesTheWorstError) {
    // Flags are ranked overrun, parity, framing, break, and bits outside those four are ignored.
    // 0xFF has all of them set, so it gives overrun.
    EXPECT_EQ(LineErrorOf(0x00), LineError::None);
    EXPECT_EQ(LineErrorOf(0x01 | 0x40 | 0x20), LineError::None); // data ready, registers empty
    EXPECT_EQ(LineErrorOf(kLineBreak), LineError::Break);
    EXPECT_EQ(LineErrorOf(kLineFraming | kLineBreak), LineError::Framing);
    EXPECT_EQ(LineErrorOf(kLineParity | kLineFraming), LineError::Parity);
    EXPECT_EQ(LineErrorOf(0xFF), LineError::Overrun);
}

namespace {
// Runs both sides against each other until nothing more is said.
struct Pair {
    ClientProtocol client;
    ServerProtocol server;
    Bytes clientData, serverData;
    std::vector<Request> requests;

    // Each round hands every side what the other produced in the round before, and the exchange
    // stops once both are silent. After ten rounds it stops and returns true; any failed Receive
    // returns false.
    bool Exchange(Bytes toServer, Bytes toClient) {
        for (int round = 0; round < 10 && !(toServer.empty() && toClient.empty()); ++round) {
            Bytes replyToClient, replyToServer;
            if (!server.Receive(toServer, serverData, replyToClient, requests))
                return false;
            if (!client.Receive(toClient, clientData, replyToServer))
                return false;
            toServer = std::move(replyToServer);
            toClient = std::move(replyToClient);
        }
        return true;
    }
};
} // namespace

TEST(Rfc2217Negotiation, ClientAndServerAgreeOnTheComPortOption) {
    Pair p;
    ASSERT_TRUE(p.Exchange(p.client.Start(), p.server.Start()));
    EXPECT_TRUE(p.client.ComPortAgreed());
    EXPECT_TRUE(p.server.ComPortAgreed());
    EXPECT_FALSE(p.client.ComPortRefused());
}

TEST(Rfc2217Negotiation, PlainTelnetServerRefuses) {
    ClientProtocol client;
    Bytes data, reply;
    client.Start();
    // The server refuses the option and offers ECHO, option 1. The client records the refusal and
    // declines the echo.
    ASSERT_TRUE(client.Receive(Bytes{IAC, DONT, OptComPort, IAC, WILL, 1}, data, reply));
    EXPECT_TRUE(client.ComPortRefused());
    EXPECT_EQ(reply, (Bytes{IAC, DONT, 1})); // echo is not wanted
}

TEST(Rfc2217Client, LinesStayUnknownUntilTheServerTellsThenChangesAreReported) {
    ClientProtocol client;
    Bytes data, reply;
    EXPECT_FALSE(client.ModemStateKnown());
    EXPECT_FALSE(client.Dsr());
    // 0x30 sets DSR and CTS. The first report counts both as changed against the unknown state,
    // and TakeModemChanges clears what it returns.
    ASSERT_TRUE(client.Receive(Bytes{IAC, SB, 44, 107, 0x30, IAC, SE}, data, reply));
    EXPECT_TRUE(client.ModemStateKnown());
    EXPECT_TRUE(client.Dsr());
    EXPECT_TRUE(client.Cts());
    EXPECT_EQ(client.TakeModemChanges(), kDsrChanged | kCtsChanged);
    EXPECT_EQ(client.TakeModemChanges(), 0);
    // 0x12 keeps CTS and clears DSR, so only the DSR change is reported.
    ASSERT_TRUE(client.Receive(Bytes{IAC, SB, 44, 107, 0x12, IAC, SE}, data, reply));
    EXPECT_FALSE(client.Dsr());
    EXPECT_EQ(client.TakeModemChanges(), kDsrChanged);
}

TEST(Rfc2217Client, CollectsLineStateAndToleratesOddAcknowledgements) {
    ClientProtocol client;
    Bytes data, reply;
    ASSERT_TRUE(
        client.Receive(Bytes{IAC, SB, 44,  106, kLineParity, IAC, SE, 'x', IAC,        SB,  44,
                             105, 99, IAC, SE,  IAC,         SB,  44, 106, kLineBreak, IAC, SE},
                       data, reply));
    EXPECT_EQ(data, Bytes{'x'});
    EXPECT_EQ(client.TakeLineState(), kLineParity | kLineBreak);
    EXPECT_EQ(client.TakeLineState(), 0);
}

TEST(Rfc2217Client, MalformedNotificationsFail) {
    // Each input must fail: a subnegotiation without a command, a modem state without a value, a
    // two-byte line state, a two-byte baud reply, and IAC followed by a byte that is no command.
    for (const Bytes& in : {Bytes{IAC, SB, 44, IAC, SE}, Bytes{IAC, SB, 44, 107, IAC, SE},
                            Bytes{IAC, SB, 44, 106, 1, 2, IAC, SE},
                            Bytes{IAC, SB, 44, 101, 0, 0, IAC, SE}, Bytes{IAC, 3}}) {
        ClientProtocol client;
        Bytes data, reply;
        EXPECT_FALSE(client.Receive(in, data, reply));
    }
}

TEST(Rfc2217Server, PassesComPortRequestsAndData) {
    ServerProtocol server;
    Bytes data, reply;
    std::vector<Request> requests;
    Bytes in = BaudCommand(SetBaudrate, 115200);
    in.push_back(0xFF);
    in.push_back(0xFF);
    in.push_back('a');
    const Bytes purge = ByteCommand(PurgeData, kPurgeTransmit);
    in.insert(in.end(), purge.begin(), purge.end());
    ASSERT_TRUE(server.Receive(in, data, reply, requests));
    // The doubled 0xFF yields one data byte. Requests carry their raw value bytes; 115200 is
    // 0x0001C200.
    EXPECT_EQ(data, (Bytes{0xFF, 'a'}));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, SetBaudrate);
    EXPECT_EQ(requests[0].value, (Bytes{0, 1, 0xC2, 0}));
    EXPECT_EQ(requests[1].command, PurgeData);
    EXPECT_EQ(requests[1].value, Bytes{kPurgeTransmit});
    EXPECT_EQ(requests[0].dataOffset, 0u);
    EXPECT_EQ(requests[1].dataOffset, 2u); // after the data that came before it
}
