/*
 * Receives SIGINT, SIGTERM and SIGHUP through a signalfd on a thread of its own and decides by
 * phase what each one does. The constructor blocks these signals in the calling thread, and so in
 * threads it starts later, ignores SIGPIPE and starts Watch, which polls the signalfd and a stop
 * pipe. The destructor writes to that pipe and joins the thread. Handle, Arm, EnterRun, LeaveRun,
 * Settle and EndAtOnce share phase and status under one mutex, and End calls beforeEnd, writes one
 * line to standard error and exits with _Exit.
 */
#include "signal_watcher.h"

#include "install_command.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace cli {
namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

const char* NameOf(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace

SignalWatcher::SignalWatcher() {
    const sigset_t watched = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    // A reader that went away is a write error, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The watcher thread is started after the mask is set, so it inherits the block and sees the
    // signals only through signalFd_.
    signalFd_ = signalfd(-1, &watched, SFD_CLOEXEC);
    if (pipe2(stopFds_, O_CLOEXEC) != 0)
        stopFds_[0] = stopFds_[1] = -1;
    thread_ = std::thread([this] { Watch(); });
}

SignalWatcher::~SignalWatcher() {
    if (stopFds_[1] >= 0)
        (void)!::write(stopFds_[1], "x", 1);
    thread_.join();
    for (int fd : {signalFd_, stopFds_[0], stopFds_[1]})
        if (fd >= 0)
            ::close(fd);
}

void SignalWatcher::Watch() {
    for (;;) {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFds_[0], POLLIN, 0}};
        // An interrupted poll is simply retried; a byte on the stop pipe ends the thread before
        // any further signal is read.
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0)
            return;
        signalfd_siginfo info{};
        if (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            Handle(static_cast<int>(info.ssi_signo));
    }
}

void SignalWatcher::Handle(int signal) {
    std::lock_guard lock(mutex_);
    switch (phase_) {
    case Phase::Waiting:
        // Only the first signal before Arm is kept, and Arm then ends the program with it.
        if (pending_ == 0)
            pending_ = signal;
        return;
    case Phase::Run:
        if (signalInRun_ == 0) {
            signalInRun_ = signal;
            cancel_();
            return;
        }
        // A second signal during the run ends the program just as an armed one does.
        End(signal);
    case Phase::Armed:
        End(signal);
    }
}

void SignalWatcher::Arm(std::function<bool()> beforeEnd) {
    std::lock_guard lock(mutex_);
    beforeEnd_ = std::move(beforeEnd);
    phase_ = Phase::Armed;
    if (pending_ != 0)
        End(pending_);
}

void SignalWatcher::EnterRun(std::function<void()> cancel) {
    std::lock_guard lock(mutex_);
    cancel_ = std::move(cancel);
    phase_ = Phase::Run;
}

int SignalWatcher::LeaveRun() {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Run)
        phase_ = Phase::Armed;
    return signalInRun_;
}

void SignalWatcher::Settle(int status) {
    std::lock_guard lock(mutex_);
    settledStatus_ = status;
}

void SignalWatcher::EndAtOnce(int signal) {
    std::lock_guard lock(mutex_);
    End(signal);
}

void SignalWatcher::End(int signal) {
    const bool reported = beforeEnd_ && beforeEnd_();
    // The settled status is used only when beforeEnd reports the outcome in full; otherwise the
    // exit status is kExitCancelled.
    const int status = reported && settledStatus_ ? *settledStatus_ : kExitCancelled;
    const std::string line = std::string("kelvorinstall-cli: ended by ") + NameOf(signal) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    // _Exit runs no destructors or atexit handlers, so nothing else tries to clean up while this
    // thread still holds the mutex.
    std::_Exit(status);
}

} // namespace cli
