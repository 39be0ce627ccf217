/*
 * Runs a callback without root: under root it forks, the child drops to nobody, runs the body and
 * writes its string result into a pipe, and the parent reads that pipe to end of file before
 * reaping the child and checking its exit status.
 */
#include "tests/support/ordinary_user.h"

#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr uid_t kNobody = 65534;

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

} // namespace

std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    if (geteuid() != 0)
        return body();
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Groups and group are dropped before the user, since a process that is no longer root
        // cannot change them; exit status 2 reports this failure.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        // Nothing may escape into the test program, which would go on running as nobody.
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        } catch (...) {
            result = "exception";
        }
        (void)!write(fds[1], result.data(), result.size());
        _exit(0);
    }
    close(fds[1]);
    const std::string result = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child as nobody failed (status " + std::to_string(status) + ")";
    return result;
}

} // namespace testsupport
