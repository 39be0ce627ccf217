// The README's example over RFC 2217, run as written: the two command lines
// are taken from the README itself, their placeholders filled in with the
// printed port and the generated VESTRANO sample folder.
#include "tests/support/child_process.h"
#include "tests/support/sha256.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using testsupport::ChildProcess;
using testsupport::Sha256;

namespace {

const std::filesystem::path kReadme = KELVOR_README;
const std::string kBuildDir = KELVOR_BUILD_DIR;
const std::filesystem::path kSampleFolder =
    std::filesystem::path(KELVOR_SAMPLES_DIR) / "VESTRANO Firmware 3.2";

// The command lines of the fenced block that follows the line introducing it.
std::vector<std::string> CommandsAfter(const std::string& readme, const std::string& intro) {
    std::istringstream lines(readme);
    std::vector<std::string> commands;
    bool introduced = false, inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        if (!introduced) {
            introduced = line == intro;
        } else if (line.starts_with("```")) {
            if (inBlock)
                break;
            inBlock = true;
        } else if (inBlock && !line.empty()) {
            commands.push_back(line);
        }
    }
    return commands;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << text;
    text.replace(at, from.size(), to);
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'"; // the paths hold no single quote
}

// The README's paths start at the build folder; the test runs in its own.
std::string Runnable(std::string command) {
    Replace(command, "build/", kBuildDir + "/");
    return command;
}

// Runs a command line in a shell, in the folder given.
std::unique_ptr<ChildProcess> Shell(const std::filesystem::path& folder, const std::string& line) {
    return std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "cd " + Quoted(folder.string()) + " && exec " +
                                                      line + " </dev/null"});
}

} // namespace

TEST(ReadmeDeviceServer, Rfc2217ExampleInstallsTheVestranoSample) {
    const std::vector<std::string> commands =
        CommandsAfter(testsupport::ReadFile(kReadme), "Over RFC 2217 against the device server:");
    ASSERT_EQ(commands.size(), 2u);
    testsupport::TempDir dir;

    auto server = Shell(dir.Path(), Runnable(commands[0]));
    const std::string url = server->ReadLine();
    std::smatch port;
    ASSERT_TRUE(std::regex_match(url, port, std::regex(R"(rfc2217://127\.0\.0\.1:(\d+))"))) << url;

    std::string install = Runnable(commands[1]);
    Replace(install, "<port>", port[1]);
    Replace(install, "<folder>", Quoted(kSampleFolder.string()));
    auto cli = Shell(dir.Path(), install);
    const std::string output = cli->ReadAll(60'000);
    EXPECT_EQ(cli->Wait(60'000), 0) << install << "\n" << output;
    EXPECT_EQ(server->Wait(10'000), 0);

    const std::string report = testsupport::ReadFile(dir / "report.json");
    EXPECT_NE(report.find("\"violations\": []"), std::string::npos) << report;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSampleFolder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = testsupport::ReadFile(entry.path());
        ++files;
        EXPECT_NE(report.find("{\"name\": \"" + name +
                              "\", \"size\": " + std::to_string(bytes.size()) +
                              ", \"received\": " + std::to_string(bytes.size())),
                  std::string::npos)
            << name << "\n"
            << report;
        EXPECT_NE(report.find("\"sha256\": \"" + Sha256(bytes) + "\", \"confirmed\": true"),
                  std::string::npos)
            << name << "\n"
            << report;
    }
    EXPECT_EQ(files, 5u);
}
