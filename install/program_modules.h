#pragma once

#include "framework/module_registry.h"

namespace install {

// The framework's modules both programs run on: the log, object streams,
// extension list, number helpers, the port settings, the language file and
// the language project, with KELVOR.ini and the log where the program's
// layout keeps them.
void RegisterProgramModules(framework::ModuleRegistry& registry);
// Starts the registered modules and, once they run, the language file hook;
// a module that cannot start (e.g. a log file that cannot be written) is
// shown as an error message and false returned. Needs the pump and dialogs.
bool StartProgramModules(framework::ModuleRegistry& registry);
// Stops them in reverse; an error is shown.
void StopProgramModules(framework::ModuleRegistry& registry);

} // namespace install
