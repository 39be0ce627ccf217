#pragma once

#include "framework/exception.h"

#include <cstdint>
#include <memory>

namespace framework {

class tStreamable;
class tTVStream;

using StreamLoader = std::unique_ptr<tStreamable> (*)(tTVStream& stream);

// One registered class ID. Records live for the whole process (static
// storage); the registry links them in ascending ID order.
struct StreamClassRecord {
    std::uint16_t ID = 0;
    StreamLoader Loader = nullptr;
    StreamClassRecord* Next = nullptr;
};

class ERegisterClass : public Exception {
public:
    using Exception::Exception;
};

// Raises ERegisterClass when the ID is taken.
void RegisterStreamClass(StreamClassRecord& record);
// The record of id, or with exact false the one with the largest ID not above
// it; nullptr when there is none.
const StreamClassRecord* FindStreamClass(std::uint16_t id, bool exact);

// The loader of a class: a zero-field instance, then its Load.
template <class T> std::unique_ptr<tStreamable> LoadStreamable(tTVStream& stream) {
    auto object = std::make_unique<T>();
    object->Load(stream);
    return object;
}

} // namespace framework
