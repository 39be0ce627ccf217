/*
 * Opens an output file named on the command line and either writes it in place or writes a
 * temporary file beside it, which later replaces the target or is removed. Open checks the name
 * with stat: pipes, character devices and regular files reached through a descriptor path get a
 * direct descriptor. Other regular files and new names get a temporary from
 * framework::CreateTemporary, with an existing file's permission bits copied onto it. Write stops
 * at the first error and keeps that error's text only. Commit syncs, closes and renames the
 * temporary, while EndAbruptly, also run by the destructor, renames or removes a pending temporary
 * under the same mutex.
 */
#include "output_file.h"

#include "framework/control_chars.h"
#include "framework/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

std::string Shown(const std::string& name) {
    return framework::EscapeControlsUtf8(name);
}

// ENXIO comes from OpenDirect when a pipe has no reader; every other code gets the system's own
// text.
std::string Reason(int error) {
    if (error == ENXIO)
        return "nobody reads it";
    return std::strerror(error);
}

// Names of descriptors the program already holds: written where they point.
bool NamesDescriptor(const std::string& name) {
    return name == "/dev/stdout" || name == "/dev/stderr" || name.starts_with("/dev/fd/") ||
           name.starts_with("/proc/self/fd/");
}

// Returns the descriptor, or -1 with errno holding the cause.
int OpenDirect(const std::string& name, bool append) {
    // A pipe without a reader refuses at once (ENXIO) instead of waiting for one.
    const int fd = ::open(name.c_str(),
                          O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0));
    if (fd < 0)
        return -1;
    // Once a reader is there, a slow one is waited for like on standard output.
    const int flags = ::fcntl(fd, F_GETFL);
    // If clearing O_NONBLOCK fails, the descriptor is closed but errno from fcntl is put back, so
    // the caller reports that cause and not one from close.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

OutputFile::OutputFile(std::string shownName, int fd, std::string target, std::string temporary)
    : shownName_(std::move(shownName)), fd_(fd), target_(std::move(target)),
      temporary_(std::move(temporary)), pending_(!temporary_.empty()) {}

std::unique_ptr<OutputFile> OutputFile::StandardOutput() {
    return std::unique_ptr<OutputFile>(
        new OutputFile("standard output", ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), {}, {}));
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& name, std::string& error) {
    auto fail = [&](int code) {
        error = Shown(name) + ": " + Reason(code);
        return nullptr;
    };
    struct stat info {};
    const bool exists = ::stat(name.c_str(), &info) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    const bool stream = exists && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
    // A regular file behind a descriptor name is written where it points, in append mode because
    // append is !stream; pipes and devices are opened without O_APPEND.
    if (stream || (exists && S_ISREG(info.st_mode) && NamesDescriptor(name))) {
        const int fd = OpenDirect(name, !stream);
        if (fd < 0)
            return fail(errno);
        return std::unique_ptr<OutputFile>(new OutputFile(Shown(name), fd, {}, {}));
    }
    if (exists && !S_ISREG(info.st_mode)) {
        error = Shown(name) + ": neither a regular file nor a pipe or character device";
        return nullptr;
    }
    // An existing file the user may not write is refused here, before any temporary is made.
    if (exists && ::access(name.c_str(), W_OK) != 0)
        return fail(errno);
    // A symbolic link stays; the file it points to is replaced.
    std::error_code ignored;
    // When canonical fails it yields an empty path and the name itself becomes the target;
    // example: a link out.json pointing to data/out.json makes data/out.json the target.
    std::filesystem::path target = exists ? std::filesystem::canonical(name, ignored) : "";
    if (target.empty())
        target = name;
    std::filesystem::path temporary;
    const int fd = framework::CreateTemporary(target, temporary);
    if (fd < 0)
        return fail(errno);
    // Only the permission bits of the old file carry over; on failure the temporary is closed and
    // unlinked before the saved errno is reported.
    if (exists && ::fchmod(fd, info.st_mode & 07777) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(code);
    }
    return std::unique_ptr<OutputFile>(
        new OutputFile(Shown(name), fd, target.string(), temporary.string()));
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    EndAbruptly(false);
}

void OutputFile::Fail(int error) {
    if (error_.empty())
        error_ = shownName_ + ": " + Reason(error);
}

bool OutputFile::Write(std::string_view bytes) {
    if (Failed() || fd_ < 0) {
        if (fd_ < 0)
            Fail(EBADF);
        return false;
    }
    if (framework::WriteAll(fd_, bytes))
        return true;
    Fail(errno);
    return false;
}

bool OutputFile::Rename() {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    pending_ = false;
    return true;
}

bool OutputFile::Commit() {
    // A direct file, or one already closed, has nothing to rename; the result is only whether a
    // write failed.
    if (Direct() || fd_ < 0)
        return !Failed();
    std::lock_guard lock(mutex_);
    if (!Failed() && ::fsync(fd_) != 0)
        Fail(errno);
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    // A failed fsync or close skips the rename, and the temporary is then unlinked below, so the
    // old file stays as it was.
    if (!Failed() && pending_ && !Rename())
        Fail(errno);
    if (pending_)
        ::unlink(temporary_.c_str());
    pending_ = false;
    committed_ = !Failed();
    return committed_;
}

bool OutputFile::EndAbruptly(bool keep) {
    std::lock_guard lock(mutex_);
    if (pending_ && !(keep && Rename()))
        ::unlink(temporary_.c_str());
    pending_ = false;
    return committed_;
}

} // namespace cli
