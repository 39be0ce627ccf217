#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A program the test starts and ends itself; its standard output comes
// through a pipe, its errors go to the test's own output.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args);
    ~ChildProcess(); // kills it if it still runs

    // The next line of its output without the line end; empty after timeoutMs or at its end.
    std::string ReadLine(int timeoutMs = 5000);
    // Everything it writes until it closes its output or timeoutMs pass without any.
    std::string ReadAll(int timeoutMs = 5000);
    // Waits up to timeoutMs for it to end; its exit code, or -1 when it did not end.
    int Wait(int timeoutMs = 5000);
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    int status_ = -1;
};

// A program built beside the running test.
std::filesystem::path BuiltProgram(const std::string& name);

} // namespace testsupport
