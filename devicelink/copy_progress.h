#pragma once

#include "devicelink/copy_window.h"

#include <cstdint>
#include <string>

namespace devicelink {

// file done * 100 / file size rounded to the nearest integer, halves to the
// even neighbour; exact for any 32-bit sizes.
int32_t RoundedPercent(int64_t part, int64_t whole);

// The counting of the copy window, free of any window system: the window
// shows these fields and overrides Pump() to refresh itself first.
class tCopyProgress : public tCopyWindow {
public:
    void SetSource(const std::string& path) override { Source = path; }
    void SetTarget(const std::string& name) override { Target = name; }
    void SetTotal(int32_t totalBytes, int32_t bytesDone) override;
    void StartAction(const std::string& text, int32_t fileSize) override;
    void EndAction() override { ActionVisible = false; }
    bool Advance(int32_t bytes, bool pump) override;
    bool AdvanceOverall(int32_t bytes, bool pump) override;
    bool NotCancelled() const override { return !Cancelled; }
    void Pump() override;
    void cancelBtnClick() override;

    // Milliseconds of the last message processing; 0 forces the next one.
    uint64_t LastRepaint = 0;
    int32_t OverallTotal = 0;
    int32_t OverallDone = 0;
    int32_t FileSize = 0;
    int32_t FileDone = 0;

    // What the window shows.
    std::string Source;
    std::string Target;
    std::string ActionText = "Empfangen...";
    bool ActionVisible = true;
    int32_t FilePercent = 0; // the file gauge, 0..100
    bool Cancelled = false;  // the window's modal result is "cancel"

private:
    bool RepaintAndReport(bool pump);
};

} // namespace devicelink
