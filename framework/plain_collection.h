#pragma once

#include "framework/tvobject_collection.h"
#include "framework/vek_nuti.h"

#include <string>

#include <utility>

namespace framework {

// A collection of plain objects of one type that it owns and never streams.
template <class T> class tPlainCollection : public tCollection {
public:
    tPlainCollection(int limit, int delta) : tCollection(limit, delta) {}
    ~tPlainCollection() override { FreeAll(); }

    T& Item(int index) const { return *At<T>(index); }
    // Appends a copy; raises when the collection is full.
    void Add(T item) {
        T* owned = new T(std::move(item));
        try {
            Insert(owned);
        } catch (...) {
            delete owned;
            throw;
        }
    }

    // The index of the item whose Name equals name under the framework's
    // upper-case rule; false and -1 when there is none.
    bool FindByName(const std::string& name, int& index) const {
        const std::string wanted = UpperShortStr(name);
        for (int i = 0; i < Count; ++i)
            if (UpperShortStr(Item(i).Name) == wanted) {
                index = i;
                return true;
            }
        index = -1;
        return false;
    }

protected:
    void FreeItem(void* item) override { delete static_cast<T*>(item); }
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

} // namespace framework
