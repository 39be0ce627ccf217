/*
 * Drives InstallCommand in process against the simulated devices on a virtual pump, so that waits
 * of many seconds finish at once and elapsed time can be read from pump.NowMs(). Each Run sets the
 * scenario in KELVOR_SIM_SCENARIO, answers dialogs by the options' answer policy, can post a
 * Ctrl-C at a virtual time, and prints the outcome into out and err for the tests to search. With
 * NumberedTexts in place the expected output reads as T and a text number, such as T710. The last
 * tests call UnknownDeviceTypeProblem, CodeMeaning and ClassifyQuestion directly.
 */
#include "install_command.h"

#include "devicelink/connection_probe.h"
#include "framework/virtual_pump.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

using namespace cli;

namespace {

// The command on virtual time: the simulated device is a peer of the pump,
// so waits of many seconds take none.
class InstallCommandTest : public testing::Test {
protected:
    // With cancelAfterMs, Ctrl-C comes that long after the start.
    int Run(const std::string& scenario, std::optional<uint64_t> cancelAfterMs = std::nullopt) {
        // Set before the command runs and removed at the end, so one test's scenario does not
        // reach the next Run.
        setenv("KELVOR_SIM_SCENARIO", scenario.c_str(), 1);
        TerminalDialogs dialogs(options.answers, err);
        framework::ScopedDialogs installed(dialogs);
        std::string error;
        // options.port must be a name ParsePortName accepts, because its result is dereferenced
        // without a check.
        InstallCommand command(options, *ParsePortName(options.port, error), {out, err, false},
                               dialogs, cancelRequested);
        // Cleared on each call because some tests call Run more than once. The callback stamps the
        // virtual time at which the port opened.
        portOpenedMs.reset();
        command.OnPortOpened = [&] { portOpenedMs = pump.NowMs(); };
        // Posted at an absolute virtual time on the pump. It sets cancelRequested, which the
        // command was given at construction, and then calls Cancel.
        if (cancelAfterMs)
            pump.PostAt(pump.NowMs() + *cancelAfterMs, [&] {
                cancelRequested = true;
                command.Cancel();
            });
        const int status = command.Execute();
        report = command.Report();
        // Prints the final message into out and err, so the tests can compare it together with the
        // dialog transcript.
        PrintOutcome(report, status, command.OwnFinding(), false, {out, err, false});
        unsetenv("KELVOR_SIM_SCENARIO");
        return status;
    }

    // Questions and their automatic answers as printed.
    size_t Count(const std::string& text) const {
        // Overlapping occurrences are counted too, because each search resumes one character past
        // the last hit.
        size_t n = 0;
        for (size_t at = err.str().find(text); at != std::string::npos;
             at = err.str().find(text, at + 1))
            ++n;
        return n;
    }

    framework::VirtualPump pump{1000000};
    framework::ScopedPump installedPump{pump};
    testsupport::NumberedTexts texts;
    testsupport::TempDir dir;
    std::atomic<bool> cancelRequested{false};
    std::ostringstream out, err;
    RunReport report;
    std::optional<uint64_t> portOpenedMs;
    // The defaults are the new protocol on the vestrano simulator at 57600. Tests change fields
    // before calling Run. The lambda runs after dir exists, because members initialise in
    // declaration order.
    Options options = [this] {
        Options o;
        o.port = "sim:vestrano";
        o.newProtocol = true;
        o.baud = 57600;
        o.folder = testsupport::MakeInstallFolder(dir, "vestrano", "VESTRANO").string();
        return o;
    }();
};

} // namespace

TEST_F(InstallCommandTest, KeepsWaitingForTheDecisionWithinItsTimeOut) {
    // busy=25 keeps the device deciding for 25 s. With the default decision time-out the
    // keep-waiting question comes twice, both answers are yes, and all four files go out.
    EXPECT_EQ(Run("busy=25"), kExitInstalled) << err.str();
    EXPECT_EQ(Count("T713\nT714\n-> Ja\n"), 2u) << err.str();
    EXPECT_EQ(out.str(), "T710\n");
    EXPECT_EQ(report.result, 32768);
    EXPECT_EQ(report.files.size(), 4u);
    for (const auto& file : report.files)
        EXPECT_TRUE(file.sent) << file.name;
}

