#include "localization/vek_cache.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "framework/tvobject_pstring.h"
#include "localization/cache_frames.h"

namespace localization {
namespace {

constexpr std::int32_t kCreateCapacity = 65536;
constexpr std::string_view kTempSuffix = ".~tmp";

std::int32_t FileSize(const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    return error ? 0 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
}

} // namespace

tCachedStream::tCachedStream(const std::string& fileName, std::uint16_t mode)
    : tTVMemoryStream(0), Mode(mode), fileName_(fileName) {
    if (Mode == framework::kStreamCreate) {
        // The file stream cuts names to 255 characters; a temporary name that would be
        // cut could name another file or the target itself, so such a file is written
        // in place. An empty name must fail to open, not create a hidden file.
        if (!fileName.empty() && fileName.size() + kTempSuffix.size() <= framework::kShortStringMax)
            tempName_ = fileName + std::string(kTempSuffix);
        FileStream = std::make_unique<framework::tTVFileStream>(
            tempName_.empty() ? fileName : tempName_, Mode);
        SetCapacity(kCreateCapacity);
        return;
    }
    FileStream = std::make_unique<framework::tTVFileStream>(fileName, Mode);
    if (FileStream->Status() != 0) {
        SetCapacity(kCreateCapacity);
        return;
    }
    ReadWholeFile();
}

tCachedStream::tCachedStream(std::string_view fileBytes) : tTVMemoryStream(0), Mode(0) {
    TakeContent(fileBytes);
}

// Without Close a created file never replaces the old one.
tCachedStream::~tCachedStream() {
    FileStream.reset();
    if (!tempName_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(tempName_, ignored);
    }
}

std::int16_t tCachedStream::Status() const {
    if (status_ != 0)
        return status_;
    return FileStream ? FileStream->Status() : 0;
}

void tCachedStream::ReadWholeFile() {
    const std::int32_t size = FileSize(fileName_);
    std::string file(static_cast<size_t>(size), '\0');
    if (size > 0 && FileStream->Read(file.data(), size) != size)
        return; // the file stream holds -3
    TakeContent(file);
}

void tCachedStream::TakeContent(std::string_view fileBytes) {
    const UnframedContent unframed = UnframeCachedFile(fileBytes);
    SetCapacity(static_cast<std::int32_t>(unframed.content.size()));
    Write(unframed.content.data(), static_cast<std::int32_t>(unframed.content.size()));
    Seek(0, 0);
    if (unframed.status != 0)
        Error(unframed.status, 0);
}

std::int16_t tCachedStream::Close() {
    if (!FileStream)
        return 0;
    std::int16_t result = FileStream->Status();
    if (Mode == framework::kStreamCreate && result == 0) {
        const std::int32_t size = Size();
        // On disk before the rename, so that a crash never leaves a half file in place.
        if ((size > 0 && FileStream->Write(Memory(), size) != size) ||
            ::fsync(FileStream->Handle) != 0)
            result = framework::StreamWriteShort;
    }
    const bool created = Mode == framework::kStreamCreate;
    FileStream.reset(); // closes the file
    if (created && result == 0 && !tempName_.empty()) {
        std::error_code error;
        std::filesystem::rename(tempName_, fileName_, error);
        if (error)
            result = framework::StreamWriteShort;
        else
            tempName_.clear();
    }
    return result;
}

} // namespace localization
