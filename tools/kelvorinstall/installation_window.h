#pragma once

#include "program_options.h"

#include "devicelink/vek_comport_status.h"
#include "framework/vek_simple_app.h"
#include "gui/install/tDlgPblockInstallation.h"

#include <memory>
#include <string>

namespace kelvorinstall {

// How the window's application object starts: in the language of
// --language, and with the language editor permitted under --translate;
// without options as designed (German, no language editing).
framework::tSimpleAppOptions ApplicationOptions(const ProgramOptions& options);

// The start-up's window: created with the port status and the application
// options, then its option byte, start folder and tree root set.
std::unique_ptr<gui::tDlgPblockInstallation>
CreateInstallationWindow(devicelink::tComPortStatus& portStatus, const std::string& folder,
                         const ProgramOptions& options);

// The language editor's windows behind the language editor component: its
// hot key opens them where language editing is permitted.
void InstallLanguageEditorWindows();

} // namespace kelvorinstall
