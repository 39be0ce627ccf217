#pragma once

#include "framework/module_registry.h"

#include <filesystem>

namespace cli {

// The framework's modules and the application object, started as the GUI
// starts them, from the program file's folder; stopped in reverse.
class Application {
public:
    explicit Application(const std::filesystem::path& programFile);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A start-up step failed (e.g. no language file); the error was shown.
    bool StartFailed() const { return startFailed_; }

private:
    framework::ModuleRegistry modules_;
    bool startFailed_ = false;
};

// The running program's file.
std::filesystem::path ProgramFile();

} // namespace cli
