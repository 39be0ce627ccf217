#pragma once

#include <functional>
#include <memory>

namespace devicelink {

// Reports serial ports arriving and going, through the pump.
class PortWatcher {
public:
    virtual ~PortWatcher() = default;
    // Starts watching; changed runs on the pump's thread after each arrival or
    // removal. False when this system cannot be watched.
    virtual bool Start(std::function<void()> changed) = 0;
};

// The udev monitor of subsystem tty; nothing when udev is not there.
std::unique_ptr<PortWatcher> CreateUdevPortWatcher();

} // namespace devicelink
