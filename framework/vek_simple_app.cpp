/*
 * Runs a KELVOR application with a fixed program number and no further program-specific setup. It
 * sets its language after the framework's startup and keeps only the Debug flag and the print
 * margins in the INI file.
 */
#include "framework/vek_simple_app.h"

#include "framework/language_text_hook.h"

namespace framework {

constexpr int16_t kSimpleAppProgramNumber = 4444;

tSimpleApp::tSimpleApp(const std::string& applicationName, const std::string& versionText,
                       tSimpleAppOptions options)
    : tSimpleApp(DeferStartup{}, applicationName, versionText, options) {
    // Startup must run before StartLanguage, so the language is set on a started application.
    Startup();
    StartLanguage();
}

tSimpleApp::tSimpleApp(DeferStartup, const std::string& applicationName,
                       const std::string& versionText, tSimpleAppOptions options)
    : tKelvorApp(DeferStartup{}, applicationName, versionText, kSimpleAppProgramNumber,
                 options.LanguageEditing ? kLanguageEditorOption : 0, 0, {}),
      language_(options.Language) {
    // This is set after the base constructor, which only receives the option as a flag.
    languageEditingGranted_ = options.LanguageEditing;
}

tSimpleApp::~tSimpleApp() {
    Shutdown();
}

void tSimpleApp::StartLanguage() {
    SetLanguage(language_);
    // A missing language file marks the start as failed instead of raising.
    if (!LanguageTextsLoaded())
        StartFailed = true;
}

void tSimpleApp::ReadINIFile(CustomIniFile& settings) {
    // Debug is read here but never written back by WriteINIFile.
    Debug = settings.ReadBool("Sonstige_Einstellungen", "Debug", false);
    ReadPrintMargins(settings);
}

void tSimpleApp::WriteINIFile(CustomIniFile& settings) {
    WritePrintMargins(settings);
}

} // namespace framework
