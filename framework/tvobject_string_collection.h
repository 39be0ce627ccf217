#pragma once

#include "framework/tvobject_collection.h"
#include "framework/tvobject_pstring.h"

#include <string>

namespace framework {

// Items are heap-held short strings (PString*), stored as short strings.

class tStrUnsortedCollection : public tCollection {
public:
    static constexpr std::uint16_t kClassID = 110;

    tStrUnsortedCollection() = default;
    tStrUnsortedCollection(int limit, int delta) : tCollection(limit, delta) {}
    ~tStrUnsortedCollection() override { FreeAll(); }

    std::uint16_t ClassID() const override { return kClassID; }
    void FreeItem(void* item) override;
    void* ReadItem(tTVStream& stream) override;
    void WriteItem(tTVStream& stream, void* item) const override;
    // First item with exactly the key's bytes; index = Count when none.
    bool Search(void* key, int& index) const override;

    // The text of the item at index.
    std::string StrAt(int index) const;

protected:
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

// Sorted by the user's locale, case-sensitive.
class tStringCollection : public tSortedCollection {
public:
    static constexpr std::uint16_t kClassID = 51;

    tStringCollection() = default;
    tStringCollection(int limit, int delta) : tSortedCollection(limit, delta) {}
    ~tStringCollection() override { FreeAll(); }

    std::uint16_t ClassID() const override { return kClassID; }
    void FreeItem(void* item) override;
    void* ReadItem(tTVStream& stream) override;
    void WriteItem(tTVStream& stream, void* item) const override;
    int Compare(void* key1, void* key2) const override;

    std::string StrAt(int index) const;

protected:
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

// As tStringCollection, optionally without regard to case.
class tStringCollectionEx : public tStringCollection {
public:
    static constexpr std::uint16_t kClassID = 27047;

    tStringCollectionEx() = default;
    tStringCollectionEx(int limit, int delta) : tStringCollection(limit, delta) {}

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;
    int Compare(void* key1, void* key2) const override;

    bool IgnoreCase = false;
};

// Locale order of two Windows-1252 texts as -1, 0 or 1.
int CompareText(const std::string& a, const std::string& b, bool ignoreCase);

} // namespace framework
