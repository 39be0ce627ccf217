/*
 * An owning list of void* items held in a vector whose length always equals Count, with Limit as
 * the ceiling that InsertAt raises by Delta when full. Store writes Count, Limit and Delta, then
 * each item through WriteItem. Load reads these values back, frees the old items and fills the
 * slots through ReadItem. Modification flags and Query reach only the items that AsStreamable
 * reports. tSortedCollection keeps items ordered by Compare, and its binary search yields both a
 * match and the insertion point.
 */
#include "framework/tvobject_collection.h"

#include "framework/tvobject_stream.h"
#include "framework/win1252.h"

#include <algorithm>

namespace framework {

tCollection::tCollection(int limit, int delta) : Delta(static_cast<std::int16_t>(delta)) {
    SetLimit(limit);
}

tCollection::~tCollection() {
    FreeAll();
}

void tCollection::SetModified(bool value) {
    tStreamable::SetModified(value);
    for (int i = 0; i < Count; ++i)
        if (tStreamable* item = AsStreamable(Items[i]))
            item->SetModified(false);
}

bool tCollection::IsModified() const {
    if (tStreamable::IsModified())
        return true;
    for (int i = 0; i < Count; ++i)
        if (const tStreamable* item = AsStreamable(Items[i]); item && item->IsModified())
            return true;
    return false;
}

// Items are asked in index order and the first answer other than -1 wins; an empty collection
// answers -1.
std::int32_t tCollection::Query(std::int32_t a, std::int32_t b) {
    for (int i = 0; i < Count; ++i)
        if (tStreamable* item = AsStreamable(Items[i]))
            if (const std::int32_t answer = item->Query(a, b); answer != -1)
                return answer;
    return -1;
}

void tCollection::ClearModified() {
    tStreamable::ClearModified();
    for (int i = 0; i < Count; ++i)
        if (tStreamable* item = AsStreamable(Items[i]))
            item->ClearModified();
}

void tCollection::Store(tTVStream& stream) const {
    stream.WriteInt16(Count);
    stream.WriteInt16(Limit);
    stream.WriteInt16(Delta);
    for (int i = 0; i < Count; ++i)
        WriteItem(stream, Items[i]);
}

void tCollection::Load(tTVStream& stream) {
    const std::int16_t count = stream.ReadInt16();
    const std::int16_t limit = stream.ReadInt16();
    const std::int16_t delta = stream.ReadInt16();
    FreeAll();
    // Count is already 0 from FreeAll, so a rejected load leaves an empty collection with Limit 0.
    Limit = 0;
    // Every item takes at least one byte, and the writer keeps Count <= Limit;
    // anything else is a damaged file.
    if (count < 0 || count > kMaxCollectionSize || limit < count || count > stream.BytesLeft()) {
        stream.Error(StreamReadShort, stream.ErrorInfo);
        return;
    }
    Delta = delta;
    // SetLimit clamps against Count, which is still 0 here; the check above already guarantees
    // limit >= count.
    SetLimit(limit);
    // Slots start as nullptr so PutAt's bounds check passes. If a read throws, the remaining slots
    // stay null, and deleting null in FreeItem does nothing.
    Items.assign(static_cast<std::size_t>(count), nullptr);
    Count = count;
    for (int i = 0; i < count; ++i)
        PutAt(i, ReadItem(stream));
}

void tCollection::Error(int code, int) const {
    switch (code) {
    case -1:
        throw ECollectionIndex(Win1252("Listenindex außerhalb des gültigen Bereichs."));
    case -2:
        throw ECollectionOverflow("Liste kann nicht weiter wachsen.");
    default:
        throw Exception("Unbekannter Fehler beim Zugriff auf eine Liste");
    }
}

void tCollection::FreeItem(void* item) {
    delete static_cast<tStreamable*>(item);
}

void* tCollection::ReadItem(tTVStream& stream) {
    return stream.Get().release();
}

int tCollection::IndexOf(void* item) const {
    for (int i = 0; i < Count; ++i)
        if (Items[i] == item)
            return i;
    return -1;
}

void tCollection::Insert(void* item) {
    InsertAt(Count, item);
}

void tCollection::WriteItem(tTVStream& stream, void* item) const {
    stream.Put(static_cast<const tStreamable*>(item));
}

void tCollection::SetLimit(int limit) {
    // Example: with Count 10, a limit of 5 becomes 10 and a limit of 20000 becomes 16380.
    Limit =
        static_cast<std::int16_t>(std::clamp(limit, static_cast<int>(Count), kMaxCollectionSize));
}

int tCollection::Compare(void*, void*) const {
    throw Exception("Aufruf der abtrakten Mehtode tCollection.compare.");
}

bool tCollection::Search(void*, int&) const {
    throw Exception("Aufruf der abtrakten Mehtode tCollection.search.");
}

void* tCollection::KeyOf(void* item) const {
    return item;
}

void* tCollection::ItemAt(int index) const {
    if (index < 0 || index >= Count)
        Error(-1, 0);
    return Items[static_cast<std::size_t>(index)];
}

void tCollection::DeleteAt(int index) {
    if (index < 0 || index >= Count)
        Error(-1, 0);
    Items.erase(Items.begin() + index);
    --Count;
}

void tCollection::FreeAt(int index) {
    // The item is fetched before DeleteAt, because removing the slot shifts the later items down.
    void* item = ItemAt(index);
    DeleteAt(index);
    FreeItem(item);
}

void tCollection::InsertAt(int index, void* item) {
    if (index < 0 || index > Count)
        Error(-1, 0);
    // Growth happens only when the list is full. If Delta is 0 or Limit is already at
    // kMaxCollectionSize, Limit stays equal to Count and the next check raises overflow (code -2).
    if (Count == Limit)
        SetLimit(Limit + Delta);
    if (Count >= Limit)
        Error(-2, 0);
    Items.insert(Items.begin() + index, item);
    ++Count;
}

void tCollection::PutAt(int index, void* item) {
    if (index < 0 || index >= Count)
        Error(-1, 0);
    Items[static_cast<std::size_t>(index)] = item;
}

void tCollection::FreeAll() {
    std::vector<void*> items;
    // The collection is emptied before any item is freed, so Count and Items never refer to freed
    // items.
    items.swap(Items);
    Count = 0;
    for (void* item : items)
        FreeItem(item);
}

tStreamable* tCollection::AsStreamable(void* item) const {
    // Base items are taken to be tStreamable; the value collections override this to report none.
    return static_cast<tStreamable*>(item);
}

void tSortedCollection::Store(tTVStream& stream) const {
    tCollection::Store(stream);
    stream.WriteByte(Duplicates ? 1 : 0);
}

void tSortedCollection::Load(tTVStream& stream) {
    tCollection::Load(stream);
    Duplicates = stream.ReadByte() != 0;
}

int tSortedCollection::IndexOf(void* item) const {
    int index = 0;
    // With Duplicates, Search returns the first item with an equal key, and the loop below looks
    // from there onward for this exact pointer.
    if (!Search(KeyOf(item), index))
        return -1;
    if (!Duplicates)
        return index;
    for (; index < Count; ++index)
        if (Items[static_cast<std::size_t>(index)] == item)
            return index;
    return -1;
}

void tSortedCollection::Insert(void* item) {
    int index = 0;
    // The index from Search is the insertion point in both cases, so order by Compare is kept.
    if (!Search(KeyOf(item), index) || Duplicates)
        InsertAt(index, item);
}

bool tSortedCollection::Search(void* key, int& index) const {
    int low = 0;
    int high = Count - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = Compare(KeyOf(Items[static_cast<std::size_t>(middle)]), key);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            // On a match, high moves left. With Duplicates the search keeps narrowing toward the
            // first equal item: for keys 20, 20, 20 it ends at index 0. Without Duplicates,
            // setting low to middle ends the loop at the match: for keys 10, 20, 30 and key 20 it
            // ends at index 1.
            if (order == 0) {
                found = true;
                if (!Duplicates)
                    low = middle;
            }
        }
    }
    // On a miss, low is the first position whose key is greater: for keys 10, 30 and key 20 it is
    // 1.
    index = low;
    return found;
}

} // namespace framework
