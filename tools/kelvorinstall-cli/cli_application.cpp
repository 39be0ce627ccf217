#include "cli_application.h"

#include "devicelink/vek_comport_enumerator.h"
#include "framework/program_file.h"
#include "framework/tvobject_module.h"
#include "framework/vek_log.h"
#include "framework/vek_nuti.h"
#include "localization/language_file_hook.h"

namespace cli {

Application::Application() {
    framework::RegisterLogModule(modules_, framework::ProgramFile());
    framework::RegisterObjectStreamModule(modules_);
    framework::RegisterNumberHelpersModule(modules_);
    devicelink::RegisterSerialPortSettingsModule(modules_, framework::ProgramFile());
    modules_.StartAll();
    localization::InstallLanguageFileHook();
    app_ = std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0");
}

Application::~Application() {
    app_.reset();
    modules_.StopAll();
}

} // namespace cli
