/*
 * Declares collections whose items are integers rather than owned objects. FreeItem does nothing;
 * AsStreamable reports no streamable item, so modification flags and Query stop at the collection
 * itself; ReadItem and WriteItem move the bare values. tItemCollection is a plain list,
 * TExItemCollection adds a tag byte, and tSortedItemCollection keeps the values in numeric order.
 */
#pragma once

#include "framework/tvobject_collection.h"

namespace framework {

// 32-bit signed integers kept in the item slots themselves.
void* ItemOfValue(std::int32_t value);
std::int32_t ValueOfItem(const void* item);

class tItemCollection : public tCollection {
public:
    static constexpr std::uint16_t kClassID = 53;

    tItemCollection() = default;
    tItemCollection(int limit, int delta) : tCollection(limit, delta) {}
    // Without this FreeAll, the base destructor would delete the values as tStreamable pointers.
    ~tItemCollection() override { FreeAll(); }

    std::uint16_t ClassID() const override { return kClassID; }
    // Nothing to free: a slot holds a value, not memory.
    void FreeItem(void*) override {}
    void* ReadItem(tTVStream& stream) override;
    void WriteItem(tTVStream& stream, void* item) const override;

    // An index outside 0..Count-1 raises ECollectionIndex through ItemAt.
    std::int32_t ValueAt(int index) const { return ValueOfItem(ItemAt(index)); }

protected:
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

// Stored with a tag byte in front of the collection body.
class TExItemCollection : public tItemCollection {
public:
    static constexpr std::uint16_t kClassID = 54;

    // The inherited destructor already frees through the no-op FreeItem.
    TExItemCollection() = default;
    TExItemCollection(int limit, int delta) : tItemCollection(limit, delta) {}

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;

    std::uint8_t Tag = 0;
};

class tSortedItemCollection : public tSortedCollection {
public:
    static constexpr std::uint16_t kClassID = 121;

    tSortedItemCollection() = default;
    tSortedItemCollection(int limit, int delta) : tSortedCollection(limit, delta) {}
    ~tSortedItemCollection() override { FreeAll(); }

    std::uint16_t ClassID() const override { return kClassID; }
    void FreeItem(void*) override {}
    void* ReadItem(tTVStream& stream) override;
    void WriteItem(tTVStream& stream, void* item) const override;
    int Compare(void* key1, void* key2) const override;
    // On a miss, index receives the position where the value would be inserted.
    virtual bool SearchValue(std::int32_t value, int& index) const;
    // Without Duplicates, a value already present is not inserted again; nothing is lost because
    // the item owns no memory.
    virtual void InsertValue(std::int32_t value);

    std::int32_t ValueAt(int index) const { return ValueOfItem(ItemAt(index)); }

protected:
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

} // namespace framework
