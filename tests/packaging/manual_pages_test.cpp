// Every long option a program's --help shows is described in its manual page.
#include "tests/packaging/support/user_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

using namespace packagingtest;

namespace {

// Collects each distinct lowercase long option the help text mentions; the set removes repeats.
// For example, "--port COM7" yields "--port", while a bare "--" does not match.
std::set<std::string> LongOptions(const std::string& help) {
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z0-9-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

// A page writes "--port" as "\-\-port".
std::string PageForm(const std::string& option) {
    std::string escaped;
    for (char c : option)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

} // namespace

TEST(ManualPagesTest, EveryLongOptionOfTheHelpIsInThePage) {
    // Each program named in the build-time list is run with --help and its page is read from the
    // source tree.
    for (const std::string program : KELVOR_PAGED_PROGRAMS) {
        SCOPED_TRACE(program);
        const Finished help = RunTool({KELVOR_BINARY_DIR "/bin/" + program, "--help"}, 60000);
        ASSERT_EQ(help.status, 0) << help.output;
        const std::set<std::string> options = LongOptions(help.output);
        // Requiring at least two options stops the check from passing when the pattern finds
        // nothing in the help text.
        EXPECT_GE(options.size(), 2u) << help.output;
        const std::string page =
            testsupport::ReadFile(KELVOR_SOURCE_DIR "/packaging/man/" + program + ".1");
        ASSERT_FALSE(page.empty());
        for (const std::string& option : options)
            EXPECT_NE(page.find(PageForm(option)), std::string::npos)
                << option << " is not in the page";
    }
}
