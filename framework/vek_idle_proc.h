#pragma once

#include "framework/component_tree.h"
#include "framework/plain_collection.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace framework {

// A procedure run when the program is idle, for a form or for none.
struct tIdleProc {
    tForm* Target = nullptr;
    std::function<void(intptr_t userValue, tForm* target)> Procedure;
    intptr_t UserValue = 0;
    bool OnlyWhenActive = false;
};

class tIdleProcColl : public tPlainCollection<tIdleProc> {
public:
    tIdleProcColl() : tPlainCollection(10, 1) {}
    // Removes every procedure of the target, for a form that closes.
    void RemoveTarget(const tForm* target);

    // The application's idle handler: runs every procedure that applies and
    // reports the idle work done.
    bool RunIdle();
};

} // namespace framework
