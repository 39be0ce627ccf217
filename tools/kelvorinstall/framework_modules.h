#pragma once

#include "framework/module_registry.h"

namespace kelvorinstall {

// The framework's modules for the window program, the language editor's
// keyboard switch among them: started before the installation window creates the
// application object, stopped in reverse after the window is gone. Needs the
// pump and the dialogs installed.
class FrameworkModules {
public:
    FrameworkModules();
    ~FrameworkModules();
    FrameworkModules(const FrameworkModules&) = delete;
    FrameworkModules& operator=(const FrameworkModules&) = delete;

    // False when a module could not start (e.g. a log file that cannot be
    // written); the error was shown.
    bool Started() const { return modules_.Started(); }

private:
    framework::ModuleRegistry modules_;
};

} // namespace kelvorinstall
