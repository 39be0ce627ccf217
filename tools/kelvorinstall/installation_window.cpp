/*
 * Builds the installation window and its start settings from the parsed program options. Of the
 * options, only the language and --translate reach the application options, and the window's
 * controller gets the fixed option byte and the folder.
 */
#include "installation_window.h"

#include "gui/localization/language_editor_windows.h"
#include "localization/vek_language_project_editor.h"

namespace kelvorinstall {
namespace {

constexpr uint8_t kStartOptions = 20; // old protocol, baud rates selectable, no auto close

} // namespace

framework::tSimpleAppOptions ApplicationOptions(const ProgramOptions& options) {
    framework::tSimpleAppOptions appOptions;
    appOptions.Language = options.language;
    appOptions.LanguageEditing = options.translate;
    return appOptions;
}

std::unique_ptr<gui::tDlgPblockInstallation>
CreateInstallationWindow(devicelink::tComPortStatus& portStatus, const std::string& folder,
                         const ProgramOptions& options) {
    auto window =
        std::make_unique<gui::tDlgPblockInstallation>(portStatus, ApplicationOptions(options));
    window->Controller().SetOptions(kStartOptions);
    // Start folder and tree root are the same path, for example the samples folder in the demo.
    window->Controller().SetStartFolder(folder);
    window->Controller().SetRootFolder(folder);
    return window;
}

void InstallLanguageEditorWindows() {
    localization::InstallLanguageProjectEditorOpener(gui::OpenLanguageProjectEditor);
}

} // namespace kelvorinstall
