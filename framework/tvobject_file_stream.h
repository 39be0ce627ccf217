#pragma once

#include "framework/tvobject_stream.h"

#include <string>

namespace framework {

// Mode that creates the file (an existing one is truncated); other modes open
// an existing file (0 read-only, 1 write-only, 2 read-write).
constexpr int kStreamCreate = 0xFFFF;

// An object stream on a file. Opening failures and short reads or writes are
// left in Status (-1, -3, -4); nothing is read or written once it is set.
class tTVFileStream : public tTVStream {
public:
    tTVFileStream(const std::string& fileName, int mode);
    ~tTVFileStream() override;

    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int32_t Seek(std::int32_t offset, int origin) override;

    int Handle = -1;
    std::string FileName;
};

} // namespace framework
