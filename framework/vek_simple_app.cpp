#include "framework/vek_simple_app.h"

#include "framework/language_text_hook.h"

namespace framework {

constexpr int16_t kSimpleAppProgramNumber = 4444;

tSimpleApp::tSimpleApp(const std::string& applicationName, const std::string& versionText)
    : tSimpleApp(DeferStartup{}, applicationName, versionText) {
    Startup();
    StartLanguage();
}

tSimpleApp::tSimpleApp(DeferStartup, const std::string& applicationName,
                       const std::string& versionText)
    : tKelvorApp(DeferStartup{}, applicationName, versionText, kSimpleAppProgramNumber, 0, 0, {}) {}

tSimpleApp::~tSimpleApp() {
    Shutdown();
}

void tSimpleApp::StartLanguage() {
    SetLanguage(0);
    if (!LanguageTextsLoaded())
        StartFailed = true;
}

void tSimpleApp::ReadINIFile(CustomIniFile& settings) {
    Debug = settings.ReadBool("Sonstige_Einstellungen", "Debug", false);
    ReadPrintMargins(settings);
}

void tSimpleApp::WriteINIFile(CustomIniFile& settings) {
    WritePrintMargins(settings);
}

} // namespace framework
