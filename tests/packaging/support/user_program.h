#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace packagingtest {

// An ordinary user runs the installed programs: the test's own user, or,
// when the test runs as root, nobody without supplementary groups.
bool RunsAsRoot();
// Makes a folder (and what is in it) the ordinary user's.
void GiveToOrdinaryUser(const std::filesystem::path& folder);

struct Finished {
    int status = -1;    // the exit status; -1 when it did not end in time or died of a signal
    std::string output; // standard output and standard error together
};

// A program started with exactly the environment given, its standard output
// and error through one pipe; killed with its process group when the object goes.
class UserProgram {
public:
    // environment: NAME=value entries. asOrdinaryUser: as above; otherwise as
    // the test's own user.
    UserProgram(const std::vector<std::string>& command,
                const std::vector<std::string>& environment, bool asOrdinaryUser = true);
    ~UserProgram();
    UserProgram(const UserProgram&) = delete;
    UserProgram& operator=(const UserProgram&) = delete;

    // The next line of its output without the line end; empty after timeoutMs or at its end.
    std::string ReadLine(int timeoutMs);
    // Waits up to timeoutMs for it to end, with all it wrote; when it still
    // runs, status is -1 and it may be waited for again.
    Finished Wait(int timeoutMs);

private:
    // 1: read something; 0: its output closed; -1: nothing within timeoutMs.
    int ReadMore(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// Runs a program as an ordinary user with the environment given.
Finished RunAsUser(const std::vector<std::string>& command,
                   const std::vector<std::string>& environment, int timeoutMs);
// Runs a tool of the build machine (dpkg-deb, lintian, apt-get) as the test's
// own user with the test's environment.
Finished RunTool(const std::vector<std::string>& command, int timeoutMs);

} // namespace packagingtest
