#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The command-line installer (or another program) run as a child process with
// standard input from /dev/null and both output streams captured.
class CliProcess {
public:
    CliProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& environment = {});
    ~CliProcess(); // kills it if it still runs

    // Wait until standard error / standard output holds the text; false
    // after timeoutMs or at its end.
    bool WaitForError(const std::string& text, int timeoutMs = 8000);
    bool WaitForOutput(const std::string& text, int timeoutMs = 8000);
    void Signal(int signal);
    // Waits up to timeoutMs for its end; its exit status, or -1 when it did not end.
    int Wait(int timeoutMs = 8000);

    std::string out;
    std::string err;

private:
    bool Pump(int timeoutMs);
    bool WaitFor(const std::string& stream, const std::string& text, int timeoutMs);

    pid_t pid_ = -1;
    int outPipe_ = -1;
    int errPipe_ = -1;
    int status_ = -1;
};

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs it to its end.
CliResult RunCli(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment = {});

// The environment of a run against a simulated device: no pacing, the
// scenario's knobs.
std::map<std::string, std::string> Unpaced(const std::string& scenario = "");

} // namespace testsupport
