/*
 * Opens a pseudo-terminal master in non-blocking mode and exposes the slave's path, so a test can
 * write and read the far end of a serial line with poll-based waits. CloseMaster may run early;
 * the destructor then closes nothing more.
 */
#include "tests/support/pty_pair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath_ = ptsname(master_);
    // Raw on the far side, so test bytes pass unchanged.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
}

PtyPair::~PtyPair() {
    CloseMaster();
}

void PtyPair::CloseMaster() {
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

void PtyPair::Write(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // EAGAIN means the non-blocking master is full; waiting up to 2 s for room keeps a stuck
        // reader from hanging the test.
        if (n < 0 && errno != EAGAIN)
            throw std::runtime_error("pty write failed");
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, 2000) <= 0)
            throw std::runtime_error("pty write timed out");
    }
}

std::vector<uint8_t> PtyPair::Read(size_t n, int timeoutMs) {
    std::vector<uint8_t> got;
    while (got.size() < n) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            break;
        uint8_t chunk[4096];
        // Reading at most the bytes still missing keeps the result at n: with n = 10 and 6 already
        // read, at most 4 more are read.
        const ssize_t r = read(master_, chunk, std::min(sizeof chunk, n - got.size()));
        if (r <= 0)
            break;
        got.insert(got.end(), chunk, chunk + r);
    }
    return got;
}

unsigned PtyPair::Baud() const {
    termios tio{};
    tcgetattr(master_, &tio);
    switch (cfgetospeed(&tio)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace testsupport
