#include "devicelink/connection_probe.h"

#include "framework/clock.h"
#include "framework/win1252.h"
#include "tests/support/device_link_fixture.h"
#include "tests/support/port_bench.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace devicelink;
using Bytes = std::vector<uint8_t>;

namespace {

DeviceScenario Device(DeviceFamily family, uint16_t version = 0x301) {
    DeviceScenario scenario;
    scenario.Family = family;
    scenario.AnswerVersion = version;
    return scenario;
}

} // namespace

// A probe takes its pauses: the new protocol 18 ticks after raising the
// line, 1, 5, 5 and 1 in the handshake and 18 before the answer; the old one
// 1 and 17 after raising RTS, 1 after the command and 18 before the answer.
TEST(ConnectionProbe, AcceptedDevicesEstablishTheLink) {
    struct Case {
        DeviceFamily family;
        uint16_t version; // the device's answer to the handshake
        bool newProtocol;
        uint32_t families;
        const char* status;
        uint8_t offered; // high byte 3, low byte of the version offered
        bool extended;
        uint32_t ticks; // until the probe is over
    };
    for (const Case& c :
         {Case{DeviceFamily::Periblock, 0x301, false, kFamilyOld,
               "Verbindung mit PERIBLOCK\r(Geräteversion bis 2002) !", 0, false, 43},
          Case{DeviceFamily::Vestrano, 0x301, true, kFamilyNew,
               "Verbindung mit\rPERIBLOCK (Geräteversion ab 2002), bzw.\rVESTRANO !", 0x02, true,
               54},
          Case{DeviceFamily::Periblock, 0x301, true, kFamilyOld | kFamilyNew,
               "Verbindung aufgebaut!", 0x01, true, 54},
          Case{DeviceFamily::Vestrano, 0x300, true, kFamilyOld | kFamilyNew,
               "Verbindung aufgebaut!", 0x01, false, 54},
          Case{DeviceFamily::Vestrano, 0x301, false, kFamilyOld | kFamilyNew,
               "Verbindung aufgebaut!", 0, false, 43}}) {
        SCOPED_TRACE(c.status);
        testsupport::ScriptedDialogs dialogs;
        testsupport::DeviceLink link(Device(c.family, c.version), c.newProtocol ? 57600 : 19200);
        // Bytes left over from before are flushed when the line is raised.
        const uint8_t stale[3] = {0x05, 0x00, 0x42};
        link.deviceEnd->Queue(stale, sizeof stale);
        const uint64_t start = link.pump.Ticks();
        tConnectionProbe probe(link.port);
        probe.NewProtocol = c.newProtocol;
        probe.AcceptedFamilies = c.families;
        EXPECT_TRUE(probe.Probe());
        EXPECT_EQ(link.pump.NowMs(), framework::MsOfTick(start + c.ticks));
        EXPECT_TRUE(probe.LinkEstablished);
        EXPECT_FALSE(probe.Abandoned);
        EXPECT_EQ(probe.StatusText, framework::Win1252(c.status));
        EXPECT_TRUE(link.port.Active());
        EXPECT_EQ(link.port.ExtendedProtocol, c.extended);
        EXPECT_EQ(link.port.LineHandshake, !c.newProtocol);
        EXPECT_EQ(link.Record().Commands, std::vector<uint16_t>{kCmdIdentify});
        if (c.newProtocol) {
            EXPECT_EQ(Bytes(link.Record().HandshakeRequest.begin() + 2,
                            link.Record().HandshakeRequest.begin() + 4),
                      (Bytes{c.offered, 0x03}));
        }
    }
}

