#pragma once

#include "devicelink/serial_library.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <linux/serial.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace devicelink {

// A real serial device (or a pseudo-terminal) through termios. One thread
// moves bytes between the device and the 4096-byte buffers, a second blocks
// in TIOCMIWAIT for DSR/CTS changes; line errors come from the kernel's
// error counters.
//
// The output count is what has not left the PC: the own buffer and the
// driver's queue (TIOCOUTQ), so that a drain ends only when the line is
// quiet. The driver reports its queue emptying with no event: while it holds
// bytes, the I/O thread looks again about every 64 bytes' line time.
class TermiosPort : public SerialLibrary {
public:
    explicit TermiosPort(std::string devicePath);
    ~TermiosPort() override;

    const std::string& DevicePath() const { return devicePath_; }
    // False for ports without modem lines (pseudo-terminals); known once opened.
    bool HasModemLines() const { return modemLines_; }

protected:
    // Bytes the driver still holds for sending; 0 where it cannot tell (a
    // pseudo-terminal always says 0). Called from any thread.
    virtual size_t DriverOutQueue();

    void OpenPort() override;
    void ClosePort() override;
    void ApplySettings() override;
    void WriteDTR(bool on) override;
    void WriteRTS(bool on) override;
    bool ReadDSR() override;
    bool ReadCTS() override;
    LineError ReadLineError() override;
    size_t ReadInCount() override;
    size_t ReadOutCount() override;
    void TakeBytes(uint8_t* data, size_t n) override;
    void QueueBytes(const uint8_t* data, size_t n) override;
    void DiscardIn() override;
    void DiscardOut() override;

private:
    std::string DisplayName() const;
    int OpenDevice();
    void SetUpModemLines();
    void WriteLine(int bit, bool on);
    bool ReadLine(int bit);
    void StartThreads();
    void StopThreads();
    void IoLoop();
    int DriverDrainStepMs(size_t queued) const;
    bool ReadFromDevice();
    void WriteToDevice();
    void ModemLoop();
    void MarkBroken(int error);
    void KickIoThread();
    void ThrowIfBroken();

    const std::string devicePath_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool modemLines_ = true;
    std::atomic<int32_t> lineBaud_{19200}; // for the I/O thread
    bool noLinesLogged_ = false;
    serial_icounter_struct lastCounts_{};

    std::mutex mutex_;
    std::deque<uint8_t> in_;
    std::deque<uint8_t> out_;
    bool stopping_ = false;
    bool broken_ = false;
    std::string brokenMessage_;

    std::thread io_;
    std::thread modem_;
    pthread_t modemHandle_{};
    std::condition_variable modemEnded_;
    bool modemRunning_ = false;
};

} // namespace devicelink
