#pragma once

#include "framework/app_object.h"
#include "framework/component_tree.h"
#include "framework/ini_file.h"
#include "framework/vek_client_image.h"
#include "framework/vek_extended_printer.h"
#include "framework/vek_idle_proc.h"
#include "framework/vek_ini_font.h"
#include "framework/vek_path_settings.h"
#include "framework/vek_user_list.h"
#include "framework/vek_zahlenformat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace framework {

class tKelvorIniFile;

constexpr uint8_t kNoLanguage = 12;
// Bit 5 of Options: the language editor is switched on.
constexpr uint16_t kLanguageEditorOption = 32;

// The framework's application object: it names the application's files,
// reads the settings at start-up and writes them at shutdown, opens the
// language file, creates the printer object and the customer logo, and holds
// the shared collections. Start-up never throws: a failed step sets StartFailed.
class tKelvorApp {
public:
    using LanguageChangedEvent = std::function<void(tKelvorApp& sender)>;
    using PathSettingsChangingEvent =
        std::function<void(tKelvorApp& sender, const tPathSettingsList::tPathSetting* setting,
                           int code, bool& accept)>;
    using PathSettingsChangedEvent = std::function<void(tKelvorApp& sender, int code)>;

    tKelvorApp(const std::string& applicationName, const std::string& versionText,
               int16_t programNumber, uint16_t options, int16_t reserved,
               LanguageChangedEvent onLanguageChanged);
    virtual ~tKelvorApp();
    tKelvorApp(const tKelvorApp&) = delete;
    tKelvorApp& operator=(const tKelvorApp&) = delete;

    bool StartFailed = false;
    std::string ApplicationName;
    std::string VersionText;
    std::string ProgramFolder; // with trailing "/"
    int16_t ProgramNumber = 0;
    std::unique_ptr<tPathSettingsList> PathSettings;
    std::unique_ptr<tKelvorUserList> UserList;
    bool Kundentextanzeige = true;
    std::unique_ptr<tZahlenFormatCollection> NumberFormats;
    std::unique_ptr<tFontCollection> Fonts;
    bool Debug = false;
    uint8_t CurrentLanguage = kNoLanguage;
    LanguageChangedEvent OnLanguageChanged;
    PathSettingsChangingEvent OnPathSettingsChanging;
    PathSettingsChangedEvent OnPathSettingsChanged;
    uint16_t Options = 0;
    std::string Anwender;
    int16_t Vorschauzoom = 60;
    std::string Kopftext1;
    std::string Kopftext2;
    std::unique_ptr<tIdleProcColl> IdleProcs;
    std::unique_ptr<tClientImage> ClientImage;
    uint8_t Druckkopf = 0;
    bool LG_wirkt_auf_tw = false;
    std::unique_ptr<tExtendedPrinter> Printer;

    virtual void SetPathSettings(std::unique_ptr<tPathSettingsList> list);
    virtual void CreateDrucker();
    virtual void CreateClientImage();
    virtual void ReadUserList();
    virtual void WriteUserList();
    virtual void ReadINIFile(CustomIniFile& settings);
    virtual void ReadINIFileUser(CustomIniFile& settings);
    virtual void WriteINIFile(CustomIniFile& settings);
    virtual void WriteINIFileUser(CustomIniFile& settings);
    virtual void ReadZahlenformate(CustomIniFile& settings);
    virtual void WriteZahlenformate(CustomIniFile& settings);
    virtual void ReadFonts(CustomIniFile& settings);
    virtual void WriteFonts(CustomIniFile& settings);
    virtual void ReadSuchpfade();
    virtual void DoPathSettingsChanging(const tPathSettingsList::tPathSetting* setting, int code,
                                        bool& accept);
    virtual void DoPathSettingsChanged(int code);
    virtual int QueryHook() { return 0; }
    virtual void NotifyHook() {}
    virtual void LeseKelvorExtListEx();
    virtual void SchreibeKelvorExtListEx();
    virtual void KonvertINIFiles();

    const std::string& GetApplicationName() const { return ApplicationName; }
    const std::string& GetVersionText() const { return VersionText; }
    const std::string& GetProgramFolder() const { return ProgramFolder; }
    std::string SettingsFileName() const;
    std::string HelpFileName() const;
    std::string UserListFileName() const;
    std::string SearchPathFileName() const;
    std::string LanguageFileName(uint8_t language) const;

    void SetLanguage(uint8_t language);
    std::unique_ptr<tKelvorIniFile> OpenSettingsFile(const tUserList* userList,
                                                     const std::string& fileName) const;
    static void CloseSettingsFile(std::unique_ptr<tKelvorIniFile>& file);
    bool GetKundentextanzeige() const { return Kundentextanzeige; }
    void SetKundentextanzeige(bool value) { Kundentextanzeige = value; }
    void ApplyMainFormFont(tForm* form, const tFontRecord* referenceFont = nullptr) const;
    void UnhookLanguageEditors() const;
    bool LanguageEditingEnabled() const;
    int ColorDepth() const;
    std::string MediaPath() const;

protected:
    struct DeferStartup {};
    // For derived classes: a constructor cannot reach a derived class's
    // overrides, so the most derived constructor calls Startup() and the
    // most derived destructor Shutdown().
    tKelvorApp(DeferStartup, const std::string& applicationName, const std::string& versionText,
               int16_t programNumber, uint16_t options, int16_t reserved,
               LanguageChangedEvent onLanguageChanged);
    void Startup();
    void Shutdown();

    // The customer logo object; raises when it cannot be made.
    virtual std::unique_ptr<tClientImage> NewClientImage();

    void ReadPrintMargins(CustomIniFile& settings);
    void WritePrintMargins(CustomIniFile& settings);

    // Set by a program that permits the language editor for itself: then
    // kLanguageEditorOption alone enables it, whatever the program number.
    bool languageEditingGranted_ = false;

private:
    void StartupSteps();
    bool WriteSettings(const tUserList* userList, bool perUser);
    bool IdleHandler();
    void DetachFromProcess();

    // Where the files the application object writes go: the program folder,
    // or the user's settings folder for an installed program; with trailing "/".
    std::string settingsFolder_;
    std::string applicationNameArg_;
    std::string versionTextArg_;
    int16_t programNumberArg_;
    uint16_t optionsArg_;
    [[maybe_unused]] int16_t reserved_ = 0;
    LanguageChangedEvent onLanguageChangedArg_;
    bool shutDown_ = false;
};

} // namespace framework
