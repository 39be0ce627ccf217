/*
 * tKelvorApp runs the application's start and shutdown. Startup fills in the folders, names and
 * collections, reads the shared settings file, then the user list, the search-path settings and
 * the per-user settings, and finally installs the idle handler. Once StartFailed is set, the later
 * steps are skipped, and errors are shown as messages rather than thrown. Shutdown runs once:
 * after a successful start it writes the shared settings, the user list and the per-user settings,
 * and then releases the owned objects. The object registers itself as AppObject and with
 * process-wide hooks, and detaches itself when destroyed.
 */
#include "framework/vek_app.h"

#include "framework/date_time.h"
#include "framework/dev_exception.h"
#include "framework/file_io.h"
#include "framework/language_editor_registry.h"
#include "framework/language_file_hook.h"
#include "framework/language_text_hook.h"
#include "framework/main_form_font.h"
#include "framework/message_pump.h"
#include "framework/platform_application.h"
#include "framework/program_file.h"
#include "framework/program_layout.h"
#include "framework/tvobject_codepage.h"
#include "framework/tvobject_file_stream.h"
#include "framework/vek_extension_list.h"
#include "framework/vek_ini.h"
#include "framework/vek_log.h"
#include "framework/vek_msg.h"
#include "framework/vek_nuti.h"
#include "framework/win1252.h"

#include <climits>

