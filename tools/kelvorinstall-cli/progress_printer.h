#pragma once

#include "devicelink/copy_progress.h"
#include "install/transfer_rate.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace cli {

class ProgressPrinter;

// What the copy windows of a run tell the rest of the program.
struct TransferState {
    std::set<std::string> sentFiles;   // target names (Windows-1252) of files sent completely
    int64_t bytesSent = 0;             // data bytes that went out
    int confirmRetries = 0;            // confirmations of the current file received again
    ProgressPrinter* active = nullptr; // the copy window of the running transfer
};

// The copy window on a terminal: a redrawn status line (overall percent,
// current file, bytes/s, time left), or one line per file when standard
// error is not a terminal. Without a stream it only counts.
class ProgressPrinter : public devicelink::tCopyProgress {
public:
    // A file the device does not want is announced before it is skipped in
    // the old protocol, and not at all in the new one.
    ProgressPrinter(std::ostream* err, bool redraw, bool oldProtocol, TransferState& state,
                    std::function<uint64_t()> nowMs);
    ~ProgressPrinter() override;

    void SetTarget(const std::string& name) override;
    void StartAction(const std::string& text, int32_t fileSize) override;
    void EndAction() override;
    bool Advance(int32_t bytes, bool pump) override;
    bool AdvanceOverall(int32_t bytes, bool pump) override;
    void Pump() override;

    // "42% MAIN.EXE 11.2 kB/s 0:12 left"
    std::string StatusLine() const;
    // Ends a drawn status line, so that other output starts on a line of its own.
    void BreakLine();

private:
    void FinishFile();
    void Draw(bool force);
    int32_t OverallPercent() const;
    double BytesPerSecond() const;

    std::ostream* err_;
    bool redraw_;
    bool oldProtocol_;
    TransferState& state_;
    std::function<uint64_t()> nowMs_;
    uint64_t startMs_;
    uint64_t lastDrawMs_ = 0;
    bool drawn_ = false;
    std::string file_; // Windows-1252, "" between files
    int64_t fileBytes_ = 0;
    bool fileSkipped_ = false;
    bool inAction_ = false; // a file's data are going out
};

using install::FormatDuration;
using install::FormatRate;

} // namespace cli
