#include "framework/vek_idle_proc.h"

namespace framework {

void tIdleProcColl::RemoveTarget(const tForm* target) {
    for (int i = Count - 1; i >= 0; --i)
        if (Item(i).Target == target)
            FreeAt(i);
}

bool tIdleProcColl::RunIdle() {
    // A procedure may add or remove procedures; walk a copy.
    std::vector<tIdleProc> procs;
    for (int i = 0; i < Count; ++i)
        procs.push_back(Item(i));
    for (const tIdleProc& proc : procs)
        if (proc.Procedure && (!proc.Target || !proc.OnlyWhenActive || proc.Target->Active()))
            proc.Procedure(proc.UserValue, proc.Target);
    return true;
}

} // namespace framework
