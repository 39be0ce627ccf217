/*
 * Reads and writes files with POSIX calls. Reading goes through OpenRegularFile, so pipes, devices
 * and folders are refused before any data moves. Writing goes through CreateTemporary, WriteAll
 * and a rename, so the target is replaced whole or not at all. Framework error codes are negative
 * and so never collide with errno values; FileErrorReason and NotReadMessage turn either kind into
 * German Windows-1252 text.
 */
#include "framework/file_io.h"

#include "framework/control_chars.h"
#include "framework/in_out_error.h"
#include "framework/win1252.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace framework {
namespace {

// Temporary names keep this much of the target's name, so that they stay
// within the file system's limit on one name.
constexpr std::size_t kTemporaryStemLength = 200;

std::string MebibyteText(std::int64_t bytes) {
    // The shift truncates, so 1,572,864 bytes (1.5 MiB) shows as "1 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would loop forever; EIO gives the caller a reason to report.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    // The process id and the counter make names distinct within this process; O_EXCL fails when
    // another process has the name, and that case is retried up to 100 times.
    static unsigned counter = 0;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string stem = file.filename().string().substr(0, kTemporaryStemLength);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / ("." + stem + "." + std::to_string(getpid()) + "-" +
                              std::to_string(counter++) + ".tmp");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than EEXIST ends the attempts at once, leaving errno for the caller.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // Here errno is still EEXIST from the last attempt.
    return -1;
}

std::string FileNameText(const std::filesystem::path& file) {
    return Win1252(EscapeControlsUtf8(file.string()));
}

bool FileNameTooLong(const std::string& name) {
    // Length is counted after conversion to Windows-1252, one byte per character.
    return Win1252(name).size() > kMaxFileNameLength;
}

std::string FileErrorReason(int error, std::int64_t limit) {
    switch (error) {
    case kNotRegularFile:
        return Win1252("keine reguläre Datei");
    case kFileTooLarge:
        return Win1252("größer als ") + MebibyteText(limit);
    case kNameTooLong:
        return Win1252("der Pfad ist länger als ") + std::to_string(kMaxFileNameLength) +
               " Zeichen";
    default:
        return Win1252(std::system_category().message(error));
    }
}

bool RefusedBeforeReading(int error) {
    return error == EISDIR || error == kNotRegularFile || error == kFileTooLarge ||
           error == kNameTooLong;
}

std::string NotReadMessage(const std::filesystem::path& file, int error, std::int64_t limit) {
    return "Die Datei \"" + FileNameText(file) + "\" wird nicht gelesen (" +
           FileErrorReason(error, limit) + ").";
}

int OpenRegularFile(const std::filesystem::path& file, int flags, int& error) {
    // Looked at before opening: opening a device may already act on it.
    struct stat info {};
    // When stat fails, for example on a missing file, the code goes on so that open reports the
    // real errno.
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        return -1;
    }
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; it is cleared again once the
    // opened file is known to be regular.
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Checked again on what was opened: the name may have changed in between.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
    else
        error = 0;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int ReadFileBytes(const std::filesystem::path& file, std::string& bytes, std::int64_t maxSize) {
    bytes.clear();
    int error = 0;
    const int fd = OpenRegularFile(file, O_RDONLY, error);
    if (fd < 0)
        return error;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (info.st_size > maxSize)
        error = kFileTooLarge;
    // Memory is reserved only after the size check, so a huge st_size never allocates.
    if (error == 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        // n == 0 is the end of the file.
        if (n <= 0)
            break;
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(bytes.size()) + n > maxSize)
            error = kFileTooLarge;
        else
            bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Partial data is discarded, so a caller never sees half a file.
    if (error != 0)
        bytes.clear();
    return error;
}

void WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes) {
    struct stat old {};
    // For a new file the temporary keeps the 0666 mode it was created with, as reduced by the
    // umask.
    const bool hadOld = ::stat(file.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode))
        throw WriteError(file, S_ISDIR(old.st_mode) ? EISDIR : kNotRegularFile);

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
    // An error from close is reported only when nothing failed before, so the first error wins.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Renaming within the same folder replaces the target in one step.
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw WriteError(file, error);
    }
}

} // namespace framework
