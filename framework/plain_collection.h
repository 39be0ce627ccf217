#pragma once

#include "framework/tvobject_collection.h"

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

protected:
    void FreeItem(void* item) override { delete static_cast<T*>(item); }
    tStreamable* AsStreamable(void*) const override { return nullptr; }
};

} // namespace framework
