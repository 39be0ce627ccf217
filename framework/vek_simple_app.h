#pragma once

#include "framework/vek_app.h"

namespace framework {

// The application object of small tools: German only, no user list, no
// search paths, no per-user settings, no extension list; of the settings it
// keeps the debug flag and the print margins.
class tSimpleApp : public tKelvorApp {
public:
    tSimpleApp(const std::string& applicationName, const std::string& versionText);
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
    tSimpleApp(DeferStartup, const std::string& applicationName, const std::string& versionText);
    void StartLanguage();
};

} // namespace framework
