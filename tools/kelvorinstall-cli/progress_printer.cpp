#include "progress_printer.h"

#include "framework/win1252.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

constexpr uint64_t kRedrawIntervalMs = 200;

} // namespace

ProgressPrinter::ProgressPrinter(std::ostream* err, bool redraw, bool oldProtocol,
                                 TransferState& state, std::function<uint64_t()> nowMs)
    : err_(err), redraw_(redraw), oldProtocol_(oldProtocol), state_(state),
      nowMs_(std::move(nowMs)), startMs_(nowMs_()) {
    state_.active = this;
}

ProgressPrinter::~ProgressPrinter() {
    FinishFile();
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
        line += " " + framework::Utf8(file_);
    const double rate = BytesPerSecond();
    line += " " + FormatRate(rate);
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
    if (!force && drawn_ && now - lastDrawMs_ < kRedrawIntervalMs)
        return;
    lastDrawMs_ = now;
    drawn_ = true;
    *err_ << "\r" << StatusLine() << "\x1b[K" << std::flush;
}

void ProgressPrinter::FinishFile() {
    if (file_.empty())
        return;
    const bool sent = !fileSkipped_ && Result == 0;
    if (sent)
        state_.sentFiles.insert(file_);
    if (err_ && !redraw_) {
        char percent[8];
        std::snprintf(percent, sizeof percent, "[%3d%%]", OverallPercent());
        *err_ << percent << " " << framework::Utf8(file_) << " ";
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
    state_.confirmRetries = 0;
    Draw(true);
}

bool ProgressPrinter::Advance(int32_t bytes, bool pump) {
    state_.bytesSent += bytes;
    fileBytes_ += bytes;
    const bool goOn = tCopyProgress::Advance(bytes, pump);
    Draw(false);
    return goOn;
}

bool ProgressPrinter::AdvanceOverall(int32_t bytes, bool pump) {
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
