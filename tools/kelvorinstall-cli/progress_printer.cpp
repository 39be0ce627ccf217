/*
 * Turns the copy callbacks of devicelink::tCopyProgress into terminal output and into the counts
 * kept in a TransferState. SetTarget starts a file, StartAction and EndAction bracket its data,
 * and Advance counts bytes only inside an action. A file is closed by FinishFile when the next
 * target comes, when Advance runs outside an action, when AdvanceOverall runs in the new protocol,
 * or in the destructor. FinishFile adds a fully sent file to sentFiles and, without redraw, prints
 * one line for it; with redraw, Draw rewrites one status line at most every 200 ms unless forced.
 */
#include "progress_printer.h"

#include "framework/control_chars.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

constexpr uint64_t kRedrawIntervalMs = 200;

// A file name as the line shows it: control characters would rewrite the terminal.
std::string Shown(const std::string& win1252) {
    return framework::Utf8(framework::EscapeControls(win1252));
}

} // namespace

ProgressPrinter::ProgressPrinter(std::ostream* err, bool redraw, bool oldProtocol,
                                 TransferState& state, std::function<uint64_t()> nowMs)
    : err_(err), redraw_(redraw), oldProtocol_(oldProtocol), state_(state),
      nowMs_(std::move(nowMs)), startMs_(nowMs_()) {
    state_.active = this;
}

ProgressPrinter::~ProgressPrinter() {
    FinishFile();
    // A status line still on screen is drawn once more with the final figures and then ended by a
    // newline; \x1b[K clears what a longer earlier line left behind.
    if (err_ && drawn_)
        *err_ << "\r" << StatusLine() << "\x1b[K\n" << std::flush;
    state_.active = nullptr;
}

int32_t ProgressPrinter::OverallPercent() const {
    return std::clamp(devicelink::RoundedPercent(OverallDone, OverallTotal), 0, 100);
}

double ProgressPrinter::BytesPerSecond() const {
    return install::BytesPerSecond(state_.bytesSent, nowMs_() - startMs_);
}

std::string ProgressPrinter::StatusLine() const {
    std::string line = std::to_string(OverallPercent()) + "%";
    if (!file_.empty())
        line += " " + Shown(file_);
    const double rate = BytesPerSecond();
    line += " " + FormatRate(rate);
    // When SecondsLeft returns no value, the time part is left out of the line.
    if (const auto left = install::SecondsLeft(int64_t{OverallTotal} - OverallDone, rate))
        line += " " + FormatDuration(*left) + " left";
    return line;
}

void ProgressPrinter::BreakLine() {
    if (err_ && drawn_)
        *err_ << "\n" << std::flush;
    drawn_ = false;
}

void ProgressPrinter::Draw(bool force) {
    if (!err_ || !redraw_)
        return;
    const uint64_t now = nowMs_();
    // Example: drawn at 1000 ms, a call at 1150 ms is skipped and one at 1200 ms draws again; the
    // first draw always happens because drawn_ is still false.
    if (!force && drawn_ && now - lastDrawMs_ < kRedrawIntervalMs)
        return;
    lastDrawMs_ = now;
    drawn_ = true;
    *err_ << "\r" << StatusLine() << "\x1b[K" << std::flush;
}

void ProgressPrinter::FinishFile() {
    if (file_.empty())
        return;
    // A file counts as sent only when the device did not skip it and the base class's Result is 0.
    const bool sent = !fileSkipped_ && Result == 0;
    if (sent)
        state_.sentFiles.insert(file_);
    if (err_ && !redraw_) {
        // OverallPercent is clamped to 0–100, so the text is at most "[100%]", six characters plus
        // the terminator.
        char percent[8];
        std::snprintf(percent, sizeof percent, "[%3d%%]", OverallPercent());
        *err_ << percent << " " << Shown(file_) << " ";
        if (fileSkipped_)
            *err_ << "skipped by the device\n";
        else if (sent)
            *err_ << fileBytes_ << " bytes " << FormatRate(BytesPerSecond()) << "\n";
        else
            *err_ << "failed after " << fileBytes_ << " bytes\n";
        *err_ << std::flush;
    }
    file_.clear();
}

void ProgressPrinter::SetTarget(const std::string& name) {
    FinishFile();
    tCopyProgress::SetTarget(name);
    file_ = name;
    fileBytes_ = 0;
    fileSkipped_ = false;
    // confirmRetries is counted per file, so it starts again at 0 with each new target.
    state_.confirmRetries = 0;
    Draw(true);
}

void ProgressPrinter::StartAction(const std::string& text, int32_t fileSize) {
    tCopyProgress::StartAction(text, fileSize);
    inAction_ = true;
}

void ProgressPrinter::EndAction() {
    tCopyProgress::EndAction();
    inAction_ = false;
}

bool ProgressPrinter::Advance(int32_t bytes, bool pump) {
    // The new protocol advances past a file the device does not want without
    // any action: nothing of it went out.
    if (inAction_) {
        state_.bytesSent += bytes;
        fileBytes_ += bytes;
    } else {
        FinishFile();
    }
    const bool goOn = tCopyProgress::Advance(bytes, pump);
    Draw(false);
    return goOn;
}

bool ProgressPrinter::AdvanceOverall(int32_t bytes, bool pump) {
    // In the old protocol an overall advance while a file is named means the device skipped that
    // file; the new protocol never names a skipped file, so the file in hand is simply finished.
    if (oldProtocol_)
        fileSkipped_ = !file_.empty();
    else
        FinishFile();
    const bool goOn = tCopyProgress::AdvanceOverall(bytes, pump);
    Draw(false);
    return goOn;
}

void ProgressPrinter::Pump() {
    Draw(false);
    tCopyProgress::Pump();
}

} // namespace cli
