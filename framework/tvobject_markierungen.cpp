/*
 * A bit set stored as a collection of 8-byte Block items, 64 positions each, read and written
 * through Bit and SetBit. EnsureBlocks appends zeroed blocks; a null slot reads as all zero and
 * gets a block on its first write. MarkCount bounds what IsMarked, CountMarked and the Find
 * methods see. Mark, Toggle and MarkFirst can raise it, InsertMark shifts later bits up and
 * DeleteMark shifts them down.
 */
#include "framework/tvobject_markierungen.h"

#include "framework/tvobject_stream.h"

#include <algorithm>
#include <memory>

namespace framework {
namespace {

std::uint8_t MaskOf(int i) {
    // Example: for i = 10 the mask is 0x80 >> 2 = 0x20, in byte (10 % 64) / 8 = 1.
    return static_cast<std::uint8_t>(0x80 >> (i % 8));
}

} // namespace

void tMarkierungen::Store(tTVStream& stream) const {
    tCollection::Store(stream);
    stream.WriteInt32(MarkCount);
}

void tMarkierungen::Load(tTVStream& stream) {
    tCollection::Load(stream);
    // A count beyond the blocks read cannot come from a sound file.
    MarkCount = std::clamp(stream.ReadInt32(), 0, Positions());
}

void tMarkierungen::FreeItem(void* item) {
    delete static_cast<Block*>(item);
}

void* tMarkierungen::ReadItem(tTVStream& stream) {
    auto block = std::make_unique<Block>();
    // The block starts zeroed, so bytes a short read misses stay 0.
    stream.Read(block->data(), static_cast<std::int32_t>(block->size()));
    return block.release();
}

void tMarkierungen::WriteItem(tTVStream& stream, void* item) const {
    const Block empty{};
    // A null slot is written as eight zero bytes and comes back as a zero block.
    const Block* block = item ? static_cast<const Block*>(item) : &empty;
    stream.Write(block->data(), static_cast<std::int32_t>(block->size()));
}

void tMarkierungen::EnsureBlocks(int blocks) {
    while (Count < blocks) {
        auto block = std::make_unique<Block>();
        // The block is released only after Insert returns, so an overflow exception frees it.
        Insert(block.get());
        block.release();
    }
}

bool tMarkierungen::Bit(int i) const {
    if (i < 0 || i >= Positions())
        return false;
    const auto* block = static_cast<const Block*>(Items[static_cast<std::size_t>(i / 64)]);
    return block && ((*block)[static_cast<std::size_t>(i % 64 / 8)] & MaskOf(i)) != 0;
}

void tMarkierungen::SetBit(int i, bool value) {
    // Callers make sure block i / 64 exists before calling.
    auto*& slot = Items[static_cast<std::size_t>(i / 64)];
    if (!slot)
        slot = new Block{};
    std::uint8_t& byte = (*static_cast<Block*>(slot))[static_cast<std::size_t>(i % 64 / 8)];
    byte = value ? byte | MaskOf(i) : byte & static_cast<std::uint8_t>(~MaskOf(i));
}

void tMarkierungen::Mark(int i) {
    if (i < 0)
        return;
    EnsureBlocks(i / 64 + 1);
    SetBit(i, true);
    // Example: Mark(70) on an empty set creates 2 blocks and sets MarkCount to 71.
    MarkCount = std::max(MarkCount, i + 1);
}

void tMarkierungen::Unmark(int i) {
    if (i >= 0 && i < MarkCount)
        SetBit(i, false);
}

void tMarkierungen::Toggle(int i) {
    if (i < 0)
        return;
    EnsureBlocks(i / 64 + 1);
    SetBit(i, !Bit(i));
    // MarkCount grows only when the toggle turned the bit on.
    if (i >= MarkCount && Bit(i))
        MarkCount = i + 1;
}

void tMarkierungen::MarkFirst(int n) {
    if (n < 0)
        return;
    EnsureBlocks(n / 64 + 1);
    // Every position from n up, in every block, is cleared, not only those below the old
    // MarkCount.
    for (int i = 0; i < Positions(); ++i)
        SetBit(i, i < n);
    MarkCount = n;
}

void tMarkierungen::ClearMarks(bool release) {
    if (release) {
        FreeAll();
        MarkCount = 0;
        return;
    }
    for (int i = 0; i < Count; ++i)
        if (auto* block = static_cast<Block*>(Items[static_cast<std::size_t>(i)]))
            block->fill(0);
}

void tMarkierungen::InsertMark(int i, bool value) {
    if (i < 0)
        return;
    // Past MarkCount there is nothing to shift; with value false, MarkCount stays as it is.
    if (i >= MarkCount) {
        EnsureBlocks(i / 64 + 1);
        if (value)
            Mark(i);
        return;
    }
    // When every position is in use, one more block keeps the top bit from falling off during the
    // shift.
    if (MarkCount >= Positions())
        EnsureBlocks(Count + 1);
    ++MarkCount;
    // The shift runs from the top down, so each bit is copied before it is overwritten.
    for (int j = Positions() - 1; j > i; --j)
        SetBit(j, Bit(j - 1));
    SetBit(i, value);
}

void tMarkierungen::DeleteMark(int i) {
    if (i < 0 || i >= MarkCount)
        return;
    for (int j = i; j < Positions() - 1; ++j)
        SetBit(j, Bit(j + 1));
    // The top position, vacated by the shift, is cleared.
    SetBit(Positions() - 1, false);
    --MarkCount;
}

int tMarkierungen::MapIndex(int i) const {
    return i;
}

bool tMarkierungen::IsMarked(int i) const {
    return i >= 0 && i < MarkCount && Bit(i);
}

int tMarkierungen::CountMarked() const {
    int marked = 0;
    for (int i = 0; i < MarkCount; ++i)
        marked += Bit(i) ? 1 : 0;
    return marked;
}

int tMarkierungen::FindNext(int i, bool value) const {
    for (int j = std::max(i, 0); j < MarkCount; ++j)
        if (IsMarked(j) == value)
            return j;
    return -2;
}

int tMarkierungen::FindPrev(int i, bool value) const {
    for (int j = std::min(i, MarkCount - 1); j >= 0; --j)
        if (IsMarked(j) == value)
            return j;
    return -1;
}

} // namespace framework
