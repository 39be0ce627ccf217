#pragma once

#include <functional>
#include <string>
#include <vector>

namespace framework {

// The framework's modules, in the order they start; they stop in reverse.
// The extension list and the language modules come after the object streams,
// whose class registry they fill, and the language modules before the
// language editor, which builds on them.
enum class ModuleSlot {
    Log,
    ObjectStreams,
    ExtensionList,
    NumberHelpers,
    SerialPortSettings,
    LanguageFiles,
    LanguageProject,
    LanguageEditorSwitch,
};

// Starts each registered module once, in slot order, before the application
// object exists, and stops them in reverse, so the log's end block comes last.
class ModuleRegistry {
public:
    ~ModuleRegistry();

    void Register(ModuleSlot slot, std::function<void()> start, std::function<void()> stop);
    void StartAll();
    void StopAll();
    bool Started() const { return started_; }

private:
    struct Module {
        ModuleSlot slot;
        std::function<void()> start;
        std::function<void()> stop;
    };
    std::vector<Module> modules_;
    size_t startedCount_ = 0;
    bool started_ = false;
};

} // namespace framework