namespace framework {
namespace {

// Section names inside the settings file: kSonstige holds the general values and kDrucker the four
// print margins.
const char* const kSonstige = "Sonstige_Einstellungen";
const char* const kDrucker = "Druckereinstellungen";

std::string Text(int number) {
    return LanguageText(number);
}

void Log(const std::string& name, int kind) {
    // Begin lines read "name ..." and end lines "... name", each after the same prefix byte.
    LogLine(kind == LogBegin ? "\xB7 " + name + " ..." : "\xB7 ... " + name, kind);
}

// Logs the begin of an operation and, however it ends, its end.
class LogScope {
public:
    explicit LogScope(std::string name) : name_(std::move(name)) { Log(name_, LogBegin); }
    ~LogScope() {
        try {
            Log(name_, LogEnd);
        } catch (...) { // a log that fails while unwinding must not end the program
        }
    }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

private:
    std::string name_;
};

// Adds a trailing backslash to the path text so that file names can be appended directly, as
// SettingsFileName does.
std::string FolderText(const std::filesystem::path& path) {
    std::string folder = path.string();
    IncludeBackslash(folder);
    return folder;
}

} // namespace

// Delegates to the deferring constructor, which only stores the arguments, and then runs Startup.
// Errors in the start steps are caught inside Startup.
tKelvorApp::tKelvorApp(const std::string& applicationName, const std::string& versionText,
                       int16_t programNumber, uint16_t options, int16_t reserved,
                       LanguageChangedEvent onLanguageChanged)
    : tKelvorApp(DeferStartup{}, applicationName, versionText, programNumber, options, reserved,
                 std::move(onLanguageChanged)) {
    Startup();
}

// Stores the arguments without starting; StartupSteps later copies them into the public fields.
tKelvorApp::tKelvorApp(DeferStartup, const std::string& applicationName,
                       const std::string& versionText, int16_t programNumber, uint16_t options,
                       int16_t reserved, LanguageChangedEvent onLanguageChanged)
    : applicationNameArg_(applicationName), versionTextArg_(versionText),
      programNumberArg_(programNumber), optionsArg_(options), reserved_(reserved),
      onLanguageChangedArg_(std::move(onLanguageChanged)) {}

// Shutdown returns at once if it has already run, so an earlier explicit call is not repeated
// here.
tKelvorApp::~tKelvorApp() {
    Shutdown();
    DetachFromProcess();
}

// Nothing may reach the object through the process-wide hooks once it is gone.
void tKelvorApp::DetachFromProcess() {
    // Only the object that is currently registered clears the hooks, so destroying another
    // instance does not unhook the active one.
    if (AppObject != this)
        return;
    AppObject = nullptr;
    SetDebugFlagSource({});
    Application().SetIdleHandler({});
}

void tKelvorApp::Startup() {
    Log("tKelvorApp.Create", LogBegin);
    // CurrentLanguage starts at kNoLanguage so that the first SetLanguage call is not skipped as
    // unchanged.
    CurrentLanguage = kNoLanguage;
    // AppObject is set before the steps run so that code they call can reach the object. The debug
    // hook reads Debug at call time through this.
    AppObject = this;
    SetDebugFlagSource([this] { return Debug; });
    try {
        StartupSteps();
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
        StartFailed = true;
    }
    // If the end log throws, the hooks are detached before the exception leaves the constructor.
    try {
        Log("tKelvorApp.Create", LogEnd);
    } catch (...) {
        DetachFromProcess();
        throw;
    }
}

void tKelvorApp::StartupSteps() {
    ProgramFolder = FolderText(ProgramFile().parent_path());
    ApplicationName = applicationNameArg_;
    VersionText = versionTextArg_;
    ProgramNumber = programNumberArg_;
    Options = optionsArg_;
    Vorschauzoom = 60;
    Debug = false;
    // The user folders are created before settingsFolder_ is taken from the layout, so the files
    // written later have a folder to go into.
    const tProgramLayout layout = tProgramLayout::OfProcess();
    layout.CreateUserFolders();
    settingsFolder_ = FolderText(layout.SettingsFolder());
    NumberFormats = std::make_unique<tZahlenFormatCollection>();
    Fonts = std::make_unique<tFontCollection>();
    // HelpFileName uses ApplicationName, so that field must be set before this call.
    Application().SetHelpFile(HelpFileName());
    OnLanguageChanged = onLanguageChangedArg_;
    // Runs before the settings file is first opened. It gets the program file's name inside the
    // settings folder together with SettingsFileName.
    KonvertINIFiles();
    // CreateDrucker never sets StartFailed. A printer failure leaves Printer null, and the margin
    // methods then do nothing.
    if (!StartFailed)
        CreateDrucker();
    if (!StartFailed)
        CreateClientImage();
    {
        // The shared file is opened without a user list, whereas the per-user read further down
        // passes UserList. The block closes the file before the next steps run.
        auto settings = OpenSettingsFile(nullptr, SettingsFileName());
        // A settings file that is there but cannot be read fails the start, so
        // that the shutdown never writes over it.
        settings->CheckRead();
        // Runs even when an earlier step set StartFailed, so a language is chosen in every case.
        ReadINIFile(*settings);
    }
    if (!StartFailed && !LanguageEditingEnabled())
        UnhookLanguageEditors();
    // ReadUserList sets StartFailed when no user list results, and that skips the search paths,
    // the per-user settings and the idle handler.
    if (!StartFailed)
        ReadUserList();
    if (!StartFailed)
        ReadSuchpfade();
    if (!StartFailed) {
        auto settings = OpenSettingsFile(UserList.get(), SettingsFileName());
        ReadINIFileUser(*settings);
    }
    if (!StartFailed) {
        IdleProcs = std::make_unique<tIdleProcColl>();
        Application().SetIdleHandler([this] { return IdleHandler(); });
    }
    // These last two steps run whether or not the start failed.
    SetTwoDigitYearWindow(49);
    LeseKelvorExtListEx();
}

void tKelvorApp::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    if (!StartFailed) {
        // Anwender takes the logged-in user's name before the shared settings are written, so
        // WriteINIFile stores that name.
        if (UserList)
            Anwender = UserList->CurrentUserName();
        // The user list is written in every case, but the per-user settings only when the shared
        // write succeeded.
        const bool written = WriteSettings(nullptr, false);
        if (UserList) {
            // The current path-setting name is recorded only for a user who is not built in and
            // only when a current setting exists. This happens before WriteUserList stores the
            // list.
            if (!UserList->CurrentUserIsBuiltIn() && PathSettings && PathSettings->Current())
                UserList->SetCurrentPathSettingsName(PathSettings->Current()->Name);
            WriteUserList();
            if (written)
                WriteSettings(UserList.get(), true);
        }
    }
    // The idle handler is removed before IdleProcs is freed, so no idle call can reach a freed
    // collection.
    Application().SetIdleHandler({});
    IdleProcs.reset();
    PathSettings.reset();
    UserList.reset();
    NumberFormats.reset();
    Fonts.reset();
    Printer.reset();
    ClientImage.reset();
    // The extension list is written even after a failed start. An error there is shown rather than
    // thrown, so the rest of the cleanup still runs.
    try {
        SchreibeKelvorExtListEx();
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
    }
    ApplicationName.clear();
    VersionText.clear();
    try {
        LanguageFiles().Close();
    } catch (const std::exception&) { // no language-file module: nothing is open
    }
}

