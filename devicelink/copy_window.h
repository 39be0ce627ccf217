#pragma once

#include <cstdint>
#include <string>

namespace devicelink {

class tTavlixComport;

// The copy window of an installation run as the file operations see it: they
// report every block to it, and its Cancel button reaches the port.
class tCopyWindow {
public:
    virtual ~tCopyWindow() = default;

    virtual void SetSource(const std::string& path) = 0;
    virtual void SetTarget(const std::string& name) = 0;
    virtual void SetTotal(int32_t totalBytes, int32_t bytesDone) = 0;
    virtual void StartAction(const std::string& text, int32_t fileSize) = 0;
    virtual void EndAction() = 0;
    // Both return NotCancelled().
    virtual bool Advance(int32_t bytes, bool pump) = 0;
    virtual bool AdvanceOverall(int32_t bytes, bool pump) = 0;
    virtual bool NotCancelled() const = 0;
    // Processes the pending window messages.
    virtual void Pump() = 0;
    // The Cancel button: asks the port to cancel the block in progress.
    virtual void cancelBtnClick() = 0;

    // Outcome of the current file step; -1 after a failed file operation.
    int16_t Result = 0;
    // The device port; not owned.
    tTavlixComport* Port = nullptr;
};

} // namespace devicelink
