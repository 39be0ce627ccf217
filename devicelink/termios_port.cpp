/*
 * Drives a serial device through POSIX termios and Linux serial ioctls: it opens the device with
 * exclusive locks, applies baud, data bits, stop bits and parity, and moves bytes through internal
 * buffers. An I/O thread polls the device and an eventfd, filling in_ from the device and draining
 * out_ to it. Callers take and queue bytes under mutex_ and kick that thread through the eventfd.
 * When modem lines exist, a second thread waits in TIOCMIWAIT for DSR and CTS changes and is
 * interrupted at close by a real-time signal. A device error marks the port broken, so later reads
 * and writes throw.
 */
#include "devicelink/termios_port.h"

#include "devicelink/message_text.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace devicelink {
namespace {

// Interrupts the thread blocked in TIOCMIWAIT when the port closes.
const int kWakeSignal = SIGRTMIN + 5;

// The static initialiser runs sigaction once per process. The empty handler exists only so that
// delivery interrupts the ioctl rather than taking the signal's default action.
void InstallWakeSignal() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the blocked ioctl returns EINTR
        return sigaction(kWakeSignal, &action, nullptr) == 0;
    }();
    (void)installed;
}

// Only rates in this table are accepted. Any other rate, e.g. 14400, gives B0, which ApplySettings
// rejects.
speed_t SpeedOf(int32_t baud) {
    static const std::pair<int32_t, speed_t> speeds[] = {
        {300, B300},         {600, B600},         {1200, B1200},       {2400, B2400},
        {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},
        {500000, B500000},   {576000, B576000},   {921600, B921600},   {1000000, B1000000},
        {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000}, {3000000, B3000000}};
    for (auto [rate, speed] : speeds)
        if (rate == baud)
            return speed;
    return B0;
}

// Any value other than 5, 6 or 7 selects 8 data bits.
tcflag_t DataBitsFlag(uint16_t bits) {
    switch (bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

// Names the group owning the device for the permission message: "dialout" if stat fails, or the
// numeric id if the group has no name entry.
std::string GroupOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "dialout";
    if (const group* g = getgrgid(st.st_gid))
        return g->gr_name;
    return std::to_string(st.st_gid);
}

// These errors mean the driver has no modem-line ioctls, as opposed to a real failure.
bool NoModemLinesError(int error) {
    return error == ENOTTY || error == EINVAL || error == ENOTSUP;
}

// The exclusive mode outlives the descriptor on some drivers (a
// pseudo-terminal keeps it while its other side is open): without
// releasing it, nobody but root could open the port again.
void CloseDevice(int fd) {
    ioctl(fd, TIOCNXCL);
    close(fd);
}

} // namespace

TermiosPort::TermiosPort(std::string devicePath) : devicePath_(std::move(devicePath)) {}

TermiosPort::~TermiosPort() {
    if (IsOpen())
        SetOpen(false);
}

std::string TermiosPort::DisplayName() const {
    if (ComNumber() == 0)
        return ShownName(devicePath_);
    return "COM" + std::to_string(ComNumber()) + " (" + ShownName(devicePath_) + ")";
}

int TermiosPort::OpenDevice() {
    // O_NONBLOCK keeps open from waiting for carrier and leaves the descriptor non-blocking for
    // the poll-driven threads. O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
            throw EAPDException("Die Schnittstelle " + DisplayName() + " ist nicht vorhanden.");
        case EBUSY:
            throw EAPDException("Die Schnittstelle " + DisplayName() +
                                " ist belegt: ein anderes Programm benutzt sie.");
        case EACCES:
        case EPERM:
            throw EAPDException(framework::Win1252("Keine Berechtigung für die Schnittstelle ") +
                                DisplayName() + framework::Win1252(". Sie gehört der Gruppe \"") +
                                ShownName(GroupOf(devicePath_)) +
                                "\"; wer dieser Gruppe beitritt, muss sich danach neu anmelden.");
        default:
            throw EAPDException("Die Schnittstelle " + DisplayName() +
                                framework::Win1252(" lässt sich nicht öffnen: ") +
                                SystemErrorText(error));
        }
    }
    // An advisory lock held elsewhere means the port is busy. Other flock failures are ignored and
    // opening continues.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        throw EAPDException("Die Schnittstelle " + DisplayName() +
                            " ist belegt: ein anderes Programm benutzt sie.");
    }
    ioctl(fd, TIOCEXCL); // keeps other programs out; not every driver knows it
    return fd;
}