// Opens a fresh settings file, with userList for the per-user file, writes either the per-user or
// the shared values, and saves with UpdateFile. Any std::exception is reported, and false is
// returned.
bool tKelvorApp::WriteSettings(const tUserList* userList, bool perUser) {
    try {
        auto settings = OpenSettingsFile(userList, SettingsFileName());
        if (perUser)
            WriteINIFileUser(*settings);
        else
            WriteINIFile(*settings);
        settings->UpdateFile();
        return true;
    } catch (const std::exception&) {
        ShowErrorMessage("Fehler beim Schreiben der Datei " + FileNameText(SettingsFileName()) +
                         ". Einstellungen konnten nicht gesichert werden.");
        return false;
    }
}

// The settings, user-list and search-path files live in the settings folder, while the help and
// language files live in the program folder. Example: ApplicationName "ABC" gives settingsFolder_
// + "ABC.INI".
std::string tKelvorApp::SettingsFileName() const {
    return settingsFolder_ + ApplicationName + ".INI";
}
std::string tKelvorApp::HelpFileName() const {
    return ProgramFolder + ApplicationName + ".HLP";
}
std::string tKelvorApp::UserListFileName() const {
    return settingsFolder_ + ApplicationName + ".USE";
}
std::string tKelvorApp::SearchPathFileName() const {
    return settingsFolder_ + ApplicationName + ".MPE";
}
std::string tKelvorApp::LanguageFileName(uint8_t language) const {
    // The file extension is the language's code as LanguageFiles reports it.
    return ProgramFolder + ApplicationName + "." + LanguageFiles().Code(language);
}

std::unique_ptr<tKelvorIniFile> tKelvorApp::OpenSettingsFile(const tUserList* userList,
                                                             const std::string& fileName) const {
    return std::make_unique<tKelvorIniFile>(userList, fileName);
}

void tKelvorApp::CloseSettingsFile(std::unique_ptr<tKelvorIniFile>& file) {
    file.reset();
}

void tKelvorApp::CreateDrucker() {
    LogScope log("tKelvorApp.CreateDrucker");
    try {
        Printer = std::make_unique<tExtendedPrinter>();
    } catch (const std::exception&) {
        // A printer failure is not fatal: Printer stays null and the start goes on.
        Printer.reset();
        ShowErrorMessage(
            Win1252("Fehler beim Erzeugen des Druckerobjektes. Keinen gültigen Drucker gefunden."));
    }
}

std::unique_ptr<tClientImage> tKelvorApp::NewClientImage() {
    return std::make_unique<tClientImage>();
}

void tKelvorApp::CreateClientImage() {
    LogScope log("tKelvorApp.CreateClientImage");
    try {
        ClientImage = NewClientImage();
    } catch (const std::exception& e) {
        // Unlike the printer, a client-image failure fails the start.
        StartFailed = true;
        ShowErrorMessage(std::string("Fehler beim Anlegen des Kundenlogos.\r") + e.what());
    }
}

void tKelvorApp::ReadPrintMargins(CustomIniFile& settings) {
    if (!Printer)
        return;
    // Missing keys give 200, 200, 100 and 200. Both the shared and the per-user readers call this,
    // and the per-user values, read later, override the shared ones.
    Printer->SetLeftMargin(settings.ReadInteger(kDrucker, "LinkerRand", 200));
    Printer->SetTopMargin(settings.ReadInteger(kDrucker, "ObererRand", 200));
    Printer->SetRightMargin(settings.ReadInteger(kDrucker, "RechterRand", 100));
    Printer->SetBottomMargin(settings.ReadInteger(kDrucker, "UntererRand", 200));
}

void tKelvorApp::WritePrintMargins(CustomIniFile& settings) {
    if (!Printer)
        return;
    // The section is erased first, so only the four current keys remain in it.
    settings.EraseSection(kDrucker);
    settings.WriteInteger(kDrucker, "LinkerRand", Printer->GetLeftMargin());
    settings.WriteInteger(kDrucker, "ObererRand", Printer->GetTopMargin());
    settings.WriteInteger(kDrucker, "RechterRand", Printer->GetRightMargin());
    settings.WriteInteger(kDrucker, "UntererRand", Printer->GetBottomMargin());
}

