#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace framework {

class tTVStream;

// Root of every object that writes itself to an object stream and reads
// itself back. A class is loaded by building it with its default constructor
// (every field zero or empty) and calling Load.
class tStreamable {
public:
    tStreamable() = default;
    tStreamable(const tStreamable&) = delete;
    tStreamable& operator=(const tStreamable&) = delete;
    virtual ~tStreamable() = default;

    // ORs value in: false never clears the flag.
    virtual void SetModified(bool value);
    virtual bool IsModified() const;
    // The ID written in front of the object's body.
    virtual std::uint16_t ClassID() const;
    virtual std::uint16_t GetClassID() const;
    virtual void Store(tTVStream& stream) const;
    virtual void Load(tTVStream& stream);
    // Extension hook; -1 means no answer.
    virtual std::int32_t Query(std::int32_t a, std::int32_t b);
    // Deep copy through a memory stream; the class must be registered.
    virtual std::unique_ptr<tStreamable> Clone() const;
    virtual void ClearModified();

    bool Modified = false;
};

// The class name without namespace, as messages show it.
std::string ClassNameOf(const tStreamable& object);

} // namespace framework
