#pragma once

#include "framework/tvobject_stream.h"

#include "framework/exception.h"

#include <vector>

namespace framework {

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// An object stream on a memory block that grows by whole multiples of
// Granularity. Read and Write ignore Status; a read past the end returns
// fewer bytes and leaves Status alone.
class tTVMemoryStream : public tTVStream {
public:
    explicit tTVMemoryStream(std::int32_t initialCapacity);
    ~tTVMemoryStream() override;

    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int32_t Seek(std::int32_t offset, int origin) override;
    std::int32_t Size() override { return size_; }

    // Raises EStreamError when the block cannot grow.
    void SetCapacity(std::int32_t capacity);
    std::int32_t Capacity() const { return static_cast<std::int32_t>(memory_.size()); }
    void Clear();
    // The data: Size() bytes.
    const char* Memory() const { return memory_.data(); }

    const std::uint16_t Granularity = 4096;

private:
    std::vector<char> memory_;
    std::int32_t position_ = 0;
    std::int32_t size_ = 0;
};

} // namespace framework
