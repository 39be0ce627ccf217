#include "cli_application.h"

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

namespace cli {

void CliPlatformApplication::HandleException(const std::exception& e) {
    framework::ShowErrorMessage(e.what());
}

Application::Application(std::uint8_t language) {
    framework::InstallApplication(&platform_);
    framework::RegisterLogModule(modules_, framework::ProgramFile());
    framework::RegisterObjectStreamModule(modules_);
    framework::RegisterExtensionListModule(modules_);
    framework::RegisterNumberHelpersModule(modules_);
    // The module reads the KELVOR.ini beside the file it is given: the one in effect.
    devicelink::RegisterSerialPortSettingsModule(
        modules_, framework::tProgramLayout::OfProcess().SwitchFile());
    localization::RegisterLanguageFileModule(modules_);
    localization::RegisterLanguageProjectModule(modules_);
    try {
        modules_.StartAll();
    } catch (const std::exception& e) {
        // E.g. a log file that cannot be written while logging is on.
        framework::ShowErrorMessage(e.what());
        return;
    }
    localization::InstallLanguageFileHook();
    framework::tSimpleAppOptions options;
    options.Language = language;
    app_ = std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0", options);
}

Application::~Application() {
    app_.reset();
    try {
        modules_.StopAll();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(e.what());
    }
    framework::InstallApplication(nullptr);
}

} // namespace cli
