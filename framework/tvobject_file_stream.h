#pragma once

#include "framework/tvobject_stream.h"

#include <cstdint>
#include <string>

namespace framework {

// Mode that creates the file (an existing one is truncated); other modes open
// an existing file (0 read-only, 1 write-only, 2 read-write).
constexpr int kStreamCreate = 0xFFFF;

// An object stream on a file. Opening failures and short reads or writes are
// left in Status (-1, -3, -4); nothing is read or written once it is set.
// Only regular files are opened, never waiting on a pipe or device, and a
// name longer than the framework's 255 characters is refused, never cut.
class tTVFileStream : public tTVStream {
public:
    tTVFileStream(const std::string& fileName, int mode);
    ~tTVFileStream() override;

    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int32_t Seek(std::int32_t offset, int origin) override;

    // The size of the opened file; -1 when none is open.
    std::int64_t FileSize() const;

    int Handle = -1;
    std::string FileName;
    // Why opening failed: the system's error number or a reason of file_io.h.
    int OpenError = 0;
};

} // namespace framework
