#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// A property the target checks: when it fails, the input is a finding.
inline void Require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

} // namespace fuzzing
