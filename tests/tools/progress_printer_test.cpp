/*
 * Checks how ProgressPrinter reports a transfer. With a stream that is not a terminal it writes
 * one finished line per file, and on a terminal it redraws a status line. Control characters in
 * names are escaped, and TransferState is counted even without a stream. A fake millisecond clock
 * is advanced by hand, so rates and remaining times come out exact. SendWhole replays the calls
 * one file's transfer makes: SetTarget, StartAction for non-empty files, Advance per block,
 * EndAction and a Result.
 */
#include "progress_printer.h"

#include "framework/virtual_pump.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace cli;

namespace {

// A hand-driven clock in milliseconds. Function captures this, so the Clock must outlive every
// printer built from it, as it does in each test.
struct Clock {
    uint64_t now = 0;
    std::function<uint64_t()> Function() {
        return [this] { return now; };
    }
};

// What the file operations tell the copy window about one file sent whole.
void SendWhole(ProgressPrinter& p, Clock& clock, const std::string& name, int32_t size,
               int32_t step) {
    p.SetTarget(name);
    if (size > 0)
        p.StartAction("Senden...", size);
    // Each block costs one second, so 2000 bytes in steps of 1000 take two seconds and give the
    // 1000 B/s expected below. A size of 0 runs no block and leaves the rate at 0 B/s.
    for (int32_t done = 0; done < size; done += step) {
        clock.now += 1000;
        p.Advance(std::min(step, size - done), true);
    }
    p.EndAction();
    // Result is set after EndAction yet still decides the file's line, as the 1005 below shows. So
    // the line is written only when the next target is set or the printer ends.
    p.Result = 0;
}

} // namespace

TEST(ProgressPrinter, OneLinePerFileWhenNotOnATerminal) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    Clock clock;
    std::ostringstream err;
    TransferState state;
    {
        ProgressPrinter p(&err, false, true, state, clock.Function());
        // The printer registers itself in the shared state while it lives and clears the entry
        // when destroyed.
        EXPECT_EQ(state.active, &p);
        p.SetTotal(10000, 0);
        SendWhole(p, clock, "LEER.DAT", 0, 1);
        SendWhole(p, clock, "A.BIN", 2000, 1000);
        p.SetTarget("SKIP.BIN");
        // Percentages are of the 10000 set as total: 2000 gives 20%, the skipped 3000 brings it to
        // 50%, and MAIN.EXE's 5000 to 100%.
        p.AdvanceOverall(3000, true); // the device does not want it
        SendWhole(p, clock, "MAIN.EXE", 5000, 2500);
        p.Result = 1005; // its last block failed
    }
    EXPECT_EQ(state.active, nullptr);
    EXPECT_EQ(err.str(), "[  0%] LEER.DAT 0 bytes 0 B/s\n"
                         "[ 20%] A.BIN 2000 bytes 1000 B/s\n"
                         "[ 50%] SKIP.BIN skipped by the device\n"
                         "[100%] MAIN.EXE failed after 5000 bytes\n");
    // MAIN.EXE failed, so it is not among the sent files, yet its bytes count. bytesSent is 2000 +
    // 5000, and the skipped 3000 are not included.
    EXPECT_EQ(state.sentFiles, (std::set<std::string>{"LEER.DAT", "A.BIN"}));
    EXPECT_EQ(state.bytesSent, 7000);
}

TEST(ProgressPrinter, NewProtocolSkipsFilesWithoutAnnouncingThem) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    Clock clock;
    std::ostringstream err;
    TransferState state;
    {
        ProgressPrinter p(&err, false, false, state, clock.Function());
        p.SetTotal(300, 0);
        SendWhole(p, clock, "A.BIN", 100, 100);
        // Progress without a target or action moves the count to 200 of 300 but writes no line.
        // The earlier 100 of 300 rounds down to 33%.
        p.Advance(100, true); // file 1 is not wanted: no action, nothing sent
        SendWhole(p, clock, "C.BIN", 100, 100);
    }
    EXPECT_EQ(err.str(), "[ 33%] A.BIN 100 bytes 100 B/s\n"
                         "[100%] C.BIN 100 bytes 100 B/s\n");
    EXPECT_EQ(state.sentFiles, (std::set<std::string>{"A.BIN", "C.BIN"}));
}

