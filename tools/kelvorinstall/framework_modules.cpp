#include "framework_modules.h"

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
#include "localization/vek_language_project_editor.h"

namespace kelvorinstall {

FrameworkModules::FrameworkModules() {
    framework::RegisterLogModule(modules_, framework::ProgramFile());
    framework::RegisterObjectStreamModule(modules_);
    framework::RegisterExtensionListModule(modules_);
    framework::RegisterNumberHelpersModule(modules_);
    // Both modules read the KELVOR.ini beside the file they are given: the one in effect.
    const auto switchFile = framework::tProgramLayout::OfProcess().SwitchFile();
    devicelink::RegisterSerialPortSettingsModule(modules_, switchFile);
    localization::RegisterLanguageFileModule(modules_);
    localization::RegisterLanguageProjectModule(modules_);
    localization::RegisterLanguageEditorSwitchModule(modules_, switchFile);
    try {
        modules_.StartAll();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(e.what());
        return;
    }
    localization::InstallLanguageFileHook();
}

FrameworkModules::~FrameworkModules() {
    try {
        modules_.StopAll();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(e.what());
    }
}

} // namespace kelvorinstall
