/*
 * Starts a program with execv under the test's own environment, with only its standard output
 * piped. ReadLine and ReadAll share the buffer pending_. Wait uses a pidfd to wait with a timeout
 * and caches the exit code in status_, so that later Wait and Kill calls know the process has
 * ended. The destructor kills a process that is still running.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    out_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    // Wait(0) only checks whether the process has ended. A running one gets SIGKILL and up to 5 s
    // to be reaped.
    if (Wait(0) == -1) {
        Kill(SIGKILL);
        Wait(5000);
    }
    close(out_);
}

std::string ChildProcess::ReadLine(int timeoutMs) {
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return {};
        char buffer[256];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return {};
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

std::string ChildProcess::ReadAll(int timeoutMs) {
    // Takes the text that ReadLine buffered but did not return, so that none of it is lost.
    std::string all = std::exchange(pending_, {});
    for (;;) {
        pollfd p{out_, POLLIN, 0};
        // timeoutMs limits each gap between reads, not the whole read.
        if (poll(&p, 1, timeoutMs) <= 0)
            return all;
        char buffer[4096];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return all;
        all.append(buffer, static_cast<size_t>(got));
    }
}

int ChildProcess::Wait(int timeoutMs) {
    if (status_ != -1)
        return status_;
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{handle, POLLIN, 0};
    // The pidfd becomes readable when the process ends. If pidfd_open fails, the process is
    // treated as ended, and waitpid blocks unless timeoutMs is 0.
    const bool ended = handle < 0 || poll(&p, 1, timeoutMs) > 0;
    if (handle >= 0)
        close(handle);
    int status = 0;
    if (!ended || waitpid(pid_, &status, timeoutMs == 0 ? WNOHANG : 0) != pid_)
        return -1;
    // A death by signal maps to 128 plus the signal, for example SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

void ChildProcess::Kill(int signal) {
    if (status_ == -1)
        kill(pid_, signal);
}

std::filesystem::path BuiltProgram(const std::string& name) {
    // /proc/self/exe names the test binary, so /b/bin/tests yields /b/bin/name.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

} // namespace testsupport