void tKelvorApp::ReadINIFile(CustomIniFile& settings) {
    LogScope log("tKelvorApp.ReadINIFile");
    const LanguageFileHook& languages = LanguageFiles();
    SetLanguage(
        languages.ByCode(settings.ReadString(kSonstige, "Landeskennung", languages.Code(0))));
    // CurrentLanguage is still kNoLanguage when the first SetLanguage call failed. In that case
    // language 0 is forced and the user is told.
    if (CurrentLanguage == kNoLanguage) {
        SetLanguage(0);
        ShowInformationMessage(Win1252("Die Landeskennung konnte nicht übernommen werden. Die "
                                       "Sprache wird auf \"") +
                               languages.Name(CurrentLanguage) + "\" umgestellt.");
    }
    Anwender = settings.ReadString(kSonstige, "Anwender", "");
    Debug = settings.ReadBool(kSonstige, "Debug", false);
    ReadPrintMargins(settings);
    ReadZahlenformate(settings);
    ReadFonts(settings);
    const int druckkopf = settings.ReadInteger(kSonstige, "Druckkopf", 0);
    // Only the value 1 is kept; any other stored value becomes 0.
    Druckkopf = druckkopf == 1 ? 1 : 0;
    LG_wirkt_auf_tw = settings.ReadBool(kSonstige, "LG_wirkt_auf_tw", false);
    // Language texts that did not load fail the start.
    if (!LanguageTextsLoaded())
        StartFailed = true;
}

void tKelvorApp::ReadINIFileUser(CustomIniFile& settings) {
    LogScope log("tKelvorApp.ReadINIFileUser");
    if (ClientImage)
        ClientImage->SetFileName(settings.ReadString(kSonstige, "Firmenlogo", ""));
    ReadPrintMargins(settings);
    Kundentextanzeige = settings.ReadBool(kSonstige, "Kundentextanzeige", true);
    const int zoom = settings.ReadInteger(kSonstige, "Vorschauzoom", 60);
    // Example: a stored 40000 throws. The exception reaches the catch in Startup, which shows the
    // message and sets StartFailed.
    if (zoom < INT16_MIN || zoom > INT16_MAX)
        throw Exception(Win1252("Fehler bei Bereichsprüfung"));
    Vorschauzoom = static_cast<int16_t>(zoom);
    Kopftext1 = settings.ReadString(kSonstige, "Kopftext1", "");
    Kopftext2 = settings.ReadString(kSonstige, "Kopftext2", "");
    // Number formats and fonts are read again from the per-user file, on top of the shared values.
    ReadZahlenformate(settings);
    ReadFonts(settings);
}

void tKelvorApp::WriteINIFile(CustomIniFile& settings) {
    // The language and the user are written only when set, so an unset value leaves whatever the
    // file already holds.
    if (CurrentLanguage != kNoLanguage)
        settings.WriteString(kSonstige, "Landeskennung", LanguageFiles().Code(CurrentLanguage));
    if (!Anwender.empty())
        settings.WriteString(kSonstige, "Anwender", Anwender);
    WritePrintMargins(settings);
    WriteZahlenformate(settings);
    WriteFonts(settings);
    settings.WriteInteger(kSonstige, "Druckkopf", Druckkopf);
    settings.WriteBool(kSonstige, "LG_wirkt_auf_tw", LG_wirkt_auf_tw);
}

void tKelvorApp::WriteINIFileUser(CustomIniFile& settings) {
    settings.WriteString(kSonstige, "Firmenlogo", ClientImage ? ClientImage->GetFileName() : "");
    settings.WriteBool(kSonstige, "Kundentextanzeige", Kundentextanzeige);
    WritePrintMargins(settings);
    settings.WriteInteger(kSonstige, "Vorschauzoom", Vorschauzoom);
    settings.WriteString(kSonstige, "Kopftext1", Kopftext1);
    settings.WriteString(kSonstige, "Kopftext2", Kopftext2);
    WriteZahlenformate(settings);
    WriteFonts(settings);
}

void tKelvorApp::ReadZahlenformate(CustomIniFile& settings) {
    NumberFormats->ReadFromList(settings.ReadSectionValues("Zahlenformat"));
}

void tKelvorApp::WriteZahlenformate(CustomIniFile& settings) {
    // Both sections are erased, but only "Zahlenformat" is rewritten, one integer key per number
    // format.
    settings.EraseSection("Zahlenformate");
    settings.EraseSection("Zahlenformat");
    for (int i = 0; i < NumberFormats->Count; ++i)
        settings.WriteInteger("Zahlenformat", NumberFormats->Item(i).Name,
                              NumberFormats->Item(i).Value);
}

void tKelvorApp::ReadFonts(CustomIniFile& settings) {
    Fonts->ReadFromList(settings.ReadSectionValues("Fonts"));
}

