#pragma once

#include "framework/tvobject_collection.h"

#include <array>
#include <cstdint>

namespace framework {

// A bit set of marks in blocks of 64 (8 bytes each); position i lies in block
// i / 64, byte (i % 64) / 8, mask 0x80 >> (i % 8). MarkCount is the number of
// valid positions. Negative positions are never marked.
class tMarkierungen : public tCollection {
public:
    static constexpr std::uint16_t kClassID = 120;
    using Block = std::array<std::uint8_t, 8>;

    tMarkierungen() = default;
    tMarkierungen(int limit, int delta) : tCollection(limit, delta) {}
    ~tMarkierungen() override { FreeAll(); }

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;
    void FreeItem(void* item) override;
    void* ReadItem(tTVStream& stream) override;
    void WriteItem(tTVStream& stream, void* item) const override;

    virtual void Mark(int i);
    virtual void Unmark(int i);
    virtual void Toggle(int i);
    virtual void MarkFirst(int n);
    virtual void ClearMarks(bool release);
    virtual void InsertMark(int i, bool value);
    virtual void DeleteMark(int i);
    virtual int MapIndex(int i) const;
    virtual bool IsMarked(int i) const;
    virtual int CountMarked() const;
    // -2 when no position from i upward has the value.
    virtual int FindNext(int i, bool value) const;
    // -1 when no position from i downward has the value.
    virtual int FindPrev(int i, bool value) const;

    std::int32_t MarkCount = 0;

protected:
    tStreamable* AsStreamable(void*) const override { return nullptr; }

private:
    void EnsureBlocks(int blocks);
    int Positions() const { return Count * 64; }
    bool Bit(int i) const;
    void SetBit(int i, bool value);
};

} // namespace framework
