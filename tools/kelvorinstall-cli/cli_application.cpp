/*
 * Starts the command-line application in order: the headless platform application is installed,
 * the program modules are registered and started, then the simple app is created with the chosen
 * language. The destructor undoes these steps in reverse.
 */
#include "cli_application.h"

#include "framework/vek_msg.h"
#include "install/program_modules.h"

namespace cli {

void CliPlatformApplication::HandleException(const std::exception& e) {
    framework::ShowErrorMessage(e.what());
}

Application::Application(std::uint8_t language) {
    framework::InstallApplication(&platform_);
    install::RegisterProgramModules(modules_);
    // If the modules fail to start, app_ stays empty, which StartFailed reports.
    if (!install::StartProgramModules(modules_))
        return;
    framework::tSimpleAppOptions options;
    options.Language = language;
    app_ = std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0", options);
}

Application::~Application() {
    app_.reset();
    install::StopProgramModules(modules_);
    framework::InstallApplication(nullptr);
}

} // namespace cli