// The answer is compared with its length byte: the VESTRANO text followed
// by one more character is another device.
TEST(ConnectionProbe, AnswerIsComparedWithItsLength) {
    using testsupport::Checksum;
    using testsupport::Frame;
    using testsupport::Text;
    using testsupport::operator+;
    testsupport::ScriptedDialogs dialogs;
    testsupport::PortBenchOf<tTavlixComport> bench;
    bench.DeviceLineUp();
    const Bytes request = Bytes{0x00, 0x01, 0x02, 0x03, 0xFA, 0x0F} + Bytes(58, 0);
    const Bytes reply = Bytes{0x00, 0x01, 0x01, 0x03} + Bytes(60, 0);
    const Bytes identify{8, 'K', 'o', 'm', 'm', 'a', 'n', 'd', 'o', 0x88, 0x13};
    const Bytes answer = Bytes{22} + Text("Ich bin ein VESTRANO!x");
    // Bytes the program has sent when the device answers: the request, its
    // "OK", the reply's checksum, the "OK" block, its "OK", the command, its "OK".
    bench.script.Answer(66, Checksum(request));
    bench.script.Answer(68, Frame(reply));
    bench.script.Answer(72, Text("OK"));
    bench.script.Answer(76, Checksum(Text("OK")));
    bench.script.Answer(91, Checksum(identify));
    bench.script.Answer(93, Frame(answer));
    bench.script.Answer(97, Text("OK"));
    tConnectionProbe probe(bench.port);
    probe.AcceptedFamilies = kFamilyNew;
    dialogs.Answer(framework::mrNo);
    EXPECT_TRUE(probe.Probe());
    EXPECT_FALSE(probe.LinkEstablished);
    EXPECT_TRUE(probe.Abandoned);
    EXPECT_EQ(dialogs.LastMessage().Text, WrongDeviceQuestion(kFamilyNew));
    EXPECT_EQ(bench.DeviceGot(), Frame(request) + Text("OK") + Checksum(reply) + Frame(Text("OK")) +
                                     Text("OK") + Frame(identify) + Text("OK") + Checksum(answer));
}

TEST(ConnectionProbe, NewOnlySwitchesBothSidesTo115200) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::DeviceLink link(Device(DeviceFamily::Vestrano, 0x302), 57600);
    tConnectionProbe probe(link.port);
    probe.AcceptedFamilies = kFamilyNew;
    EXPECT_TRUE(probe.Probe());
    EXPECT_EQ(link.port.Baud(), 115200);
    EXPECT_EQ(link.port.DeviceVersion, 0x302);
    EXPECT_EQ(link.port.DeviceIdent, 256);
    EXPECT_EQ(link.Record().Baud, 115200);
}

TEST(ConnectionProbe, RefusedConfirmationRestoresTheBaudRateAndAsks) {
    testsupport::ScriptedDialogs dialogs;
    DeviceScenario scenario = Device(DeviceFamily::Vestrano, 0x302);
    scenario.NoConfirmations = {0};
    testsupport::DeviceLink link(scenario, 57600);
    tConnectionProbe probe(link.port);
    probe.AcceptedFamilies = kFamilyNew;
    dialogs.Answer(framework::mrNo);
    EXPECT_TRUE(probe.Probe());
    EXPECT_TRUE(probe.Abandoned);
    EXPECT_FALSE(probe.LinkEstablished);
    EXPECT_EQ(link.port.Baud(), 57600);
    EXPECT_FALSE(link.port.Active());
    EXPECT_EQ(dialogs.LastMessage().Text,
              "Fehler (  20) beim Verbindungsaufbau!\rNochmal probieren?");
    EXPECT_EQ(link.port.DeviceVersion, 0x302);
}

TEST(ConnectionProbe, WrongDeviceIsAskedAboutAndCanBeTriedAgain) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::DeviceLink link(Device(DeviceFamily::Periblock), 57600);
    tConnectionProbe probe(link.port);
    probe.AcceptedFamilies = kFamilyNew;
    dialogs.Answer(framework::mrYes).Answer(framework::mrNo);
    EXPECT_FALSE(probe.Probe()); // "try again": the dialog stays
    EXPECT_FALSE(probe.Abandoned);
    EXPECT_FALSE(link.port.Active());
    link.pump.Advance(500); // the dialog's timer probes again
    EXPECT_TRUE(probe.Probe());
    EXPECT_TRUE(probe.Abandoned);
    EXPECT_EQ(dialogs.LastMessage().Text, WrongDeviceQuestion(kFamilyNew));
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

TEST(ConnectionProbe, NoAcceptedFamilyEndsWithoutAQuestion) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::DeviceLink link(Device(DeviceFamily::Vestrano), 57600);
    tConnectionProbe probe(link.port);
    probe.AcceptedFamilies = 4;
    EXPECT_TRUE(probe.Probe());
    EXPECT_TRUE(probe.Abandoned);
    EXPECT_TRUE(dialogs.Messages().empty());
}

