#include "install_command.h"

#include "devicelink/connection_probe.h"
#include "framework/virtual_pump.h"
#include "tests/support/numbered_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace cli;

namespace {

// The command on virtual time: the simulated device is a peer of the pump,
// so waits of many seconds take none.
class InstallCommandTest : public testing::Test {
protected:
    int Run(const std::string& scenario) {
        setenv("KELVOR_SIM_SCENARIO", scenario.c_str(), 1);
        TerminalDialogs dialogs(options.answers, err);
        framework::ScopedDialogs installed(dialogs);
        std::string error;
        InstallCommand command(options, *ParsePortName(options.port, error), {out, err, false},
                               dialogs, cancelRequested);
        const int status = command.Execute();
        report = command.Report();
        unsetenv("KELVOR_SIM_SCENARIO");
        return status;
    }

    // Questions and their automatic answers as printed.
    size_t Count(const std::string& text) const {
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
    EXPECT_EQ(Run("busy=25"), kExitInstalled) << err.str();
    EXPECT_EQ(Count("T713\nT714\n-> Ja\n"), 2u) << err.str();
    EXPECT_EQ(out.str(), "T710\n");
    EXPECT_EQ(report.result, 32768);
    EXPECT_EQ(report.files.size(), 4u);
    for (const auto& file : report.files)
        EXPECT_TRUE(file.sent) << file.name;
}

TEST_F(InstallCommandTest, StopsWaitingWhenTheDecisionTimeOutIsOver) {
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
    options.connectTimeoutSeconds = 60;
    const uint64_t start = pump.NowMs();
    EXPECT_EQ(Run("silent-after=0"), kExitNoDevice);
    EXPECT_GE(pump.NowMs() - start, 60000u);
    EXPECT_LT(pump.NowMs() - start, 90000u);
    EXPECT_GE(Count("beim Verbindungsaufbau!\nNochmal probieren?\n-> Ja\n"), 2u) << err.str();
    EXPECT_EQ(Count("beim Verbindungsaufbau!\nNochmal probieren?\n-> Nein\n"), 1u) << err.str();
    EXPECT_NE(report.message.find("No device identified on sim:periblock within 60 s"),
              std::string::npos)
        << report.message;
    EXPECT_EQ(out.str(), "");
}

TEST(ClassifyQuestion, ByTheTextsTheCoreBuilds) {
    testsupport::NumberedTexts texts;
    EXPECT_EQ(ClassifyQuestion(devicelink::ProbeFailureQuestion(1006), 1006), Question::TryAgain);
    EXPECT_EQ(ClassifyQuestion(devicelink::ProbeFailureQuestion(6), 1006), Question::Other);
    for (uint32_t families = 1; families <= 3; ++families)
        EXPECT_EQ(ClassifyQuestion(devicelink::WrongDeviceQuestion(families), 0),
                  Question::WrongDevice);
    EXPECT_EQ(ClassifyQuestion("T713\nT714", 0), Question::KeepWaiting);
    EXPECT_EQ(ClassifyQuestion("T715\r\nT716", 0), Question::ConfirmAgain);
    EXPECT_EQ(ClassifyQuestion("T715\nT716", 0), Question::Other);
}
