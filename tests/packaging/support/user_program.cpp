/*
 * Starts a program with fork and execve under exactly the environment given, its standard output
 * and error merged into one pipe, and, when the test runs as root, drops to the nobody user before
 * the exec. ReadMore appends pipe data to pending_, which ReadLine and Wait then consume. Wait
 * first drains output until the pipe closes, then polls for the exit, and finally kills whatever
 * is left in the child's process group. RunAsUser and RunTool construct a program and wait on it
 * in one step; the destructor kills and reaps a program that was not waited for to the end.
 */
#include "tests/packaging/support/user_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace packagingtest {
namespace {

constexpr uid_t kNobody = 65534;

// The pointers point into the strings, so texts must outlive the result and must not change. The
// trailing null ends the array, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: gives up root for nobody. Nothing may run on as root.
void BecomeOrdinaryUser() {
    if (geteuid() != 0)
        return;
    // Groups and gid must change before setuid, because nobody may no longer change them. Exit
    // code 126 keeps this failure apart from an exec failure, which exits 127.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        _exit(126);
}

} // namespace

bool RunsAsRoot() {
    return geteuid() == 0;
}

void GiveToOrdinaryUser(const std::filesystem::path& folder) {
    if (!RunsAsRoot())
        return;
    (void)!lchown(folder.c_str(), kNobody, kNobody);
    // The iterator does not yield the folder itself, hence its own lchown above. lchown changes a
    // symlink itself, not its target.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        (void)!lchown(entry.path().c_str(), kNobody, kNobody);
}

UserProgram::UserProgram(const std::vector<std::string>& command,
                         const std::vector<std::string>& environment, bool asOrdinaryUser) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the executed program. Its dup2'd copies on
    // descriptors 1 and 2 do not carry the flag, so they survive.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> args = command;
    std::vector<std::string> variables = environment;
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(variables);
    pid_ = fork();
    if (pid_ == 0) {
        // The child leads a new group whose id is its pid, so kill(-pid_) reaches it and its
        // descendants.
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        if (asOrdinaryUser)
            BecomeOrdinaryUser();
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Without this close, the pipe would never report its end, and Wait would run until its
    // deadline.
    close(fds[1]);
    out_ = fds[0];
}

UserProgram::~UserProgram() {
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        // Also reaches the child if it has not yet run its setpgid.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        close(out_);
}

int UserProgram::ReadMore(int timeoutMs) {
    if (out_ < 0)
        return 0;
    pollfd p{out_, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    // A timeout or an interrupted poll counts as nothing yet. Any other poll error, like end of
    // file or a read error, counts as closed.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return -1;
    char buffer[4096];
    const ssize_t got = ready < 0 ? -1 : read(out_, buffer, sizeof buffer);
    if (got <= 0)
        return 0;
    pending_.append(buffer, static_cast<size_t>(got));
    return 1;
}

std::string UserProgram::ReadLine(int timeoutMs) {
    // One deadline for all reads: a line arriving in two chunks still gets timeoutMs in total.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const size_t n = pending_.find('\n'); n != std::string::npos) {
            std::string line = pending_.substr(0, n);
            pending_.erase(0, n + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ReadMore(static_cast<int>(left.count())) <= 0)
            return {};
    }
}

Finished UserProgram::Wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Finished finished;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            finished.output =
                pending_ + "\n<still running after " + std::to_string(timeoutMs) + " ms>";
            return finished; // still running: it may be waited for again
        }
        if (ReadMore(static_cast<int>(left.count())) == 0)
            break; // its output closed
    }
    int status = 0;
    // A closed pipe does not mean the program has ended, so the exit is polled every 10 ms until
    // the same deadline.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            finished.output = pending_ + "\n<output closed, still running>";
            return finished;
        }
        usleep(10000);
    }
    kill(-pid_, SIGKILL); // what it left running in its group
    // With pid_ cleared, the destructor neither signals nor waits on a reaped pid.
    pid_ = -1;
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.output = std::move(pending_);
    return finished;
}

Finished RunAsUser(const std::vector<std::string>& command,
                   const std::vector<std::string>& environment, int timeoutMs) {
    // The temporary dies after Wait, so a program still running at the deadline is killed here.
    return UserProgram(command, environment).Wait(timeoutMs);
}

Finished RunTool(const std::vector<std::string>& command, int timeoutMs) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    std::vector<std::string> resolved = command;
    // execve does not search PATH. A bare name found in none of these folders stays as it is, and
    // the child exits 127.
    if (resolved[0].find('/') == std::string::npos)
        for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"})
            if (access((folder + resolved[0]).c_str(), X_OK) == 0) {
                resolved[0] = folder + resolved[0];
                break;
            }
    return UserProgram(resolved, environment, false).Wait(timeoutMs);
}

} // namespace packagingtest
