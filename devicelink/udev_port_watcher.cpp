/*
 * Watches the system's tty devices through a udev netlink monitor and reports each add or remove
 * by posting the given callback to the message pump of the thread that called Start. Start sets up
 * the udev context, the monitor and an eventfd, then runs Run on its own thread, which polls the
 * monitor and the eventfd together. The destructor writes to the eventfd to end that poll and
 * joins the thread before it releases the monitor and context, so the thread is gone before they
 * are freed.
 */
#include "devicelink/port_watcher.h"

#include "framework/message_pump.h"

#include <cstring>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace devicelink {
namespace {

class UdevPortWatcher : public PortWatcher {
public:
    ~UdevPortWatcher() override {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            (void)!write(stopFd_, &one, sizeof one);
            thread_.join();
        }
        if (stopFd_ >= 0)
            close(stopFd_);
        if (monitor_)
            udev_monitor_unref(monitor_);
        if (udev_)
            udev_unref(udev_);
    }

    bool Start(std::function<void()> changed) override {
        try {
            // Fetched on the calling thread before anything is created, so a throw here leaves
            // nothing to release.
            pump_ = &framework::Pump(); // events go to the pump of the thread that watches
        } catch (const std::exception&) {
            return false;
        }
        udev_ = udev_new();
        if (!udev_)
            return false;
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_ ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0)
            return false;
        stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this, changed = std::move(changed)] { Run(changed); });
        return true;
    }

private:
    void Run(const std::function<void()>& changed) {
        for (;;) {
            pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
            // A failed poll, such as one interrupted by a signal, simply polls again.
            if (poll(fds, 2, -1) < 0)
                continue;
            // The stop signal is checked before any pending device, so no callback is posted once
            // stopping has begun.
            if (fds[1].revents & POLLIN)
                return;
            udev_device* device = udev_monitor_receive_device(monitor_);
            if (!device)
                continue;
            const char* action = udev_device_get_action(device);
            // Only add and remove count, and the device reference is released in either case.
            if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
                pump_->Post(changed);
            udev_device_unref(device);
        }
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int stopFd_ = -1;
    framework::MessagePump* pump_ = nullptr;
    std::thread thread_;
};

} // namespace

std::unique_ptr<PortWatcher> CreateUdevPortWatcher() {
    return std::make_unique<UdevPortWatcher>();
}

} // namespace devicelink