TEST_F(InstallCommandTest, StopsWaitingWhenTheDecisionTimeOutIsOver) {
    // With a 15 s limit the first keep-waiting question gets yes and the second gets no. The run
    // then fails with result 0 before a single byte is sent.
    options.decisionTimeoutSeconds = 15;
    EXPECT_EQ(Run("busy=25"), kExitFailed);
    EXPECT_EQ(Count("T713\nT714\n-> Ja\n"), 1u) << err.str();
    EXPECT_EQ(Count("T713\nT714\n-> Nein\n"), 1u) << err.str();
    EXPECT_EQ(out.str(), "T711\n\nWarten auf die Entscheidung des Ger\xC3\xA4ts abgebrochen\n")
        << "result 0: text 711 and the reason";
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(report.bytesSent, 0);
}

TEST_F(InstallCommandTest, NoDeclinesTheFirstQuestion) {
    // With the No policy the first question is declined, so the run stops there.
    options.answers = AnswerPolicy::No;
    EXPECT_EQ(Run("busy=25"), kExitFailed);
    EXPECT_EQ(Count("-> Nein\n"), 1u) << err.str();
}

TEST_F(InstallCommandTest, ProbesAgainUntilTheConnectTimeOut) {
    // The old protocol: the device never takes part, every probe fails with a code.
    options.port = "sim:periblock";
    options.newProtocol = false;
    options.baud = 19200;
    options.folder = testsupport::MakeInstallFolder(dir, "periblock", "PERIBLOCK").string();
    // 60 s of probing passes in virtual time. Retry questions answered yes must come at least
    // twice, and the final no comes once the time-out is reached.
    options.connectTimeoutSeconds = 60;
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(Run("silent-after=0"), kExitNoDevice);
    EXPECT_GE(pump.NowMs() - start, 60000u);
    EXPECT_LE(pump.NowMs() - start, 60100u) << "the connect time-out is an upper bound";
    EXPECT_GE(Count("beim Verbindungsaufbau!\nNochmal probieren?\n-> Ja\n"), 2u) << err.str();
    EXPECT_EQ(Count("beim Verbindungsaufbau!\nNochmal probieren?\n-> Nein\n"), 1u) << err.str();
    EXPECT_NE(report.message.find("No device identified on sim:periblock within 60 s"),
              std::string::npos)
        << report.message;
    EXPECT_EQ(out.str(), "");
}

TEST_F(InstallCommandTest, AProbeUnderWayEndsAtTheConnectDeadline) {
    // Each probe of a silent device takes more than one wait period of 10 s.
    struct Case {
        bool newProtocol;
        int connectTimeout;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {false, 5, "within 5 s."}, // the first probe is cut: no code of its own
        {false, 15, "within 15 s (last code 1002: a packet failed: the device did not answer in time)."},
        {true, 15, "within 15 s (last code 2: the device did not answer in time)."},
    };
    const std::string periblock =
        testsupport::MakeInstallFolder(dir, "periblock", "PERIBLOCK").string();
    const std::string vestrano = options.folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectTimeout);
        options.port = c.newProtocol ? "sim:vestrano" : "sim:periblock";
        options.newProtocol = c.newProtocol;
        options.folder = c.newProtocol ? vestrano : periblock;
        options.connectTimeoutSeconds = c.connectTimeout;
        const uint64_t start = pump.NowMs();
        EXPECT_EQ(Run("silent-after=0"), kExitNoDevice);
        ASSERT_TRUE(portOpenedMs);
        // The deadline is measured from the port opening, which must come within 100 ms of Run's
        // start. For 15 s the end must fall between 15000 and 15100 ms after opening.
        EXPECT_GE(pump.NowMs() - *portOpenedMs, c.connectTimeout * 1000u);
        EXPECT_LE(pump.NowMs() - *portOpenedMs, c.connectTimeout * 1000u + 100) << err.str();
        EXPECT_LT(*portOpenedMs - start, 100u);
        EXPECT_NE(report.message.find("No device identified on sim:" +
                                      std::string(c.newProtocol ? "vestrano " : "periblock ") +
                                      c.reason),
                  std::string::npos)
            << report.message;
        // Only err is cleared between cases; report is overwritten by each Run.
        err.str("");
    }
}