void TermiosPort::OpenPort() {
    fd_ = OpenDevice();
    try {
        SetUpModemLines();
        ApplySettings();
    } catch (...) {
        // If configuration throws, the descriptor is released together with its exclusive mode
        // before rethrowing, which leaves fd_ at -1.
        CloseDevice(fd_);
        fd_ = -1;
        throw;
    }
    // Discards bytes received or queued before the new settings took effect.
    tcflush(fd_, TCIOFLUSH);
    // Sets the baseline for ReadLineError, so counts from before opening are never reported. The
    // baseline is all zero if the driver has no counters.
    if (ioctl(fd_, TIOCGICOUNT, &lastCounts_) != 0)
        lastCounts_ = {};
    {
        // Buffers and flags are reset before the threads start, because both threads read them
        // from their first iteration.
        std::lock_guard lock(mutex_);
        in_.clear();
        out_.clear();
        stopping_ = false;
        broken_ = false;
    }
    StartThreads();
}

void TermiosPort::SetUpModemLines() {
    int lines = 0;
    // Lines count as present when TIOCMGET works or fails for any reason other than missing
    // support. The missing-lines message is logged once per port object.
    modemLines_ = ioctl(fd_, TIOCMGET, &lines) == 0 || !NoModemLinesError(errno);
    if (modemLines_) {
        // Opening raised DTR and RTS; put them back before the device reacts.
        WriteLine(TIOCM_DTR, DTR());
        WriteLine(TIOCM_RTS, RTS());
    } else if (!noLinesLogged_) {
        noLinesLogged_ = true;
        framework::LogLine("Die Schnittstelle " + DisplayName() +
                           " hat keine Modemleitungen; DSR und CTS gelten als aus.");
    }
}

