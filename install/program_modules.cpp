/*
 * Sets up, starts and stops the framework's modules on one registry, in that order. Starting and
 * stopping catch any exception, show its text in an error message and go on, so neither throws to
 * the caller. The language file hook is installed only after every module has started.
 */
#include "program_modules.h"

#include "devicelink/vek_comport_enumerator.h"
#include "framework/program_file.h"
#include "framework/program_layout.h"
#include "framework/tvobject_module.h"
#include "framework/vek_extension_list.h"
#include "framework/vek_log.h"
#include "framework/vek_msg.h"
#include "framework/vek_nuti.h"
#include "localization/language_file_hook.h"
#include "localization/text_table.h"
#include "localization/vek_language_project.h"

namespace install {

void RegisterProgramModules(framework::ModuleRegistry& registry) {
    framework::RegisterLogModule(registry, framework::ProgramFile());
    framework::RegisterObjectStreamModule(registry);
    framework::RegisterExtensionListModule(registry);
    framework::RegisterNumberHelpersModule(registry);
    // The serial port settings module is handed the switch file named by the process's program
    // layout.
    devicelink::RegisterSerialPortSettingsModule(
        registry, framework::tProgramLayout::OfProcess().SwitchFile());
    localization::RegisterLanguageFileModule(registry);
    localization::RegisterLanguageProjectModule(registry);
}

bool StartProgramModules(framework::ModuleRegistry& registry) {
    try {
        registry.StartAll();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(e.what());
        return false;
    }
    // Reached only when StartAll returned without throwing; a failed start returns false before
    // the hook is installed.
    localization::InstallLanguageFileHook();
    return true;
}

void StopProgramModules(framework::ModuleRegistry& registry) {
    try {
        // A failure while stopping is only shown and swallowed, so shutdown carries on.
        registry.StopAll();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(e.what());
    }
}

} // namespace install