TEST_F(InstallCommandTest, TheFirstProbeComesOnTheDialogsTimerHalfASecondAfterOpening) {
    // The old protocol raises the line for 18 ticks before the identification
    // goes out; the trace times a block when its exchange is over.
    options.port = "sim:periblock";
    options.newProtocol = false;
    options.baud = 19200;
    // With only new-protocol devices accepted, the old-protocol device is not taken and the run
    // ends with kExitNoDevice. The test needs only the time of the first block sent.
    options.accept = AcceptedFamilies::New;
    options.verbose = true;
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(Run(""), kExitNoDevice);
    ASSERT_TRUE(portOpenedMs);
    const std::string trace = err.str();
    // The first 11-byte block sent. Its trace line starts with seconds counted from start.
    const size_t sent = trace.find(" sent 11 ");
    ASSERT_NE(sent, std::string::npos) << trace;
    const size_t lineStart = trace.rfind('\n', sent) + 1;
    const uint64_t sentMs =
        start +
        static_cast<uint64_t>(std::stod(trace.substr(lineStart, sent - lineStart)) * 1000 + 0.5);
    // The lower bound is the half second plus 17 ticks of 55 ms: 500 + 935 = 1435 ms after
    // opening.
    EXPECT_GE(sentMs - *portOpenedMs, 500u + 17 * 55) << trace;
    EXPECT_LT(sentMs - *portOpenedMs, 2000u) << trace;
    EXPECT_EQ(Count("Verbindung wird aufgebaut...\n"), 1u) << trace;
}

TEST_F(InstallCommandTest, CtrlCEndsAProbeUnderWayAtOnce) {
    options.connectTimeoutSeconds = 60;
    const uint64_t start = pump.NowMs();
    // Ctrl-C at 3 s of virtual time must end the 60 s probe within 100 ms and print T707.
    EXPECT_EQ(Run("silent-after=0", 3000), kExitCancelled);
    EXPECT_LE(pump.NowMs() - start, 3100u);
    EXPECT_EQ(out.str(), "T707\n");
    EXPECT_TRUE(report.cancelled);
}

TEST_F(InstallCommandTest, CtrlCWhileABusyDeviceDecidesCancelsTheRun) {
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(Run("busy=25", 5000), kExitCancelled) << err.str();
    // busy=25 would take far longer; the 7 s bound shows the cancel from 5 s takes effect at the
    // device's next busy command.
    EXPECT_LE(pump.NowMs() - start, 7000u) << "the next busy command ends the wait";
    EXPECT_EQ(out.str(), "T707\n");
    EXPECT_TRUE(report.cancelled);
    // 32768 is 0x8000, so the masked value must not equal 0x8000.
    EXPECT_NE(report.result & 0x8000, 0x8000) << report.result;
    EXPECT_EQ(report.bytesSent, 0);
    for (const auto& file : report.files)
        EXPECT_FALSE(file.sent) << file.name;
}

TEST_F(InstallCommandTest, AFolderForNoKnownDeviceIsRefusedBeforeAnyPortOpens) {
    // The port does not exist, so a run that reached the port would end differently, and
    // portOpenedMs must stay empty.
    options.port = "/dev/kelvor-no-such-port";
    options.folder = testsupport::MakeInstallFolder(dir, "zebra\x1b[2J", "ZEBRA").string();
    EXPECT_EQ(Run(""), kExitFolderInvalid);
    EXPECT_FALSE(portOpenedMs);
    // The escape byte in the folder name shows up in the message as the text \x1b.
    EXPECT_EQ(err.str(), "The install folder " + (dir / "zebra\\x1b[2J").string() +
                             " cannot be installed: INSTALL.MEN names the device type \"ZEBRA\", "
                             "which is none of PERIBLOCK, VESTRANO and OMNIVEX.\n");
    EXPECT_EQ(out.str(), "");

    // Accepted families given on the command line: the device decides.
    options.accept = AcceptedFamilies::Both;
    err.str("");
    EXPECT_EQ(Run(""), kExitNoDevice);
    EXPECT_NE(err.str().find("Angew\xC3\xA4hlte Schnittstelle konnte nicht ge\xC3\xB6" "ffnet"),
              std::string::npos)
        << err.str();
}

