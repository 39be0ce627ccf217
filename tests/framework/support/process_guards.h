#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs body in a child process whose address space may grow by at most 64 MiB
// beyond what it has, and returns the child's exit status (-1 when it did not
// exit normally). A reader that allocates a refused file's size before it
// refuses it dies of the limit. Under AddressSanitizer, whose shadow memory
// needs the address space, the limit is left out.
inline int ExitStatusWithMemoryLimit(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        constexpr std::uint64_t extra = std::uint64_t{64} << 20;
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + extra;
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
#endif
        int status = 99;
        try {
            status = body();
        } catch (...) {
            status = 98;
        }
        ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Ends the test program with SIGALRM when the scope is not left within the
// given seconds: an open that blocks on a pipe fails the test instead of
// hanging it.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 10) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

} // namespace testsupport
