/*
 * tCachedStream is a memory stream that holds a whole file. Opening reads and unframes the file
 * into memory, while create mode collects writes in memory and Close writes them to the file
 * atomically. Failures are reported through the stream's error status, with the underlying system
 * error kept in openError_. PlainFileBytes serializes an object behind a header into a byte
 * string, with no file involved.
 */
#include "localization/vek_cache.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "localization/cache_frames.h"

namespace localization {
namespace {

constexpr std::int32_t kCreateCapacity = 65536;

} // namespace

tCachedStream::tCachedStream(const std::string& fileName, std::uint16_t mode)
    : tTVMemoryStream(0), Mode(mode), fileName_(fileName), open_(true) {
    if (Mode == framework::kStreamCreate) {
        OpenForCreating();
        return;
    }
    FileStream = std::make_unique<framework::tTVFileStream>(fileName, Mode);
    // On an open failure the error is kept and an empty buffer of the create capacity remains, so
    // later reads find nothing; Status reports the file stream's failure.
    if (FileStream->Status() != 0) {
        openError_ = FileStream->OpenError;
        SetCapacity(kCreateCapacity);
        return;
    }
    ReadWholeFile();
}

// Builds the stream from bytes already in memory with no file stream, so Status reflects only this
// stream's own errors.
tCachedStream::tCachedStream(std::string_view fileBytes) : tTVMemoryStream(0), Mode(0) {
    TakeContent(fileBytes);
}

tCachedStream::~tCachedStream() = default;

std::int16_t tCachedStream::Status() const {
    // The stream's own error takes precedence over the file stream's.
    if (status_ != 0)
        return status_;
    return FileStream ? FileStream->Status() : 0;
}

std::int32_t tCachedStream::Read(void* buffer, std::int32_t count) {
    const std::int32_t got = tTVMemoryStream::Read(buffer, count);
    // The flag records any short read, while the partial count is still returned to the caller.
    if (count > 0 && got < count)
        readPastEnd_ = true;
    return got;
}

void tCachedStream::Refuse(int error) {
    openError_ = error;
    Error(framework::StreamOpenFailed, 1);
}

// The file itself is written by Close; what already rules it out fails here.
void tCachedStream::OpenForCreating() {
    // Capacity is reserved even when creating is refused, so writes still land in memory.
    SetCapacity(kCreateCapacity);
    if (fileName_.empty()) {
        Refuse(ENOENT);
        return;
    }
    if (framework::FileNameTooLong(fileName_)) {
        Refuse(framework::kNameTooLong);
        return;
    }
    const std::filesystem::path file(fileName_);
    std::error_code error;
    // Only the parent folder is checked here; a name without a folder is checked against the
    // current directory.
    if (!std::filesystem::is_directory(file.has_parent_path() ? file.parent_path() : ".", error))
        Refuse(error ? error.value() : ENOTDIR);
}

void tCachedStream::ReadWholeFile() {
    const std::int64_t size = FileStream->FileSize();
    if (size < 0) {
        Refuse(errno);
        return;
    }
    if (size > kMaxFileSize) {
        Refuse(framework::kFileTooLarge);
        return;
    }
    std::string file(static_cast<size_t>(size), '\0');
    const auto wanted = static_cast<std::int32_t>(size);
    // A short read returns without taking content, leaving the memory stream empty.
    if (wanted > 0 && FileStream->Read(file.data(), wanted) != wanted)
        return; // the file stream holds -3
    TakeContent(file);
}

void tCachedStream::TakeContent(std::string_view fileBytes) {
    // The content is copied in and the position reset to 0 so reads begin at the start; any status
    // from unframing is raised only after the copy.
    const UnframedContent unframed = UnframeCachedFile(fileBytes);
    SetCapacity(static_cast<std::int32_t>(unframed.content.size()));
    Write(unframed.content.data(), static_cast<std::int32_t>(unframed.content.size()));
    Seek(0, 0);
    if (unframed.status != 0)
        Error(unframed.status, 0);
}

std::int16_t tCachedStream::Close() {
    if (!open_)
        return 0;
    open_ = false;
    // Opened files were read completely at construction, so closing only reports the file stream's
    // status and releases it.
    if (Mode != framework::kStreamCreate) {
        const std::int16_t result = FileStream->Status();
        FileStream.reset();
        return result;
    }
    // A create stream that failed earlier writes no file.
    if (Status() != 0)
        return Status();
    try {
        // Memory() and Size() cover the whole buffer written, from its start, whatever the current
        // position.
        framework::WriteFileAtomically(fileName_,
                                       std::string(Memory(), static_cast<size_t>(Size())));
    } catch (const framework::EInOutError& e) {
        openError_ = e.ErrorCode;
        // A failed write is reported as a short write, with the system error kept.
        return framework::StreamWriteShort;
    }
    return 0;
}

std::string PlainFileBytes(std::string_view header, const framework::tStreamable& object) {
    framework::tTVMemoryStream stream(0);
    // The header goes first, as a long string, followed by the object written through Put.
    stream.WriteLongStr(std::string(header));
    stream.Put(&object);
    return std::string(stream.Memory(), static_cast<size_t>(stream.Size()));
}

} // namespace localization