// A failed probe releases the line (a pause of 18 ticks, RTS low), drops
// DTR and asks whether to try again.
TEST(ConnectionProbe, FailedProbeReleasesTheLineAndAsks) {
    struct Case {
        const char* what;
        DeviceScenario scenario;
        bool newProtocol;
        int lastResult;     // of the last block
        uint32_t lastTicks; // its length in ticks
        const char* question;
        uint16_t ident, version; // what the port keeps of the handshake
    };
    DeviceScenario unanswered = Device(DeviceFamily::Vestrano);
    // Handshake request, reply and "OK", command 5000: then silence.
    unanswered.SilentAfterBlocks = 4;
    DeviceScenario foreign = Device(DeviceFamily::Vestrano);
    foreign.AnswerIdent = 255;
    DeviceScenario mute = Device(DeviceFamily::Periblock);
    mute.SilentAfterBlocks = 1;
    for (const Case& c :
         {Case{"identification never answered", unanswered, true, kReceiveTimeout, 183,
               "Fehler (1002) beim Verbindungsaufbau!\rNochmal probieren?", 256, 0x301},
          Case{"another identifier", foreign, true, kBlockOk, 0,
               "Fehler (  20) beim Verbindungsaufbau!\rNochmal probieren?", 0, 0},
          Case{"the old line never raised for the answer", mute, false, kNotReady, 183,
               "Fehler (1006) beim Verbindungsaufbau!\rNochmal probieren?", 256, 0x302}}) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedDialogs dialogs;
        testsupport::DeviceLink link(c.scenario, c.newProtocol ? 57600 : 19200);
        std::vector<BlockRecord> blocks;
        link.port.SetBlockTrace([&](const BlockRecord& r) { blocks.push_back(r); });
        link.port.DeviceIdent = 256; // as an earlier device left them
        link.port.DeviceVersion = 0x302;
        tConnectionProbe probe(link.port);
        probe.NewProtocol = c.newProtocol;
        probe.AcceptedFamilies = kFamilyOld | kFamilyNew;
        dialogs.Answer(framework::mrYes);
        EXPECT_FALSE(probe.Probe());
        ASSERT_FALSE(blocks.empty());
        const BlockRecord& last = blocks.back();
        EXPECT_EQ(last.result, c.lastResult);
        EXPECT_EQ(last.endTick - last.startTick, c.lastTicks);
        // The release pause: more than 18 ticks after the failed block.
        EXPECT_EQ(link.pump.NowMs(), framework::MsOfTick(last.endTick + 19));
        EXPECT_FALSE(link.port.Library().RTS());
        EXPECT_FALSE(link.port.Library().DTR());
        EXPECT_FALSE(link.port.Active());
        EXPECT_EQ(dialogs.LastMessage().Text, c.question);
        EXPECT_FALSE(probe.Abandoned);
        EXPECT_EQ(link.port.DeviceIdent, c.ident);
        EXPECT_EQ(link.port.DeviceVersion, c.version);
    }
}

// Without a raised line the new protocol asks nothing: the timer tries again.
TEST(ConnectionProbe, LineThatCannotBeRaisedAsksNothing) {
    testsupport::ScriptedDialogs dialogs;
    testsupport::PortBenchOf<tTavlixComport> bench; // the device never raises its line
    bench.script.MirrorRts = false;
    tConnectionProbe probe(bench.port);
    probe.AcceptedFamilies = kFamilyNew;
    EXPECT_FALSE(probe.Probe());
    EXPECT_EQ(probe.LastCode, kNotReady);
    EXPECT_FALSE(probe.Abandoned);
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(bench.pump.NowMs(), framework::MsOfTick(183)); // one period of 10 s
    EXPECT_FALSE(bench.port.Active());
    EXPECT_FALSE(bench.port.Library().DTR());
    EXPECT_TRUE(bench.DeviceGot().empty());
}

TEST(ConnectionProbe, FailureQuestionRightAlignsTheCode) {
    EXPECT_EQ(ProbeFailureQuestion(6), "Fehler (   6) beim Verbindungsaufbau!\rNochmal probieren?");
    EXPECT_EQ(ProbeFailureQuestion(1006),
              "Fehler (1006) beim Verbindungsaufbau!\rNochmal probieren?");
}

TEST(ConnectionProbe, LineStateText) {
    testsupport::DeviceLink link(Device(DeviceFamily::Vestrano));
    tConnectionProbe probe(link.port);
    EXPECT_EQ(probe.ShowLineState(), "Verbindung wird aufgebaut...");
    link.deviceEnd->SetDTR(false);
    EXPECT_EQ(probe.ShowLineState(), framework::Win1252("Kein Anschluß"));
}