TEST(InstallCommand, WhatIsWrongWithTheDeviceTypeOfAFolder) {
    const std::string columns(80, 'x');
    struct Case {
        std::string rest; // column 81 onwards
        std::string problem;
    };
    // Column 81 onwards of INSTALL.MEN's first line holds the device type. Case and surrounding
    // spaces do not matter, and an empty column is accepted. In the message a control byte is
    // escaped and a byte above 0x7F is converted.
    const std::vector<Case> cases = {
        {"PERIBLOCK", ""},
        {" vestrano ", ""},
        {"OMNIVEX", ""},
        {"", ""}, // no type column: the old devices
        {"ZEBRA", "INSTALL.MEN names the device type \"ZEBRA\", which is none of PERIBLOCK, "
                  "VESTRANO and OMNIVEX."},
        {"   ", "INSTALL.MEN names no device type."},
        {"VESTRANO\nsecond line\n", "INSTALL.MEN: the device type column holds \"VESTRANO\" and a "
                                    "line feed (LF); its first line must end with CR (or Ctrl-Z)."},
        {"\x1b[2J", "INSTALL.MEN names the device type \"\\x1b[2J\", which is none of "
                     "PERIBLOCK, VESTRANO and OMNIVEX."},
        {"\x84", "INSTALL.MEN names the device type \"\xE4\", which is none of PERIBLOCK, "
                 "VESTRANO and OMNIVEX."}, // code page 437 shown in Windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnknownDeviceTypeProblem(columns + c.rest), c.problem) << c.rest;
}

TEST(InstallCommand, CodesInWords) {
    // 0 and codes with no known meaning give an empty string. The other samples come from several
    // code ranges.
    EXPECT_EQ(CodeMeaning(0), "");
    EXPECT_EQ(CodeMeaning(7), "a block longer than expected, or the input overflowed");
    EXPECT_EQ(CodeMeaning(1006), "a packet failed: the device did not raise CTS (not ready)");
    EXPECT_EQ(CodeMeaning(20), "the device answered NO");
    EXPECT_EQ(CodeMeaning(214), "cancelled");
    EXPECT_EQ(CodeMeaning(2000), "the link was not active");
    EXPECT_EQ(CodeMeaning(1020), "");
    EXPECT_EQ(CodeMeaning(4711), "");
}

TEST(ClassifyQuestion, ByTheTextsTheCoreBuilds) {
    testsupport::NumberedTexts texts;
    // A probe failure question counts as try-again only when the code passed in matches the one it
    // was built from: built with 6, checked against 1006, it gives Other.
    EXPECT_EQ(ClassifyQuestion(devicelink::ProbeFailureQuestion(1006), 1006), Question::TryAgain);
    EXPECT_EQ(ClassifyQuestion(devicelink::ProbeFailureQuestion(6), 1006), Question::Other);
    for (uint32_t families = 1; families <= 3; ++families)
        EXPECT_EQ(ClassifyQuestion(devicelink::WrongDeviceQuestion(families), 0),
                  Question::WrongDevice);
    // The keep-waiting and confirm-again pairs are matched on exact text. The confirm pair must be
    // separated by CR LF, since a bare LF gives Other.
    EXPECT_EQ(ClassifyQuestion("T713\nT714", 0), Question::KeepWaiting);
    EXPECT_EQ(ClassifyQuestion("T715\r\nT716", 0), Question::ConfirmAgain);
    EXPECT_EQ(ClassifyQuestion("T715\nT716", 0), Question::Other);
}
