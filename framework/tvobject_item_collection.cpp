/*
 * Stores 32-bit integers directly in the void* slots, cast through intptr_t, and streams each one
 * as a bare 32-bit integer instead of an object. The sorted variant compares the recovered values,
 * so its search and insertion order are numeric.
 */
#include "framework/tvobject_item_collection.h"

#include "framework/tvobject_stream.h"

#include <cstdint>

namespace framework {

void* ItemOfValue(std::int32_t value) {
    // The value is sign-extended into the pointer, and ValueOfItem truncates it back: -1 becomes a
    // pointer with all bits set and returns as -1.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

std::int32_t ValueOfItem(const void* item) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(item));
}

void* tItemCollection::ReadItem(tTVStream& stream) {
    return ItemOfValue(stream.ReadInt32());
}

void tItemCollection::WriteItem(tTVStream& stream, void* item) const {
    stream.WriteInt32(ValueOfItem(item));
}

void TExItemCollection::Store(tTVStream& stream) const {
    stream.WriteByte(Tag);
    tItemCollection::Store(stream);
}

void TExItemCollection::Load(tTVStream& stream) {
    // The tag is read before the body, the same order Store writes them.
    Tag = stream.ReadByte();
    tItemCollection::Load(stream);
}

void* tSortedItemCollection::ReadItem(tTVStream& stream) {
    return ItemOfValue(stream.ReadInt32());
}

void tSortedItemCollection::WriteItem(tTVStream& stream, void* item) const {
    stream.WriteInt32(ValueOfItem(item));
}

int tSortedItemCollection::Compare(void* key1, void* key2) const {
    const std::int32_t a = ValueOfItem(key1);
    const std::int32_t b = ValueOfItem(key2);
    // Explicit comparisons avoid a - b, which overflows for INT32_MIN against 1.
    return a > b ? 1 : a < b ? -1 : 0;
}

bool tSortedItemCollection::SearchValue(std::int32_t value, int& index) const {
    return Search(ItemOfValue(value), index);
}

void tSortedItemCollection::InsertValue(std::int32_t value) {
    Insert(ItemOfValue(value));
}

} // namespace framework
