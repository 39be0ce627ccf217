/*
 * An object stream on a POSIX file descriptor. The constructor turns the mode into open flags and
 * opens through OpenRegularFile, keeping the reason in OpenError and setting Status on failure.
 * Read and Write loop until the full count is moved, retrying interrupted calls, and set Status on
 * a short transfer; both do nothing once Status is set. Seek maps origins 0, 1 and 2 to SEEK_SET,
 * SEEK_CUR and SEEK_END.
 */
#include "framework/tvobject_file_stream.h"

#include "framework/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {
namespace {

int OpenFlags(int mode) {
    // kStreamCreate is tested before masking, because 0xFFFF & 3 is 3, which would fall through to
    // read-only.
    if (mode == kStreamCreate)
        return O_RDWR | O_CREAT | O_TRUNC;
    // Only the low two bits count, and 3 opens read-only like 0.
    switch (mode & 3) {
    case 1:
        return O_WRONLY;
    case 2:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

} // namespace

tTVFileStream::tTVFileStream(const std::string& fileName, int mode) : FileName(fileName) {
    // A cut name could name another file.
    if (FileNameTooLong(FileName))
        OpenError = kNameTooLong;
    else
        Handle = OpenRegularFile(FileName, OpenFlags(mode), OpenError);
    // A refused name leaves Handle at -1, so both kinds of failure reach this Error.
    if (Handle < 0)
        Error(StreamOpenFailed, 1);
}

tTVFileStream::~tTVFileStream() {
    if (Handle >= 0)
        ::close(Handle);
}

std::int32_t tTVFileStream::Read(void* buffer, std::int32_t count) {
    if (Status() != StreamOk || count <= 0)
        return 0;
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(Handle, static_cast<char*>(buffer) + done,
                                   static_cast<std::size_t>(count - done));
        // Only an interrupted call is retried; another error or 0 (end of file) ends the loop.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::int32_t>(got);
    }
    // Example: asking for 16 bytes with 10 left returns 10 and sets StreamReadShort.
    if (done < count)
        Error(StreamReadShort, ErrorInfo);
    return done;
}

std::int32_t tTVFileStream::Write(const void* buffer, std::int32_t count) {
    if (Status() != StreamOk || count <= 0)
        return 0;
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(Handle, static_cast<const char*>(buffer) + done,
                                    static_cast<std::size_t>(count - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<std::int32_t>(put);
    }
    if (done < count)
        Error(StreamWriteShort, ErrorInfo);
    return done;
}

std::int64_t tTVFileStream::FileSize() const {
    struct stat info {};
    if (Handle < 0 || ::fstat(Handle, &info) != 0)
        return -1;
    return info.st_size;
}

std::int32_t tTVFileStream::Seek(std::int32_t offset, int origin) {
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t position = ::lseek(Handle, offset, whence);
    // A failed lseek gives -1.
    return position < 0 ? -1 : static_cast<std::int32_t>(position);
}

} // namespace framework
