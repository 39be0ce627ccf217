#pragma once

#include "framework/message_beep.h"

#include <vector>

namespace testsupport {

// Records every message beep while it exists, so a test sees the beep.
class RecordedBeeps : public framework::Beeper {
public:
    RecordedBeeps() : installed_(*this) {}
    void Beep(unsigned type) override { Types.push_back(type); }

    std::vector<unsigned> Types; // in the order sounded

private:
    framework::ScopedBeeper installed_;
};

} // namespace testsupport
