// kelvorinstall: the installation window a service technician uses.
#include "demo.h"
#include "framework_modules.h"
#include "installation_window.h"
#include "program_options.h"

#include "devicelink/vek_comport_status.h"
#include "framework/dialogs.h"
#include "framework/program_file.h"
#include "framework/program_layout.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_dialogs.h"
#include "gui/framework/qt_pump.h"
#include "install/installation_window_controller.h"

#include <iostream>

namespace {

constexpr int kExitUsage = 64;

std::string ProgramFolder() {
    return framework::ProgramFile().parent_path().string() + "/";
}

// An installed program's own: its install root and its samples in the shared
// data; empty when the folder is not there.
std::string InstalledFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder.string() + "/" : "";
}

// The demo opens on the sample folders; the program's own root otherwise.
std::string StartFolder(bool demo) {
    const framework::tProgramLayout layout = framework::tProgramLayout::OfProcess();
    const std::string root = layout.Installed() ? InstalledFolder(layout.InstallRoot())
                                                : install::InstallRoot(ProgramFolder());
    if (!demo)
        return root;
    const std::string samples =
        layout.Installed() ? InstalledFolder(layout.SamplesFolder())
                           : kelvorinstall::SampleFolders(framework::ProgramFile().parent_path());
    if (samples.empty())
        std::cerr << "kelvorinstall: the sample folders are missing ("
                  << (layout.Installed() ? layout.SamplesFolder().string()
                                         : std::string("scripts/build generates them"))
                  << "); the demo opens on " << root << "\n";
    return samples.empty() ? root : samples;
}

// The start-up: port status, install root, the window shown modally, then
// everything freed in order.
void RunInstallationWindow(const kelvorinstall::ProgramOptions& options) {
    auto portStatus =
        options.demo
            ? std::make_unique<devicelink::tComPortStatus>(kelvorinstall::DemoDevices::Enumerator())
            : std::make_unique<devicelink::tComPortStatus>();
    portStatus->PortNumber = 1;
    const std::string folder = StartFolder(options.demo);
    auto window = kelvorinstall::CreateInstallationWindow(*portStatus, folder, options);
    gui::ExecModal(*window);
    window.reset();
    portStatus.reset();
}

// The installed program folder is never written, so the language editor
// would lose the translator's work: the refusal is shown and written out.
bool TranslationRefused() {
    const std::string refusal = framework::tProgramLayout::OfProcess().TranslationRefusal();
    if (refusal.empty())
        return false;
    std::cerr << "kelvorinstall: " << framework::Utf8(refusal) << "\n";
    framework::ShowErrorMessage(refusal);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const kelvorinstall::ProgramOptions options =
        kelvorinstall::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "kelvorinstall: " << options.error << "\nTry 'kelvorinstall --help'.\n";
        return kExitUsage;
    }
    if (options.help) {
        std::cout << kelvorinstall::kUsage;
        return 0;
    }
    // The platform application's title is the program's name until the start-up sets it.
    QCoreApplication::setApplicationName("KelvorInstall");
    gui::QtApplication application(argc, argv);
    gui::QtPump pump;
    framework::ScopedPump installedPump(pump);
    gui::QtDialogs dialogs;
    if (options.translate && TranslationRefused())
        return 1;
    kelvorinstall::FrameworkModules modules;
    if (!modules.Started())
        return 1;
    std::unique_ptr<kelvorinstall::DemoDevices> demo;
    if (options.demo)
        demo = std::make_unique<kelvorinstall::DemoDevices>();
    kelvorinstall::InstallLanguageEditorWindows();
    RunInstallationWindow(options);
    // Without a main form the platform application ends at once.
    framework::SetApplicationTitle("KelvorInstall");
    return 0;
}
