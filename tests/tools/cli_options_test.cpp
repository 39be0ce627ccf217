/*
 * Unit tests for ParseOptions, which takes the argument list, a terminal flag and a string that
 * receives the error. They cover the defaults, each option in its short, long and joined forms,
 * and the message for each usage error.
 */
#include "cli_options.h"

#include <gtest/gtest.h>

using namespace cli;

namespace {

// A failed parse marks the test failed with its error and returns default Options, so the checks
// after it still run.
Options Parse(const std::vector<std::string>& args, bool terminal = false) {
    std::string error;
    const auto options = ParseOptions(args, terminal, error);
    EXPECT_TRUE(options.has_value()) << error;
    return options.value_or(Options{});
}

} // namespace

TEST(CliOptions, DefaultsFollowTheProtocolAndTheTerminal) {
    const Options plain = Parse({"FOLDER"});
    EXPECT_EQ(plain.folder, "FOLDER");
    EXPECT_EQ(plain.port, "");
    EXPECT_FALSE(plain.newProtocol);
    EXPECT_EQ(plain.baud, 19200);
    EXPECT_EQ(plain.timeoutSeconds, 10);
    EXPECT_EQ(plain.connectTimeoutSeconds, 30);
    EXPECT_EQ(plain.decisionTimeoutSeconds, 120);
    EXPECT_EQ(plain.retries, 3);
    EXPECT_EQ(plain.accept, AcceptedFamilies::Folder);
    EXPECT_EQ(plain.answers, AnswerPolicy::Yes);
    // With the terminal flag set and no answer option, the run asks instead of answering yes.
    EXPECT_EQ(Parse({"FOLDER"}, true).answers, AnswerPolicy::Ask);
    // -n raises the default baud from 19200 to 57600, but an explicit baud wins whichever order
    // the two come in.
    EXPECT_EQ(Parse({"-n", "FOLDER"}).baud, 57600);
    EXPECT_EQ(Parse({"-n", "-b", "19200", "FOLDER"}).baud, 19200);
    EXPECT_EQ(Parse({"--baud=115200", "--new-protocol", "FOLDER"}).baud, 115200);
}

TEST(CliOptions, EveryOptionInItsForms) {
    // -pCOM3 joins the value to the short option and --connect-timeout=7 joins it to the long one.
    // The -- ends the options, so -folder is taken as the folder.
    const Options o = Parse({"-pCOM3", "-n", "-t", "5", "--accept", "both", "--connect-timeout=7",
                             "--decision-timeout", "60", "--retries", "0", "--no", "--json", "-",
                             "--trace", "t.txt", "-v", "--", "-folder"},
                            true);
    EXPECT_EQ(o.port, "COM3");
    EXPECT_TRUE(o.newProtocol);
    EXPECT_EQ(o.timeoutSeconds, 5);
    EXPECT_EQ(o.accept, AcceptedFamilies::Both);
    EXPECT_EQ(o.connectTimeoutSeconds, 7);
    EXPECT_EQ(o.decisionTimeoutSeconds, 60);
    EXPECT_EQ(o.retries, 0);
    EXPECT_EQ(o.answers, AnswerPolicy::No);
    EXPECT_EQ(o.jsonFile, "-");
    EXPECT_EQ(o.traceFile, "t.txt");
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.folder, "-folder");
    // -qy sets two short flags at once.
    EXPECT_EQ(Parse({"-qy", "F"}).quiet, true);
    EXPECT_EQ(Parse({"--ask", "F"}).answers, AnswerPolicy::Ask);
    // The later of --no and --yes decides.
    EXPECT_EQ(Parse({"--no", "--yes", "F"}).answers, AnswerPolicy::Yes);
    EXPECT_EQ(Parse({"--accept", "old", "F"}).accept, AcceptedFamilies::Old);
    EXPECT_EQ(Parse({"--accept", "new", "F"}).accept, AcceptedFamilies::New);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(CliOptions, UsageErrorsNameTheProblem) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no install folder"},
        {{"A", "B"}, "only one install folder"},
        {{"-b", "9600", "F"}, "invalid value \"9600\" for --baud"},
        {{"-t", "0", "F"}, "--timeout"},
        {{"-t", "ten", "F"}, "--timeout"},
        {{"--retries", "-1", "F"}, "--retries"},
        {{"--accept", "any", "F"}, "--accept"},
        {{"--json"}, "--json needs a value"},
        {{"--port=", "F"}, "--port"},
        {{"-x", "F"}, "unknown option -x"},
        {{"-q", "-v", "F"}, "exclude"},
    };
    // Each case must fail to parse, and its error must hold the given fragment. -q and -v together
    // are refused because each excludes the other.
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseOptions(args, false, error).has_value()) << testing::PrintToString(args);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}
