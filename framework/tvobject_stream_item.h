#pragma once

#include "framework/tvobject_pstring.h"
#include "framework/tvobject_streamable.h"

#include <cstdint>

namespace framework {

// A small general-purpose record: a text with two numbers.
class tStreamItem : public tStreamable {
public:
    static constexpr std::uint16_t kClassID = 24500;

    std::uint16_t ClassID() const override { return kClassID; }
    void Store(tTVStream& stream) const override;
    void Load(tTVStream& stream) override;

    std::int16_t SmallValue = 0;
    PString Text;
    std::int32_t Value = 0;
};

} // namespace framework
