#include "framework/file_io.h"

#include "framework/in_out_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new, empty file beside the target that no one else uses.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    static unsigned counter = 0;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / ("." + file.filename().string() + "." + std::to_string(getpid()) +
                              "-" + std::to_string(counter++) + ".tmp");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

int ReadFileBytes(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[65536];
    int error = 0;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (error != 0)
        bytes.clear();
    return error;
}

void WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes) {
    struct stat old {};
    const bool hadOld = ::stat(file.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode))
        throw WriteError(file, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);

    std::filesystem::path temporary;
    const int fd = CreateTemporary(file, temporary);
    if (fd < 0)
        throw WriteError(file, errno != 0 ? errno : EEXIST);

    bool written = WriteAll(fd, bytes);
    if (written && hadOld)
        written = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (written)
        written = ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw WriteError(file, error);
    }
}

} // namespace framework
