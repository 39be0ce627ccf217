#pragma once

#include "framework/module_registry.h"
#include "framework/platform_application.h"
#include "framework/vek_simple_app.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace cli {

// The platform application of the command line: an exception that reaches
// the application-wide handler (e.g. a language file that cannot be opened)
// is shown like every other error message, through the installed dialogs.
class CliPlatformApplication : public framework::HeadlessApplication {
public:
    void HandleException(const std::exception& e) override;
};

// The framework's modules and the same application object as the GUI, with
// the language file of the language (KelvorInstall.049 for German) from the
// program's folder, and KELVOR.ini, the log and the settings where the
// program's layout keeps them; stopped in reverse. Needs the pump and the
// dialogs installed.
class Application {
public:
    explicit Application(std::uint8_t language = 0);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A start-up step failed (e.g. no language file, a log file that cannot be
    // written); the error was shown.
    bool StartFailed() const { return !app_ || app_->StartFailed; }

private:
    CliPlatformApplication platform_;
    framework::ModuleRegistry modules_;
    std::unique_ptr<framework::tSimpleApp> app_;
};

} // namespace cli
