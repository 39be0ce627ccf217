/*
 * Keeps the stream in a vector whose length is the capacity, rounded up to Granularity; size_ is
 * the written length and position_ the cursor. Write grows the capacity when it passes the end,
 * and Read copies only what was written. Seek moves just the cursor, clamped to the int32 range,
 * so a negative cursor makes Read and Write return 0.
 */
#include "framework/tvobject_memory_stream.h"

#include "framework/win1252.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace framework {
namespace {

constexpr std::int64_t kMaxStreamSize = std::numeric_limits<std::int32_t>::max();

} // namespace

tTVMemoryStream::tTVMemoryStream(std::int32_t initialCapacity) {
    SetCapacity(initialCapacity);
}

tTVMemoryStream::~tTVMemoryStream() {
    Clear();
}

void tTVMemoryStream::SetCapacity(std::int32_t capacity) {
    std::int64_t rounded = 0;
    if (capacity > 0)
        rounded =
            (static_cast<std::int64_t>(capacity) + Granularity - 1) / Granularity * Granularity;
    if (rounded == Capacity())
        return;
    if (rounded > kMaxStreamSize)
        throw EStreamError(
            Win1252("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    try {
        // New bytes from the resize are zero-filled.
        memory_.resize(static_cast<std::size_t>(rounded));
    } catch (const std::bad_alloc&) {
        throw EStreamError(
            Win1252("Expandieren des Speicher-Stream wegen Speichermangel nicht möglich"));
    }
    // Data beyond a smaller block is gone.
    size_ = std::min(size_, Capacity());
}

void tTVMemoryStream::Clear() {
    // Swapping with an empty vector gives back the memory, which clear alone would keep.
    std::vector<char>().swap(memory_);
    size_ = 0;
    position_ = 0;
}

std::int32_t tTVMemoryStream::Read(void* buffer, std::int32_t count) {
    if (position_ < 0 || count < 0)
        return 0;
    // Example: with size 10, position 8 and count 5, two bytes are copied.
    const std::int32_t available = std::min(count, size_ - position_);
    if (available <= 0)
        return 0;
    std::memcpy(buffer, memory_.data() + position_, static_cast<std::size_t>(available));
    position_ += available;
    return available;
}

std::int32_t tTVMemoryStream::Write(const void* buffer, std::int32_t count) {
    if (position_ < 0 || count < 0)
        return 0;
    const std::int64_t end = static_cast<std::int64_t>(position_) + count;
    // end is 0 only for an empty write at position 0; an end past INT32_MAX refuses the whole
    // write.
    if (end <= 0 || end > kMaxStreamSize)
        return 0;
    const auto newEnd = static_cast<std::int32_t>(end);
    if (newEnd > size_) {
        if (newEnd > Capacity())
            SetCapacity(newEnd);
        // size_ only moves forward here, so writing inside the data keeps its length.
        size_ = newEnd;
    }
    if (count > 0)
        std::memcpy(memory_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ = newEnd;
    return count;
}

std::int32_t tTVMemoryStream::Seek(std::int32_t offset, int origin) {
    const std::int64_t base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
    // An offset that would pass INT32_MAX stops there; a negative result is kept as it is.
    const std::int64_t target = std::clamp<std::int64_t>(
        base + offset, std::numeric_limits<std::int32_t>::min(), kMaxStreamSize);
    position_ = static_cast<std::int32_t>(target);
    return position_;
}

} // namespace framework