void tKelvorApp::WriteFonts(CustomIniFile& settings) {
    settings.EraseSection("Fonts");
    for (int i = 0; i < Fonts->Count; ++i) {
        const tIniFont& font = Fonts->Item(i);
        settings.WriteString("Fonts", font.Name + "_Name", font.Font.Name);
        settings.WriteInteger("Fonts", font.Name + "_Height", font.Font.Height);
        // Each style flag becomes its own boolean key. Example: a font named "Titel" writes
        // Titel_Name, Titel_Height, Titel_Bold, Titel_Italic, Titel_Underline and Titel_Strikeout.
        settings.WriteBool("Fonts", font.Name + "_Bold", font.Font.Style & fsBold);
        settings.WriteBool("Fonts", font.Name + "_Italic", font.Font.Style & fsItalic);
        settings.WriteBool("Fonts", font.Name + "_Underline", font.Font.Style & fsUnderline);
        settings.WriteBool("Fonts", font.Name + "_Strikeout", font.Font.Style & fsStrikeOut);
    }
}

void tKelvorApp::SetLanguage(uint8_t language) {
    if (language == CurrentLanguage)
        return;
    try {
        // The file is opened before the conversion and CurrentLanguage change, so a failed open
        // leaves both unchanged. The handler then reopens the previous language's file, if there
        // is one.
        LanguageFiles().Open(LanguageFileName(language));
        SetStringConversion(language);
        CurrentLanguage = language;
        if (OnLanguageChanged)
            OnLanguageChanged(*this);
    } catch (const std::exception& e) {
        Application().HandleException(e);
        if (CurrentLanguage != kNoLanguage)
            LanguageFiles().Open(LanguageFileName(CurrentLanguage));
    }
}

void tKelvorApp::ReadUserList() {
    LogScope log("tKelvorApp.ReadUserList");
    std::unique_ptr<tKelvorUserList> list;
    const std::string fileName = UserListFileName();
    if (FileExistsPlain(fileName)) {
        std::unique_ptr<tTVFileStream> stream;
        // The lambda captures stream by reference, so it reads the stream's status at the time the
        // message is built.
        const auto failure = [&] {
            // Text 385 begins with a blank.
            return Text(391) + " (" + std::to_string(stream->Status()) + ")" + Text(385);
        };
        try {
            stream = std::make_unique<tTVFileStream>(fileName, 0);
            list = std::make_unique<tKelvorUserList>();
            list->Load(*stream);
            // A load that leaves a stream error discards the partly read list.
            if (stream->Status() != StreamOk) {
                list.reset();
                ShowErrorMessage(failure());
            }
        } catch (const std::exception&) {
            list.reset();
            // When the stream was never created, text 386 is shown instead of the status message.
            ShowErrorMessage(stream ? failure() : Text(386));
        }
    } else {
        // With no user-list file, list stays null and the start fails below.
        ShowErrorMessage(Text(390) + "\r" + Text(389));
    }
    if (list) {
        LogLine("\xB7 Anwenderliste initialisieren ...", LogBegin);
        // A failed LogIn also discards the list.
        if (list->LogIn(ApplicationName, ProgramNumber, Anwender))
            Anwender = list->CurrentUserName();
        else
            list.reset();
        LogLine("\xB7 ... Anwenderliste initialisiert", LogEnd);
    }
    UserList = std::move(list);
    if (!UserList)
        StartFailed = true;
    Pump().ProcessMessages();
}

void tKelvorApp::WriteUserList() {
    if (!UserList)
        return;
    std::unique_ptr<tTVFileStream> stream;
    try {
        stream = std::make_unique<tTVFileStream>(UserListFileName(), kStreamCreate);
        // The status is checked again after Store so that write errors are reported too.
        if (stream->Status() == StreamOk)
            UserList->Store(*stream);
        if (stream->Status() != StreamOk)
            ShowErrorMessage(Text(391) + " (" + std::to_string(stream->Status()) + ") " +
                             Text(387));
    } catch (const std::exception&) {
        ShowErrorMessage(stream ? Text(391) + " (" + std::to_string(stream->Status()) + ") " +
                                      Text(387)
                                : Text(388));
    }
}

