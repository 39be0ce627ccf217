#include "cli_application.h"

#include "framework/dialogs.h"
#include "framework/exception.h"
#include "framework/tvobject_module.h"
#include "framework/vek_log.h"
#include "framework/vek_msg.h"
#include "framework/vek_nuti.h"
#include "localization/text_table.h"

namespace cli {

std::filesystem::path ProgramFile() {
    std::error_code error;
    const auto file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("kelvorinstall-cli") : file;
}

Application::Application(const std::filesystem::path& programFile) {
    framework::RegisterLogModule(modules_, programFile);
    framework::RegisterObjectStreamModule(modules_);
    framework::RegisterNumberHelpersModule(modules_);
    modules_.StartAll();
    framework::SetApplicationTitle("KelvorInstall");
    try {
        localization::OpenLanguageFile((programFile.parent_path() / "KelvorInstall.049").string());
    } catch (const framework::Exception& e) {
        framework::ShowErrorMessage(e.Message);
        startFailed_ = true;
    }
}

Application::~Application() {
    localization::CloseLanguageFile();
    modules_.StopAll();
}

} // namespace cli