void TermiosPort::ApplySettings() {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        throw EAPDException("Die Schnittstelle " + DisplayName() +
                            framework::Win1252(" lässt sich nicht einstellen: ") +
                            SystemErrorText(errno));
    const speed_t speed = SpeedOf(Baud());
    if (speed == B0)
        throw EAPDException("Die Baudrate " + std::to_string(Baud()) +
                            " wird von der Schnittstelle " + DisplayName() +
                            framework::Win1252(" nicht unterstützt."));
    // cfmakeraw switches off line editing and character translation, CLOCAL ignores carrier, and
    // CREAD enables receiving. Every framing bit is cleared first, so only the requested settings
    // remain.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= DataBitsFlag(DataBits());
    if (StopBits() == 2)
        tio.c_cflag |= CSTOPB;
    switch (Parity()) {
    case pNone:
        break;
    case pOdd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case pEven:
        tio.c_cflag |= PARENB;
        break;
    // Mark and space parity use CMSPAR, with PARODD selecting mark (parity bit always 1) over
    // space (always 0).
    case pMark:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case pSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (Parity() != pNone)
        tio.c_iflag |= INPCK;
    // VMIN and VTIME at 0 make read return at once with whatever is available, which suits the
    // poll-driven I/O thread.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // Recorded for DriverDrainStepMs, which the I/O thread reads through an atomic load.
    lineBaud_ = Baud();
    if (tcsetattr(fd_, TCSANOW, &tio) != 0)
        throw EAPDException("Die Schnittstelle " + DisplayName() +
                            framework::Win1252(" lässt sich nicht auf ") + std::to_string(Baud()) +
                            " Baud einstellen: " + SystemErrorText(errno));
}

void TermiosPort::ClosePort() {
    // The threads stop before the descriptor closes, so neither of them touches a closed or reused
    // descriptor.
    StopThreads();
    CloseDevice(fd_);
    fd_ = -1;
    std::lock_guard lock(mutex_);
    in_.clear();
    out_.clear();
}

void TermiosPort::WriteLine(int bit, bool on) {
    if (modemLines_)
        ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

bool TermiosPort::ReadLine(int bit) {
    int lines = 0;
    return modemLines_ && ioctl(fd_, TIOCMGET, &lines) == 0 && (lines & bit) != 0;
}

void TermiosPort::WriteDTR(bool on) {
    WriteLine(TIOCM_DTR, on);
}
void TermiosPort::WriteRTS(bool on) {
    WriteLine(TIOCM_RTS, on);
}
bool TermiosPort::ReadDSR() {
    return ReadLine(TIOCM_DSR);
}
bool TermiosPort::ReadCTS() {
    return ReadLine(TIOCM_CTS);
}

// Compares the kernel's error counters with the previous snapshot and reports one kind per call,
// in this priority order. E.g. if parity and framing both rose, Parity is returned and the framing
// change is absorbed into the new snapshot.
LineError TermiosPort::ReadLineError() {
    serial_icounter_struct now{};
    if (ioctl(fd_, TIOCGICOUNT, &now) != 0)
        return LineError::None;
    const serial_icounter_struct before = std::exchange(lastCounts_, now);
    if (now.buf_overrun != before.buf_overrun)
        return LineError::Overflow;
    if (now.overrun != before.overrun)
        return LineError::Overrun;
    if (now.parity != before.parity)
        return LineError::Parity;
    if (now.frame != before.frame)
        return LineError::Framing;
    if (now.brk != before.brk)
        return LineError::Break;
    return LineError::None;
}

size_t TermiosPort::ReadInCount() {
    std::lock_guard lock(mutex_);
    return in_.size();
}

// Counts bytes still in out_ plus bytes already handed to the driver but not yet on the line.
size_t TermiosPort::ReadOutCount() {
    size_t own;
    {
        std::lock_guard lock(mutex_);
        own = out_.size();
    }
    return own + DriverOutQueue();
}

size_t TermiosPort::DriverOutQueue() {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<size_t>(queued);
}

// The line time of up to 64 queued bytes (10 bits each), at least 1 ms.
int TermiosPort::DriverDrainStepMs(size_t queued) const {
    const int64_t bits = static_cast<int64_t>(std::min<size_t>(queued, 64)) * 10;
    // E.g. 100 queued bytes at 9600 baud: 64 bytes are 640 bits, and 640 * 1000 / 9600 = 66 ms. At
    // 3000000 baud the division gives 0, which is raised to 1.
    return static_cast<int>(std::max<int64_t>(1, bits * 1000 / std::max(lineBaud_.load(), 1)));
}

void TermiosPort::ThrowIfBroken() {
    if (broken_)
        throw EAPDException(brokenMessage_);
}

// n must not exceed the bytes buffered in in_. A broken port throws its stored message before
// anything is taken.
void TermiosPort::TakeBytes(uint8_t* data, size_t n) {
    {
        std::lock_guard lock(mutex_);
        ThrowIfBroken();
        std::copy_n(in_.begin(), n, data);
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    KickIoThread(); // there is room to read again
}

void TermiosPort::QueueBytes(const uint8_t* data, size_t n) {
    {
        std::lock_guard lock(mutex_);
        ThrowIfBroken();
        out_.insert(out_.end(), data, data + n);
    }
    KickIoThread();
}

// Clears both the own buffer and the driver's input queue. The kick lets the I/O thread poll for
// input again now that in_ has room.
void TermiosPort::DiscardIn() {
    {
        std::lock_guard lock(mutex_);
        in_.clear();
    }
    tcflush(fd_, TCIFLUSH);
    KickIoThread();
}

// Only waiters are woken, because with out_ empty the I/O thread has nothing to write.
void TermiosPort::DiscardOut() {
    {
        std::lock_guard lock(mutex_);
        out_.clear();
    }
    tcflush(fd_, TCOFLUSH);
    WakeWaiters();
}

// Each write adds to the eventfd counter and makes it readable, which wakes IoLoop's poll. IoLoop
// then reads the counter back to reset it.
void TermiosPort::KickIoThread() {
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
        // The counter cannot overflow in practice; a failed kick only delays the thread.
    }
}

// Only the first error is kept, and none is recorded while stopping, so closing the port never
// makes it broken. Waiters are woken so they see the failure.
void TermiosPort::MarkBroken(int error) {
    {
        std::lock_guard lock(mutex_);
        if (broken_ || stopping_)
            return;
        broken_ = true;
        brokenMessage_ =
            "Die Schnittstelle " + DisplayName() +
            framework::Win1252(
                " ist nicht mehr verwendbar (Gerät entfernt oder Ein-/Ausgabefehler): ") +
            SystemErrorText(error);
    }
    WakeWaiters();
}

void TermiosPort::StartThreads() {
    // The eventfd must exist before the I/O thread starts polling it.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    io_ = std::thread([this] { IoLoop(); });
    if (!modemLines_)
        return;
    InstallWakeSignal();
    std::lock_guard lock(mutex_);
    // modemRunning_ is set before the thread starts, so StopThreads cannot miss a thread that has
    // not yet reached its loop. The native handle is kept as the target of pthread_kill.
    modemRunning_ = true;
    modem_ = std::thread([this] { ModemLoop(); });
    modemHandle_ = modem_.native_handle();
}

// stopping_ is set first so that both loops exit at their next check. The I/O thread is woken
// through the eventfd, and the modem thread is signalled out of TIOCMIWAIT every 20 ms until it
// reports its end. The eventfd closes only after both threads have finished.
void TermiosPort::StopThreads() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    lock.unlock();
    KickIoThread();
    io_.join();
    lock.lock();
    // The signal may arrive just before the thread blocks; repeat until it has left.
    while (modemRunning_) {
        pthread_kill(modemHandle_, kWakeSignal);
        modemEnded_.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    if (modem_.joinable())
        modem_.join();
    close(wakeFd_);
    wakeFd_ = -1;
}

void TermiosPort::IoLoop() {
    // Holds the driver queue size seen last, so waiters are notified only when it changes.
    size_t notedDriverQueue = 0;
    for (;;) {
        const size_t driverQueue = DriverOutQueue();
        if (driverQueue != notedDriverQueue) {
            notedDriverQueue = driverQueue;
            WakeWaiters();
        }
        short deviceEvents = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            // POLLIN is requested only while in_ has room, and POLLOUT only while out_ holds
            // bytes. A full in_ leaves data in the driver until TakeBytes frees room and kicks the
            // thread.
            if (in_.size() < kInSize)
                deviceEvents |= POLLIN;
            if (!out_.empty())
                deviceEvents |= POLLOUT;
        }
        pollfd fds[2] = {{fd_, deviceEvents, 0}, {wakeFd_, POLLIN, 0}};
        // poll reports no event when the driver's output queue drains. So while that queue holds
        // bytes, the loop wakes after roughly the line time of its next 64 bytes to observe
        // progress; otherwise it waits without limit.
        const int timeoutMs = driverQueue > 0 ? DriverDrainStepMs(driverQueue) : -1;
        if (poll(fds, 2, timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            MarkBroken(errno);
            return;
        }
        // Reading the eventfd resets its counter, so the next poll blocks again.
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            (void)!read(wakeFd_, &count, sizeof count);
        }
        bool gotData = false;
        if (fds[0].revents & POLLIN)
            gotData = ReadFromDevice();
        if (fds[0].revents & POLLOUT)
            WriteToDevice();
        // A hangup or error ends the loop only when no data came in this round, so bytes that
        // arrive together with a hangup are still read first.
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !gotData) {
            MarkBroken(EIO);
            return;
        }
        std::lock_guard lock(mutex_);
        if (broken_)
            return;
    }
}

