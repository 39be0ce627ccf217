#include "cli_port.h"

#include <gtest/gtest.h>

using namespace cli;

TEST(CliPort, PortNames) {
    struct Case {
        std::string text;
        int number;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"3", 3, ""},
        {"COM3", 3, ""},
        {"com12", 12, ""},
        {"255", 255, ""},
        {"/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
        {"rfc2217://localhost:7000", 0, "rfc2217://localhost:7000"},
        {"sim:periblock", 0, "sim:periblock"},
        {"sim:vestrano", 0, "sim:vestrano"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto name = ParsePortName(c.text, error);
        ASSERT_TRUE(name.has_value()) << c.text << ": " << error;
        EXPECT_EQ(name->comNumber, c.number) << c.text;
        EXPECT_EQ(name->target, c.target) << c.text;
    }
    for (const std::string bad : {"0", "256", "COM", "COMx", "LPT1", "sim:other", "/", "0x3"}) {
        std::string error;
        EXPECT_FALSE(ParsePortName(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CliPort, SimulatorScenarioKnobs) {
    std::string error;
    const auto s = ParseScenario(
        "periblock",
        "refuse,busy=25,skip-file=1,skip-file=2,bad-checksum-at=3,no-confirmation=0,"
        "silent-after=4,dsr-off,version=0x302,ident=7,success-word=-1,turnaround-ms=5",
        error);
    ASSERT_TRUE(s.has_value()) << error;
    EXPECT_EQ(s->Family, devicelink::DeviceFamily::Periblock);
    EXPECT_TRUE(s->Refuse);
    EXPECT_EQ(s->BusySeconds, 25);
    EXPECT_EQ(s->SkippedFiles, (std::set<int>{1, 2}));
    EXPECT_EQ(s->BadChecksumAtDataBlock, 3);
    EXPECT_EQ(s->NoConfirmations, (std::set<int>{0}));
    EXPECT_EQ(s->SilentAfterBlocks, 4);
    EXPECT_TRUE(s->DsrOff);
    EXPECT_EQ(s->AnswerVersion, 0x302);
    EXPECT_EQ(s->AnswerIdent, 7);
    EXPECT_EQ(s->SuccessWord, -1);
    EXPECT_EQ(s->TurnaroundMs, 5u);

    const auto plain = ParseScenario("vestrano", "", error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->Family, devicelink::DeviceFamily::Vestrano);
    EXPECT_FALSE(plain->Refuse);

    for (const std::string bad :
         {"refuse=1", "busy", "busy=x", "busy=-1", "explode", "version=70000"})
        EXPECT_FALSE(ParseScenario("vestrano", bad, error).has_value()) << bad;
    EXPECT_FALSE(ParseScenario("omnivex", "", error).has_value());
}
