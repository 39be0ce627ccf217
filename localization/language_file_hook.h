#pragma once

namespace localization {

// Lets the framework's application object open language files and look up
// language codes through this module. The programs call it once at start.
void InstallLanguageFileHook();

} // namespace localization
