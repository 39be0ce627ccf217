#include "framework/module_registry.h"

#include <algorithm>

namespace framework {

ModuleRegistry::~ModuleRegistry() {
    try {
        StopAll();
    } catch (...) {
        // A failing stop step must not take the program down while it ends.
    }
}

void ModuleRegistry::Register(ModuleSlot slot, std::function<void()> start,
                              std::function<void()> stop) {
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [slot](const Module& m) { return m.slot == slot; });
    if (it != modules_.end())
        return; // each module once
    modules_.push_back({slot, std::move(start), std::move(stop)});
    std::stable_sort(modules_.begin(), modules_.end(),
                     [](const Module& a, const Module& b) { return a.slot < b.slot; });
}

void ModuleRegistry::StartAll() {
    if (started_)
        return;
    started_ = true;
    for (; startedCount_ < modules_.size(); ++startedCount_)
        if (modules_[startedCount_].start)
            modules_[startedCount_].start();
}

void ModuleRegistry::StopAll() {
    // Only what has started stops, last started first.
    while (startedCount_ > 0) {
        const Module& m = modules_[--startedCount_];
        if (m.stop)
            m.stop();
    }
}

} // namespace framework
