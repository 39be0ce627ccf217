/*
 * Checks how the command line turns port texts and simulator scenarios into values through
 * ParsePortName and ParseScenario. Each accepted text must give either a COM number with an empty
 * target, or number 0 with the text kept as the target. Each refused text must fail and leave an
 * explanation in error. ParseScenario must turn a comma-separated list of knobs into the fields of
 * a scenario for the named family.
 */
#include "cli_port.h"

#include <gtest/gtest.h>

using namespace cli;

TEST(CliPort, PortNames) {
    struct Case {
        std::string text;
        int number;
        std::string target;
    };
    // Numbers may be decimal or hex with 0x or 0X, with or without a COM prefix in either case.
    // The rejects below (0, 256 and 0x100) show the accepted range runs from 1 to 255.
    const std::vector<Case> cases = {
        {"3", 3, ""},
        {"COM3", 3, ""},
        {"com12", 12, ""},
        {"255", 255, ""},
        {"0x10", 16, ""},
        {"0X10", 16, ""},
        {"COM0x1f", 31, ""},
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
    // A bare COM, a prefix other than COM, and sim:other (a simulator name that is not one of the
    // families) are refused too, each with a non-empty error.
    for (const std::string bad : {"0", "256", "0x100", "COM", "COMx", "LPT1", "sim:other", "/"}) {
        std::string error;
        EXPECT_FALSE(ParsePortName(bad, error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CliPort, MalformedRfc2217AddressesAreUsageErrors) {
    // Each malformed address must name the expected form in its error. The accepted case below
    // shows that a bracketed IPv6 host and a trailing slash are fine, and that the target keeps
    // the text exactly as given.
    for (const std::string bad :
         {"rfc2217://", "rfc2217://host", "rfc2217://host:", "rfc2217://host:x",
          "rfc2217://host:0", "rfc2217://host:65536", "rfc2217://:7000", "rfc2217://[::1]7000"}) {
        std::string error;
        EXPECT_FALSE(ParsePortName(bad, error).has_value()) << bad;
        EXPECT_NE(error.find("rfc2217://HOST:PORT"), std::string::npos) << bad << ": " << error;
    }
    std::string error;
    const auto v6 = ParsePortName("rfc2217://[::1]:7000/", error);
    ASSERT_TRUE(v6.has_value()) << error;
    EXPECT_EQ(v6->target, "rfc2217://[::1]:7000/");
}

TEST(CliPort, SimulatorScenarioKnobs) {
    std::string error;
    // Knobs are separated by commas. A repeated skip-file collects its values into a set, version
    // takes hex, and success-word takes a negative sign.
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

    // An empty knob list gives the family's plain scenario, with Refuse off.
    const auto plain = ParseScenario("vestrano", "", error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->Family, devicelink::DeviceFamily::Vestrano);
    EXPECT_FALSE(plain->Refuse);

    // A flag given a value, a valued knob with no value or a non-number, a negative busy, an
    // unknown knob and version=70000 are each refused, while version=0x302 above is accepted.
    for (const std::string bad :
         {"refuse=1", "busy", "busy=x", "busy=-1", "explode", "version=70000"})
        EXPECT_FALSE(ParseScenario("vestrano", bad, error).has_value()) << bad;
    // An unknown family name fails even with no knobs.
    EXPECT_FALSE(ParseScenario("omnivex", "", error).has_value());
}
