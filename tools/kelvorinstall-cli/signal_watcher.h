#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace cli {

// SIGINT, SIGTERM and SIGHUP for the whole program, taken by a thread of its
// own, so that a signal is seen whatever the program's thread is doing (a
// library call that never returns included). Create it first thing in main:
// it blocks the signals for every thread started afterwards.
//
// Until Arm, a signal waits. Armed, a signal ends the program at once with
// exit status 2; during the run the first one takes the cancel path
// instead. Once the outcome is settled and reported in full, a signal ends
// the program at once with that outcome's status.
class SignalWatcher {
public:
    SignalWatcher();
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // beforeEnd runs (on the watcher's thread) right before an end by a
    // signal, to leave the output files as they should be left; it returns
    // whether the settled outcome is reported in full already.
    void Arm(std::function<bool()> beforeEnd);
    // The run is under way: the first signal calls cancel (on the watcher's thread).
    void EnterRun(std::function<void()> cancel);
    // The run is over: signals end the program at once again. Returns the
    // signal that came during the run, 0 when none came.
    int LeaveRun();
    // The exit status of the outcome, once decided.
    void Settle(int status);

    // Ends the program as a signal does.
    [[noreturn]] void EndAtOnce(int signal);

private:
    enum class Phase { Waiting, Armed, Run };

    void Watch();
    void Handle(int signal);
    [[noreturn]] void End(int signal);

    int signalFd_ = -1;
    int stopFds_[2] = {-1, -1};
    std::mutex mutex_;
    Phase phase_ = Phase::Waiting;
    int pending_ = 0; // a signal that came before Arm
    int signalInRun_ = 0;
    std::optional<int> settledStatus_;
    std::function<bool()> beforeEnd_;
    std::function<void()> cancel_;
    std::thread thread_;
};

} // namespace cli