bool TermiosPort::ReadFromDevice() {
    // Reads at most the free room in in_. The lock is released during read, and only this thread
    // appends, so the room can only grow in the meantime.
    uint8_t chunk[kInSize];
    size_t room;
    {
        std::lock_guard lock(mutex_);
        room = kInSize - in_.size();
    }
    const ssize_t got = read(fd_, chunk, room);
    if (got < 0) {
        if (errno != EAGAIN && errno != EINTR)
            MarkBroken(errno);
        return false;
    }
    // With VMIN and VTIME at 0, a result of 0 means nothing was available, not an error.
    if (got == 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        in_.insert(in_.end(), chunk, chunk + got);
    }
    WakeWaiters();
    return true;
}

void TermiosPort::WriteToDevice() {
    std::vector<uint8_t> pending;
    {
        std::lock_guard lock(mutex_);
        // The bytes are copied so that write runs without holding the mutex.
        pending.assign(out_.begin(), out_.end());
    }
    const ssize_t sent = write(fd_, pending.data(), pending.size());
    if (sent < 0) {
        if (errno != EAGAIN && errno != EINTR)
            MarkBroken(errno);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A flush may have emptied the buffer meanwhile.
        const size_t done = std::min(out_.size(), static_cast<size_t>(sent));
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(done));
    }
    WakeWaiters();
}

void TermiosPort::ModemLoop() {
    int before = 0;
    ioctl(fd_, TIOCMGET, &before);
    for (;;) {
        // Blocks until DSR or CTS changes. errno is saved at once, before later calls can
        // overwrite it.
        const int rc = ioctl(fd_, TIOCMIWAIT, TIOCM_DSR | TIOCM_CTS);
        const int error = errno;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
        }
        // An interruption without stopping_ set is stray, so the thread waits again.
        if (rc != 0 && error == EINTR)
            continue;
        if (rc != 0) {
            // A driver without modem-line support ends the thread quietly, while other errors mark
            // the port broken.
            if (!NoModemLinesError(error))
                MarkBroken(error);
            break;
        }
        int now = 0;
        if (ioctl(fd_, TIOCMGET, &now) != 0)
            continue;
        // The XOR with the previous state picks out which of the two lines changed since the last
        // report.
        uint8_t changed = 0;
        if ((now ^ before) & TIOCM_DSR)
            changed |= kDsrChanged;
        if ((now ^ before) & TIOCM_CTS)
            changed |= kCtsChanged;
        before = now;
        if (changed)
            ModemLinesChanged(changed);
    }
    // Clearing modemRunning_ under the lock and notifying ends the signalling loop in StopThreads.
    std::lock_guard lock(mutex_);
    modemRunning_ = false;
    modemEnded_.notify_all();
}

} // namespace devicelink
