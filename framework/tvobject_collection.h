#pragma once

#include "framework/exception.h"
#include "framework/tvobject_streamable.h"

#include <cstdint>
#include <vector>

namespace framework {

// Most items a collection can hold.
constexpr int kMaxCollectionSize = 16380;

class ECollectionIndex : public Exception {
public:
    using Exception::Exception;
};

class ECollectionOverflow : public Exception {
public:
    using Exception::Exception;
};

// A growable list of item references that owns its items: FreeAt, FreeAll and
// destruction dispose of them through FreeItem. Items of the base are
// tStreamable objects, stored as objects (a missing one as ID 0).
//
// A subclass that overrides FreeItem calls FreeAll in its own destructor: the
// base destructor no longer reaches the override.
class tCollection : public tStreamable {
public:
    static constexpr std::uint16_t kClassID = 50;

    // Every field zero, for loading.
    tCollection() = default;
    tCollection(int limit, int delta);
    ~tCollection() override;

    void SetModified(bool value) override;
    bool IsModified() const override;
    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;
    std::int32_t Query(std::int32_t a, std::int32_t b) override;
    void ClearModified() override;

    // Raises ECollectionIndex (-1), ECollectionOverflow (-2) or a plain exception.
    [[noreturn]] virtual void Error(int code, int info) const;
    virtual void FreeItem(void* item);
    virtual void* ReadItem(tTVStream& stream);
    virtual int IndexOf(void* item) const;
    virtual void Insert(void* item);
    virtual void WriteItem(tTVStream& stream, void* item) const;
    // Kept between Count and kMaxCollectionSize.
    virtual void SetLimit(int limit);
    virtual int Compare(void* key1, void* key2) const;
    virtual bool Search(void* key, int& index) const;
    virtual void* KeyOf(void* item) const;

    void* ItemAt(int index) const;
    template <class T> T* At(int index) const { return static_cast<T*>(ItemAt(index)); }
    // Removes the slot; the item becomes the caller's.
    void DeleteAt(int index);
    void FreeAt(int index);
    void InsertAt(int index, void* item);
    // Replaces the slot; the old item becomes the caller's.
    void PutAt(int index, void* item);
    void FreeAll();

    std::int16_t Count = 0;
    std::int16_t Limit = 0;
    std::int16_t Delta = 0;

protected:
    // The item as a streamable object, or nullptr for collections of plain items.
    virtual tStreamable* AsStreamable(void* item) const;

    // The Count items; Limit is the number of slots the collection may fill
    // before it grows by Delta.
    std::vector<void*> Items;
};

// Kept in the order of Compare; Search finds by binary search. Without
// Duplicates an Insert of a key already present leaves the item with the caller.
class tSortedCollection : public tCollection {
public:
    tSortedCollection() = default;
    tSortedCollection(int limit, int delta) : tCollection(limit, delta) {}

    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;
    int IndexOf(void* item) const override;
    void Insert(void* item) override;
    bool Search(void* key, int& index) const override;

    bool Duplicates = false;
};

} // namespace framework
