// kelvorinstall-cli over RFC 2217 against kelvor-devsim: the device's report
// names every file of the folder with its size, DOS time and SHA-256.
#include "install/dos_time.h"
#include "tests/support/sha256.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/support/cli_process.h"
#include "tests/tools/support/install_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/stat.h>

using testsupport::CliProcess;
using testsupport::Sha256;

namespace {

// The installer and the device simulator binaries, named by build definitions.
const std::filesystem::path kCli = KELVORINSTALL_CLI;
const std::filesystem::path kDevsim = KELVOR_DEVSIM;

// One file as the simulator's report describes it: its declared size, the bytes it received, its
// DOS time stamp and its SHA-256 as lowercase hex.
struct ReportedFile {
    int64_t size = -1;
    int64_t received = -1;
    uint32_t dosTime = 0;
    std::string sha256;
};

// Scans the JSON report with a regex rather than parsing it, so it depends on the key order and
// the spacing shown. Each match becomes one entry keyed by file name. A later entry with the same
// name overwrites an earlier one.
std::map<std::string, ReportedFile> FilesOf(const std::string& report) {
    const std::regex entry(
        R"re(\{"name": "([^"]+)", "size": (\d+), "received": (\d+), "dosTime": (\d+), "sha256": "([0-9a-f]+)")re");
    std::map<std::string, ReportedFile> files;
    for (std::sregex_iterator it(report.begin(), report.end(), entry), end; it != end; ++it)
        files[(*it)[1]] = {std::stoll((*it)[2]), std::stoll((*it)[3]),
                           static_cast<uint32_t>(std::stoul((*it)[4])), (*it)[5]};
    return files;
}

// Packs the file's modification time, in seconds, into the DOS format the report carries, so the
// two can be compared as integers.
uint32_t DosTimeOf(const std::filesystem::path& file) {
    struct stat info {};
    stat(file.c_str(), &info);
    return install::PackDosTime(info.st_mtime);
}

// Every file of the folder must appear in the report with its whole size both declared and
// received, the same hash and the same time stamp. Comparing the number of folder entries with the
// report's size at the end also catches reported files the folder does not have.
void CheckDelivered(const std::filesystem::path& folder, const std::string& report) {
    const auto files = FilesOf(report);
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++count;
        // ASSERT returns from this function, so checking stops at the first file the report lacks.
        ASSERT_TRUE(files.contains(name)) << report;
        const ReportedFile& got = files.at(name);
        const std::string bytes = testsupport::ReadFile(entry.path());
        EXPECT_EQ(got.size, static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(got.received, static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(got.sha256, Sha256(bytes));
        EXPECT_EQ(got.dosTime, DosTimeOf(entry.path()));
    }
    EXPECT_EQ(files.size(), count);
}

// How each family is driven: the name of its folder, the device type given to MakeInstallFolder,
// and extra CLI options.
struct Protocol {
    const char* family;
    const char* targets;
    std::vector<std::string> options;
};

} // namespace

TEST(CliOverRfc2217, EveryFileArrivesByteExactWithSizeAndDosTime) {
    testsupport::TempDir dir;
    // Vestrano uses the new protocol (-n) at 57600. The empty option list of periblock also
    // selects 19200 for the simulator's --baud below.
    const std::vector<Protocol> protocols = {
        {"vestrano", "VESTRANO", {"-n", "--baud", "57600"}},
        {"periblock", "PERIBLOCK", {}},
    };
    // Both devices and both installations at once.
    std::vector<std::unique_ptr<CliProcess>> devices, installs;
    std::vector<std::filesystem::path> folders;
    for (const Protocol& p : protocols) {
        folders.push_back(testsupport::MakeInstallFolder(dir, p.family, p.targets));
        const auto report = dir / (std::string(p.family) + ".json");
        // Listening on port 0 lets the system pick a free port. The simulator then prints its
        // rfc2217 URL as its first line of output.
        devices.push_back(std::make_unique<CliProcess>(
            kDevsim, std::vector<std::string>{"--listen", "127.0.0.1:0", "--family", p.family,
                                              "--baud", p.options.empty() ? "19200" : "57600",
                                              "--report", report.string()}));
        // Waiting for that first line before starting the CLI ensures the simulator is already
        // listening when the CLI connects.
        ASSERT_TRUE(devices.back()->WaitForOutput("\n")) << devices.back()->err;
        const std::string url = devices.back()->out.substr(0, devices.back()->out.find('\n'));
        ASSERT_TRUE(url.starts_with("rfc2217://127.0.0.1:")) << url;
        std::vector<std::string> args = {"-p", url};
        args.insert(args.end(), p.options.begin(), p.options.end());
        args.push_back(folders.back().string());
        installs.push_back(std::make_unique<CliProcess>(kCli, args));
    }
    // The processes are waited on only after all of them have started, so both pairs run at the
    // same time. The report is read after the simulator has exited, which lets it finish writing.
    for (size_t i = 0; i < protocols.size(); ++i) {
        SCOPED_TRACE(protocols[i].family);
        EXPECT_EQ(installs[i]->Wait(), 0) << installs[i]->err;
        EXPECT_EQ(installs[i]->out, "Die Installation wurde erfolgreich abgeschlossen.\n");
        EXPECT_EQ(devices[i]->Wait(), 0) << devices[i]->err;
        CheckDelivered(folders[i],
                       testsupport::ReadFile(dir / (std::string(protocols[i].family) + ".json")));
    }
}
