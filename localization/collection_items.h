#pragma once

#include <memory>
#include <typeinfo>

#include "framework/tvobject_collection.h"

namespace localization {

// Typed, null-safe access to the object collections of stored files: a
// missing collection counts as empty, a missing item or one of another class
// as none.

inline int CountOf(const framework::tCollection* items) {
    return items ? items->Count : 0;
}

template <class T> T* ItemOf(const framework::tCollection* items, int index) {
    if (index < 0 || index >= CountOf(items))
        return nullptr;
    return dynamic_cast<T*>(static_cast<framework::tStreamable*>(items->ItemAt(index)));
}

// Takes a collection of objects read with Get; anything else (also a
// collection of strings or numbers) is dropped and gives none.
inline std::unique_ptr<framework::tCollection>
AsCollection(std::unique_ptr<framework::tStreamable> object) {
    if (!object)
        return nullptr;
    const framework::tStreamable& stored = *object;
    if (typeid(stored) != typeid(framework::tCollection))
        return nullptr;
    return std::unique_ptr<framework::tCollection>(
        static_cast<framework::tCollection*>(object.release()));
}

inline void Append(framework::tCollection& items, std::unique_ptr<framework::tStreamable> item) {
    items.Insert(static_cast<framework::tStreamable*>(item.get()));
    item.release();
}

} // namespace localization