void tKelvorApp::ReadSuchpfade() {
    LogScope log("tKelvorApp.ReadSuchpfade");
    const std::string fileName = SearchPathFileName();
    const auto defaultList = [&] {
        return std::make_unique<tPathSettingsList>(
            tPathSettingsList::Default(ProgramFolder, fileName, ProgramNumber));
    };
    std::unique_ptr<tPathSettingsList> list;
    if (FileExistsPlain(fileName)) {
        try {
            tTVFileStream stream(fileName, 0);
            list = std::make_unique<tPathSettingsList>();
            list->Load(stream);
            list->FileName = fileName;
            // A read error falls back to the default list. After a good read, the list is updated
            // with the program folder and number.
            if (stream.Status() != StreamOk) {
                ShowErrorMessage("Fehler Nr. " + std::to_string(stream.Status()) +
                                 " beim Lesen der Suchpfadeinstellungen.");
                list = defaultList();
            } else {
                list->Update(ProgramFolder, ProgramNumber);
            }
        } catch (const std::exception&) {
            ShowErrorMessage(Text(392) + "\r" + Text(393));
            list = defaultList();
        }
    } else {
        list = defaultList();
    }
    // A built-in user, or no user list at all, always gets the default settings. Other users get
    // their own named setting, or the default when that name is not found.
    const bool ownSettings = UserList && !UserList->CurrentUserIsBuiltIn();
    if (!ownSettings || !list->Select(UserList->CurrentPathSettingsName()))
        list->Select(tPathSettingsList::kDefaultSettings);
    bool stored = false;
    try {
        // The list is always written back, including a default list. If storing fails, the start
        // fails and the list is destroyed without being installed.
        tTVFileStream stream(fileName, kStreamCreate);
        if (stream.Status() == StreamOk)
            list->Store(stream);
        stored = stream.Status() == StreamOk;
    } catch (const std::exception&) {
    }
    if (!stored) {
        ShowErrorMessage(Text(398) + "\r" + Text(389));
        StartFailed = true;
    }
    if (!StartFailed)
        SetPathSettings(std::move(list));
}

void tKelvorApp::SetPathSettings(std::unique_ptr<tPathSettingsList> list) {
    // With a null list the code is 1 if settings were installed and 0 otherwise. Code 0 raises no
    // changing event, but the changed event still fires with 0.
    const int code = list ? list->ChangeCode(PathSettings.get()) : (PathSettings ? 1 : 0);
    bool accept = true;
    if (code != 0)
        DoPathSettingsChanging(list ? list->Current() : nullptr, code, accept);
    // A handler that sets accept to false keeps the old settings, and the new list is destroyed.
    if (!accept)
        return;
    PathSettings = std::move(list);
    DoPathSettingsChanged(code);
}

void tKelvorApp::DoPathSettingsChanging(const tPathSettingsList::tPathSetting* setting, int code,
                                        bool& accept) {
    if (OnPathSettingsChanging)
        OnPathSettingsChanging(*this, setting, code, accept);
}

void tKelvorApp::DoPathSettingsChanged(int code) {
    if (OnPathSettingsChanged)
        OnPathSettingsChanged(*this, code);
}

void tKelvorApp::KonvertINIFiles() {
    framework::KonvertINIFiles(settingsFolder_ + ProgramFile().filename().string(),
                               SettingsFileName());
}

void tKelvorApp::LeseKelvorExtListEx() {
    ReadExtensionList(settingsFolder_);
}

void tKelvorApp::SchreibeKelvorExtListEx() {
    WriteExtensionList(settingsFolder_);
}

void tKelvorApp::ApplyMainFormFont(tForm* form, const tFontRecord* referenceFont) const {
    framework::ApplyMainFormFont(form, referenceFont);
}

void tKelvorApp::UnhookLanguageEditors() const {
    DetachAllLanguageEditors();
}

bool tKelvorApp::LanguageEditingEnabled() const {
    // Editing needs the option bit and, in addition, either one of the two program numbers or
    // languageEditingGranted_.
    return (Options & kLanguageEditorOption) != 0 &&
           (ProgramNumber == 423 || ProgramNumber == 3478 || languageEditingGranted_);
}

int tKelvorApp::ColorDepth() const {
    return Application().ColorDepth();
}

std::string tKelvorApp::MediaPath() const {
    if (!PathSettings)
        return {};
    std::string path = PathSettings->PathOf(tPathSettingsList::kMediaEntry);
    // An empty path stays empty; no backslash is added to it.
    if (!path.empty())
        IncludeBackslash(path);
    return path;
}

bool tKelvorApp::IdleHandler() {
    // Without IdleProcs the handler returns true.
    return IdleProcs ? IdleProcs->RunIdle() : true;
}

} // namespace framework
