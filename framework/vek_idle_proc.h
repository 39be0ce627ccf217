#pragma once

#include "framework/component_tree.h"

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

class tIdleProcColl {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(tIdleProc proc) { items_.push_back(std::move(proc)); }
    // Removes every procedure of the target, for a form that closes.
    void RemoveTarget(const tForm* target);

    // The application's idle handler: runs every procedure that applies and
    // reports the idle work done.
    bool RunIdle();

private:
    std::vector<tIdleProc> items_;
};

} // namespace framework
