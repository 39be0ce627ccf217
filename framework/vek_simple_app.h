#pragma once

#include "framework/vek_app.h"

namespace framework {

// What a program may choose when it starts tSimpleApp, beyond the defaults.
struct tSimpleAppOptions {
    // The language whose file is opened.
    uint8_t Language = 0;
    // Permits the language editor: Options carries kLanguageEditorOption and
    // LanguageEditingEnabled() is true, with the program number kept.
    bool LanguageEditing = false;
};

// The application object of small tools: one language (German unless the
// program chooses another), no user list, no search paths, no per-user
// settings, no extension list; of the settings it keeps the debug flag and the
// print margins.
class tSimpleApp : public tKelvorApp {
public:
    tSimpleApp(const std::string& applicationName, const std::string& versionText,
               tSimpleAppOptions options = {});
    ~tSimpleApp() override;

    void ReadUserList() override {}
    void WriteUserList() override {}
    void ReadINIFile(CustomIniFile& settings) override;
    void ReadINIFileUser(CustomIniFile&) override {}
    void WriteINIFile(CustomIniFile& settings) override;
    void WriteINIFileUser(CustomIniFile&) override {}
    void ReadSuchpfade() override {}
    void LeseKelvorExtListEx() override {}
    void SchreibeKelvorExtListEx() override {}
    void KonvertINIFiles() override {}

protected:
    // For derived classes, which call Startup() and StartLanguage() themselves.
    tSimpleApp(DeferStartup, const std::string& applicationName, const std::string& versionText,
               tSimpleAppOptions options = {});
    void StartLanguage();

private:
    uint8_t language_;
};

} // namespace framework
