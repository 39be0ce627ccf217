#include "framework/vek_idle_proc.h"

namespace framework {

void tIdleProcColl::RemoveTarget(const tForm* target) {
    std::erase_if(items_, [target](const tIdleProc& proc) { return proc.Target == target; });
}

bool tIdleProcColl::RunIdle() {
    // A procedure may add or remove procedures; walk a copy.
    const std::vector<tIdleProc> procs = items_;
    for (const tIdleProc& proc : procs)
        if (proc.Procedure && (!proc.Target || !proc.OnlyWhenActive || proc.Target->Active()))
            proc.Procedure(proc.UserValue, proc.Target);
    return true;
}

} // namespace framework