TEST(ProgressPrinter, RedrawnStatusLineOnATerminal) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    Clock clock;
    std::ostringstream err;
    TransferState state;
    {
        ProgressPrinter p(&err, true, false, state, clock.Function());
        p.SetTotal(100000, 0);
        p.SetTarget("MAIN.EXE");
        p.StartAction("Senden...", 100000);
        clock.now += 10000;
        p.Advance(25000, true);
        // 25000 bytes in 10 s is 2500 B/s, shown as 2.4 kB/s in units of 1024. The 75000 bytes
        // left take 30 s at that rate.
        EXPECT_EQ(p.StatusLine(), "25% MAIN.EXE 2.4 kB/s 0:30 left");
        clock.now += 100;
        p.Advance(1, true); // within 200 ms of the last drawing: not drawn again
        p.BreakLine();      // a question comes
        p.BreakLine();
        // Two breaks in a row end the line only once, so the question starts on a fresh line with
        // no blank line between.
        EXPECT_TRUE(err.str().ends_with("left\x1b[K\n")) << err.str();
        state.confirmRetries = 2;
        p.SetTarget("NEXT.BIN");
        EXPECT_EQ(state.confirmRetries, 0) << "each file has its own retries";
    }
    const std::string out = err.str();
    EXPECT_NE(out.find("\r25% MAIN.EXE 2.4 kB/s 0:30 left\x1b[K"), std::string::npos) << out;
    // The first and last positions coincide, so the status was drawn only once despite the second
    // Advance.
    EXPECT_EQ(out.find("\r25% MAIN.EXE 2.4 kB/s 0:30"), out.rfind("\r25% MAIN.EXE 2.4 kB/s 0:30"));
    EXPECT_TRUE(out.ends_with("\x1b[K\n")) << "the line is ended when the transfer is over";
}

TEST(ProgressPrinter, ControlCharactersOfFileNamesAreShownEscaped) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    Clock clock;
    std::ostringstream lines, terminal;
    TransferState state;
    {
        ProgressPrinter perFile(&lines, false, false, state, clock.Function());
        perFile.SetTotal(10, 0);
        SendWhole(perFile, clock, "A\x1b[2J\rB.BIN", 10, 10);
    }
    // Escape and carriage return bytes appear as \x text, so a name cannot act on the terminal.
    EXPECT_EQ(lines.str(), "[100%] A\\x1b[2J\\x0dB.BIN 10 bytes 10 B/s\n");
    {
        ProgressPrinter line(&terminal, true, false, state, clock.Function());
        line.SetTotal(10, 0);
        line.SetTarget("C\x9d.BIN");
        // Bytes of 0x80 and above, such as 0x9d, are escaped the same way on the status line.
        EXPECT_EQ(line.StatusLine(), "0% C\\x9d.BIN 0 B/s");
    }
}

TEST(ProgressPrinter, WithoutAStreamItOnlyCounts) {
    framework::VirtualPump pump;
    framework::ScopedPump installed(pump);
    Clock clock;
    TransferState state;
    {
        ProgressPrinter p(nullptr, false, false, state, clock.Function());
        p.SetTotal(10, 0);
        SendWhole(p, clock, "A", 10, 10);
    }
    EXPECT_EQ(state.bytesSent, 10);
    EXPECT_EQ(state.sentFiles.count("A"), 1u);
}

TEST(ProgressPrinter, RatesAndDurations) {
    EXPECT_EQ(FormatRate(0), "0 B/s");
    // Rates use units of 1024, so 1536 is 1.5 kB/s. Durations round to whole seconds: 59.6 becomes
    // 1:00, 3725 is 1:02:05, and a negative value shows as 0:00.
    EXPECT_EQ(FormatRate(1536), "1.5 kB/s");
    EXPECT_EQ(FormatRate(3 * 1024 * 1024), "3.0 MB/s");
    EXPECT_EQ(FormatDuration(59.6), "1:00");
    EXPECT_EQ(FormatDuration(3725), "1:02:05");
    EXPECT_EQ(FormatDuration(-3), "0:00");
}
