/*
 * Ties the framework modules' lifetime to a FrameworkModules object: the constructor registers the
 * program modules and then the language editor's switch module, and starts them only after both
 * are registered; the destructor stops them.
 */
#include "framework_modules.h"

#include "framework/program_layout.h"
#include "install/program_modules.h"
#include "localization/vek_language_project_editor.h"

namespace kelvorinstall {

FrameworkModules::FrameworkModules() {
    install::RegisterProgramModules(modules_);
    localization::RegisterLanguageEditorSwitchModule(
        modules_, framework::tProgramLayout::OfProcess().SwitchFile());
    install::StartProgramModules(modules_);
}

FrameworkModules::~FrameworkModules() {
    install::StopProgramModules(modules_);
}

} // namespace kelvorinstall
