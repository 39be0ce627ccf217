/*
 * Runs a program as a child process for tests and collects its standard output and error in the
 * out and err strings. The constructor forks and execs with two pipes, and Pump polls both read
 * ends and appends what arrives. WaitFor, Wait and RunCli drive Pump until text shows up, both
 * pipes reach end of file, or a deadline passes. The exit status is collected only in Wait, and
 * the destructor kills and reaps a child whose status was never collected.
 */
#include "cli_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CliProcess::CliProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& environment) {
    int outFds[2], errFds[2];
    // On failure the object keeps pid -1 and no pipes, so Wait returns -1 straight away.
    if (pipe(outFds) != 0 || pipe(errFds) != 0)
        return;
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into words, which stays alive in the child until execv.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // Standard input comes from /dev/null, so a program that asks a question reads end of
        // input instead of waiting.
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(outFds[1], STDOUT_FILENO);
        dup2(errFds[1], STDERR_FILENO);
        close(outFds[0]);
        close(errFds[0]);
        // execv does not search PATH, so program must be a path. If it fails, the child exits with
        // 127, which Wait reports like any exit code.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes the write ends so that a read returns end of file once the child and
    // anything that inherited them are gone.
    close(outFds[1]);
    close(errFds[1]);
    outPipe_ = outFds[0];
    errPipe_ = errFds[0];
}

CliProcess::~CliProcess() {
    // status_ stays -1 until Wait has reaped the child, so only an unreaped child is killed, and
    // waitpid then collects it.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outPipe_ >= 0)
        close(outPipe_);
    if (errPipe_ >= 0)
        close(errPipe_);
}

// Reads what arrived; false when both streams have ended or nothing came in time.
bool CliProcess::Pump(int timeoutMs) {
    pollfd fds[2] = {{outPipe_, POLLIN, 0}, {errPipe_, POLLIN, 0}};
    if (outPipe_ < 0 && errPipe_ < 0)
        return false;
    // poll ignores negative descriptors, so a stream that already ended is skipped. A timeout or
    // an error returns false.
    if (poll(fds, 2, timeoutMs) <= 0)
        return false;
    int* pipes[2] = {&outPipe_, &errPipe_};
    std::string* sinks[2] = {&out, &err};
    for (int i = 0; i < 2; ++i) {
        // POLLHUP is read too, so end of file is seen. A read of 0 or an error closes that pipe
        // and marks it -1.
        if (*pipes[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[4096];
        const ssize_t n = read(*pipes[i], buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
            close(*pipes[i]);
            *pipes[i] = -1;
        }
    }
    return true;
}

bool CliProcess::WaitFor(const std::string& stream, const std::string& text, int timeoutMs) {
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(timeoutMs);
    // stream is out or err itself, so text appended by Pump is seen on the next check.
    while (stream.find(text) == std::string::npos) {
        const uint64_t now = NowMs();
        // Once the deadline passes or nothing more arrives, one last search decides.
        if (now >= deadline || !Pump(static_cast<int>(deadline - now)))
            return stream.find(text) != std::string::npos;
    }
    return true;
}

bool CliProcess::WaitForError(const std::string& text, int timeoutMs) {
    return WaitFor(err, text, timeoutMs);
}

bool CliProcess::WaitForOutput(const std::string& text, int timeoutMs) {
    return WaitFor(out, text, timeoutMs);
}

void CliProcess::Signal(int signal) {
    // This acts only before Wait has reaped the child, while the pid still belongs to it.
    if (pid_ > 0 && status_ < 0)
        kill(pid_, signal);
}

int CliProcess::Wait(int timeoutMs) {
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(timeoutMs);
    // Both pipes are drained to end of file before waitpid, so a child blocked on a full pipe can
    // finish. If the deadline comes first, -1 is returned and status_ stays -1, so the destructor
    // kills the child.
    while (outPipe_ >= 0 || errPipe_ >= 0) {
        const uint64_t now = NowMs();
        if (now >= deadline)
            return -1;
        Pump(static_cast<int>(deadline - now));
    }
    int status = 0;
    // waitpid waits without limit here. A death by signal is reported as 128 plus its number, so
    // SIGKILL gives 137.
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

CliResult RunCli(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment) {
    // Wait uses its default timeout. A program still running then yields status -1 and is killed
    // when process goes out of scope.
    CliProcess process(program, args, environment);
    CliResult result;
    result.status = process.Wait();
    result.out = process.out;
    result.err = process.err;
    return result;
}

std::map<std::string, std::string> Unpaced(const std::string& scenario) {
    // Pacing is turned off and the scenario is chosen, both passed through the environment of the
    // run.
    return {{"KELVOR_SIM_PACING", "0"}, {"KELVOR_SIM_SCENARIO", scenario}};
}

} // namespace testsupport
