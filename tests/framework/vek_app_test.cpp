/*
 * Starts the small-tools application object tSimpleApp and the general tKelvorApp in a temporary
 * program folder. It checks what start-up reads and what shutdown writes back. A fake language
 * module, an A4 printer source, a recording platform object and scripted dialogs take the place of
 * their real counterparts. Each test can therefore tell which files were opened, which messages
 * were shown and which exceptions reached the application-wide handler. SetUp installs these
 * pieces and TearDown removes them, so no application, language or printer carries over from one
 * test to the next.
 */
#include "framework/date_time.h"
#include "framework/dev_exception.h"
#include "framework/exception.h"
#include "framework/file_io.h"
#include "framework/ini_file.h"
#include "framework/language_editor_registry.h"
#include "framework/language_file_hook.h"
#include "framework/language_text_hook.h"
#include "framework/platform_application.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/tvobject_file_stream.h"
#include "framework/vek_app.h"
#include "framework/vek_log.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/framework/support/process_guards.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace framework;
using testsupport::ScriptedDialogs;
using testsupport::TempDir;

namespace {

// The language-file module as far as the application object sees it: a file
// loads when it exists.
struct FakeLanguages {
    // True while a language file is open; texts are served only then.
    static inline bool loaded = false;
    // File names of every open attempt, in order.
    static inline std::vector<std::string> opened;

    static void Install() {
        loaded = false;
        opened.clear();
        // Text n reads as T followed by n, so a message such as T390 shows which text number was
        // used.
        InstallLanguageTextHook(
            {[] { return loaded; }, [](int n) { return loaded ? "T" + std::to_string(n) : ""; }});
        LanguageFileHook hook;
        hook.Open = [](const std::filesystem::path& file) {
            opened.push_back(file.filename().string());
            // A file counts as loaded exactly when it exists; otherwise Open throws with the full
            // path.
            loaded = std::filesystem::exists(file);
            if (!loaded)
                throw Exception("Fehler beim \xD6"
                                "ffnen der Sprachdatei \"" +
                                file.string() + "\".");
        };
        hook.Close = [] { loaded = false; };
        // Language 0 has code 049 and language 1 has code 044, and these match the language-file
        // extensions seen below.
        hook.Code = [](uint8_t l) { return l == 0 ? "049" : l == 1 ? "044" : ""; };
        hook.ByCode = [](const std::string& c) -> uint8_t {
            // Any other code maps to language 12.
            return c == "049" ? 0 : c == "044" ? 1 : 12;
        };
        hook.Name = [](uint8_t l) { return l == 0 ? "Deutsch" : l == 1 ? "Englisch" : "(keine)"; };
        InstallLanguageFileHook(hook);
    }
};

// A4 with a non-printable edge of 4 mm left and top and 5 mm right and bottom.
std::unique_ptr<PrinterGeometry> A4Printer() {
    return std::make_unique<PaperGeometry>(PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
}

std::unique_ptr<PrinterGeometry> NoPrinter() {
    // Models a system without a default printer: each request for printer geometry throws.
    throw Exception("Kein Standarddrucker eingerichtet.");
}

// Keeps what reached the application-wide exception handler.
class RecordingApplication : public HeadlessApplication {
public:
    // Records the text instead of showing it, so tests can tell an exception from a dialog
    // message.
    void HandleException(const std::exception& e) override { handled.push_back(e.what()); }
    std::vector<std::string> handled;
};

class AppTest : public ::testing::Test {
protected:
    TempDir dir;
    VirtualPump pump;
    // Declared after pump, so pump exists when scopedPump is built and is still alive when
    // scopedPump is destroyed.
    ScopedPump scopedPump{pump};
    RecordingApplication platform;
    ScriptedDialogs dialogs;

    void SetUp() override {
        SetProgramFile(dir / "kelvorinstall");
        FakeLanguages::Install();
        InstallApplication(&platform);
        InstallPrinterGeometrySource(A4Printer);
    }
    void TearDown() override {
        InstallPrinterGeometrySource(nullptr);
        // Resets the two-digit year window that start-up sets.
        SetTwoDigitYearWindow(0);
        InstallApplication(nullptr);
        InstallLanguageFileHook({});
        InstallLanguageTextHook({});
        SetProgramFile({});
    }

    void WithLanguageFile() const { dir.Write("KelvorInstall.049", "texts"); }
    void WithSettings(const std::string& text) const { dir.Write("KelvorInstall.INI", text); }
    std::string Setting(const std::string& section, const std::string& key) const {
        return IniFile(dir / "KelvorInstall.INI").ReadString(section, key, "<none>");
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.Messages())
            texts.push_back(message.Text);
        return texts;
    }
};

const std::string kPrinterMessage =
    "Fehler beim Erzeugen des Druckerobjektes. Keinen g\xFCltigen Drucker gefunden.";

} // namespace

TEST_F(AppTest, SimpleAppWithEmptySettingsUsesTheDefaults) {
    WithLanguageFile();
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.StartFailed);
        EXPECT_EQ(AppObject, &app);
        EXPECT_EQ(app.ProgramNumber, 4444);
        // ProgramFolder ends with a separator.
        EXPECT_EQ(app.ProgramFolder, dir.Path().string() + "/");
        EXPECT_EQ(app.SettingsFileName(), (dir / "KelvorInstall.INI").string());
        EXPECT_EQ(app.LanguageFileName(0), (dir / "KelvorInstall.049").string());
        EXPECT_EQ(platform.HelpFile, (dir / "KelvorInstall.HLP").string());
        EXPECT_EQ(app.CurrentLanguage, 0);
        EXPECT_FALSE(app.Debug);
        ASSERT_TRUE(app.Printer);
        // With no margins in the settings, the defaults are 200, 200, 100 and 200 for left, top,
        // right and bottom.
        EXPECT_EQ(app.Printer->GetLeftMargin(), 200);
        EXPECT_EQ(app.Printer->GetTopMargin(), 200);
        EXPECT_EQ(app.Printer->GetRightMargin(), 100);
        EXPECT_EQ(app.Printer->GetBottomMargin(), 200);
        EXPECT_TRUE(app.ClientImage);
        EXPECT_TRUE(platform.IdleHandler);
        EXPECT_EQ(app.MediaPath(), "");
        EXPECT_TRUE(dialogs.Messages().empty());
        // Start-up writes nothing; the settings file appears only at shutdown.
        EXPECT_FALSE(std::filesystem::exists(dir / "KelvorInstall.INI"));
    }
    // Destroying the app clears AppObject and removes the idle handler.
    EXPECT_EQ(AppObject, nullptr);
    EXPECT_FALSE(platform.IdleHandler);
    EXPECT_EQ(Setting("Druckereinstellungen", "LinkerRand"), "200");
    EXPECT_EQ(Setting("Druckereinstellungen", "ObererRand"), "200");
    EXPECT_EQ(Setting("Druckereinstellungen", "RechterRand"), "100");
    EXPECT_EQ(Setting("Druckereinstellungen", "UntererRand"), "200");
    // The simple app writes back only its margins section.
    EXPECT_EQ(IniFile(dir / "KelvorInstall.INI").ReadSections(),
              std::vector<std::string>{"Druckereinstellungen"});
    // Shutdown closes the language file, and the simple app creates no KELVOR.EXT, unlike the
    // general app.
    EXPECT_FALSE(FakeLanguages::loaded);
    EXPECT_FALSE(std::filesystem::exists(dir / "KELVOR.EXT"));
}

TEST_F(AppTest, SimpleAppReadsDebugAndKeepsTheRestOfTheFile) {
    WithLanguageFile();
    WithSettings("[Sonstige_Einstellungen]\r\nDebug=1\r\nAnwender=Meier\r\n");
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_TRUE(app.Debug);
        EXPECT_TRUE(DebugEnabled());
        // The simple app does not take Anwender, yet shutdown keeps that line in the file.
        EXPECT_EQ(app.Anwender, "");
    }
    // Debug mode ends with the app.
    EXPECT_FALSE(DebugEnabled());
    EXPECT_EQ(Setting("Sonstige_Einstellungen", "Anwender"), "Meier");
}

TEST_F(AppTest, MarginsAreCheckedAgainstThePrinterAndWrittenBack) {
    struct Case {
        std::string key;
        std::string value;
        std::string written;
    };
    // Each case gives a key, its value and what shutdown writes back: a left margin of 20 rises to
    // 40, a right margin of 5000 comes back as 50, and a non-number gives the default 200.
    for (const Case& c : {Case{"LinkerRand", "200", "200"}, Case{"LinkerRand", "20", "40"},
                          Case{"RechterRand", "5000", "50"}, Case{"UntererRand", "x", "200"}}) {
        // Each pass rewrites the settings file, so one case cannot leak into the next.
        WithLanguageFile();
        WithSettings("[Druckereinstellungen]\r\n" + c.key + "=" + c.value + "\r\n");
        {
            tSimpleApp app("KelvorInstall", "1.0");
            if (c.key == "LinkerRand" && c.value == "200") {
                // The expected 160 is the 200 margin less 40, the smallest left margin the cases
                // accept.
                EXPECT_EQ(app.Printer->LeftOffset, 160);
            }
        }
        EXPECT_EQ(Setting("Druckereinstellungen", c.key), c.written) << c.key << "=" << c.value;
    }
}

TEST_F(AppTest, WithoutPrinterTheStartGoesOnAndNoMarginsAreWritten) {
    InstallPrinterGeometrySource(NoPrinter);
    WithLanguageFile();
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.StartFailed);
        EXPECT_FALSE(app.Printer);
        // The printer failure shows one error, and the start goes on without Printer.
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{kPrinterMessage});
        EXPECT_EQ(dialogs.LastMessage().Kind, MessageKind::Error);
    }
    // Without a printer nothing is written, not even the margins.
    EXPECT_FALSE(std::filesystem::exists(dir / "KelvorInstall.INI"));
    // Shutdown adds no message of its own.
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(AppTest, WithoutLanguageFileTheStartFails) {
    WithSettings("[Druckereinstellungen]\r\nLinkerRand=300\r\n");
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_TRUE(app.StartFailed);
        EXPECT_EQ(app.CurrentLanguage, 12);
        EXPECT_TRUE(dialogs.Messages().empty());
        // The missing file reaches the application-wide handler instead of a dialog, and only the
        // .049 file was tried.
        ASSERT_EQ(platform.handled.size(), 1u);
        EXPECT_NE(platform.handled[0].find("KelvorInstall.049"), std::string::npos);
        EXPECT_EQ(FakeLanguages::opened, std::vector<std::string>{"KelvorInstall.049"});
    }
    // A failed start writes nothing at shutdown, so the 300 stays.
    EXPECT_EQ(Setting("Druckereinstellungen", "LinkerRand"), "300"); // nothing written
}

TEST_F(AppTest, SetLanguageWithTheCurrentLanguageDoesNothing) {
    WithLanguageFile();
    tSimpleApp app("KelvorInstall", "1.0");
    int changes = 0;
    app.OnLanguageChanged = [&](tKelvorApp&) { ++changes; };
    FakeLanguages::opened.clear();
    // Asking for the current language neither reopens a file nor fires OnLanguageChanged.
    app.SetLanguage(0);
    EXPECT_TRUE(FakeLanguages::opened.empty());
    EXPECT_EQ(changes, 0);
}

TEST_F(AppTest, FailedLanguageChangeReopensTheCurrentFile) {
    WithLanguageFile();
    tSimpleApp app("KelvorInstall", "1.0");
    int changes = 0;
    app.OnLanguageChanged = [&](tKelvorApp&) { ++changes; };
    FakeLanguages::opened.clear();
    app.SetLanguage(1);
    // The new file is tried first; when it fails, the current one is opened again so that texts
    // stay available.
    EXPECT_EQ(FakeLanguages::opened,
              (std::vector<std::string>{"KelvorInstall.044", "KelvorInstall.049"}));
    EXPECT_EQ(app.CurrentLanguage, 0);
    EXPECT_TRUE(FakeLanguages::loaded);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(dialogs.Messages().empty());
    // The failure reaches the handler once and names the file that failed.
    ASSERT_EQ(platform.handled.size(), 1u);
    EXPECT_NE(platform.handled[0].find("KelvorInstall.044"), std::string::npos);

    dir.Write("KelvorInstall.044", "texts");
    // With the file in place, the same call succeeds and fires the event once.
    app.SetLanguage(1);
    EXPECT_EQ(app.CurrentLanguage, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(AppTest, UnwritableSettingsAreReportedWithTheFileName) {
    WithLanguageFile();
    {
        tSimpleApp app("KelvorInstall", "1.0");
        // A folder in place of the settings file makes the shutdown write fail.
        std::filesystem::create_directory(dir / "KelvorInstall.INI");
    }
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Fehler beim Schreiben der Datei " +
                                       (dir / "KelvorInstall.INI").string() +
                                       ". Einstellungen konnten nicht gesichert werden."});
}

// A settings file that is there but not read fails the start with its name,
// and the shutdown leaves it alone.
TEST_F(AppTest, RefusedSettingsFileFailsTheStartAndIsNeverWritten) {
    testsupport::HangGuard guard;
    WithLanguageFile();
    const auto settings = dir / "KelvorInstall.INI";
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    {
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_TRUE(app.StartFailed);
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Die Datei \"" + settings.string() +
                                                       "\" wird nicht gelesen (" +
                                                       Win1252("keine reguläre Datei") + ")."});
    // Shutdown after the failed start left the pipe as it was.
    EXPECT_EQ(std::filesystem::status(settings).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove(settings);

    // A link to a device is refused the same way and stays a link.
    std::filesystem::create_symlink("/dev/zero", settings);
    {
        ScriptedDialogs fresh;
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_TRUE(app.StartFailed);
        ASSERT_EQ(fresh.Messages().size(), 1u);
        EXPECT_NE(fresh.LastMessage().Text.find("keine regul\xE4re Datei"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(settings));
    std::filesystem::remove(settings);

    // One byte over the limit, sparse: refused by its size before it is read.
    {
        const std::filesystem::path& big = settings;
        dir.Write("KelvorInstall.INI", "[Druckereinstellungen]\r\nLinkerRand=300\r\n");
        // The text written first stays at the start of the file; resize_file fills the rest with
        // zeros.
        std::filesystem::resize_file(big, kMaxSettingsFileSize + 1);
        ScriptedDialogs fresh;
        {
            tSimpleApp app("KelvorInstall", "1.0");
            EXPECT_TRUE(app.StartFailed);
        }
        ASSERT_EQ(fresh.Messages().size(), 1u);
        EXPECT_EQ(fresh.LastMessage().Text, "Die Datei \"" + settings.string() +
                                                "\" wird nicht gelesen (" +
                                                Win1252("größer als 1 MiB") + ").");
        // The refused file keeps its size, so shutdown did not rewrite it.
        EXPECT_EQ(std::filesystem::file_size(big),
                  static_cast<std::uintmax_t>(kMaxSettingsFileSize + 1));
        // At exactly the limit the file is read, and its LinkerRand of 300 is taken.
        std::filesystem::resize_file(big, kMaxSettingsFileSize);
    }
    {
        ScriptedDialogs fresh;
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.StartFailed) << fresh.LastMessage().Text;
        EXPECT_EQ(app.Printer->GetLeftMargin(), 300);
    }
}

// A settings file the user may not read fails the start with the system's
// reason and stays as it was; root may read it, starts and writes it back.
TEST_F(AppTest, SettingsFileTheUserMayNotReadFailsTheStart) {
    WithLanguageFile();
    const std::string content = "[Druckereinstellungen]\r\nLinkerRand=300\r\n";
    WithSettings(content);
    const auto settings = dir / "KelvorInstall.INI";
    // No permissions at all; root reads the file anyway.
    std::filesystem::permissions(settings, std::filesystem::perms::none);
    {
        tSimpleApp app("KelvorInstall", "1.0");
        if (::geteuid() == 0) {
            EXPECT_FALSE(app.StartFailed);
            EXPECT_EQ(app.Printer->GetLeftMargin(), 300);
        } else {
            EXPECT_TRUE(app.StartFailed);
            // The reason in parentheses is the system's text for the failed open.
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Die Datei \"" + settings.string() +
                                                               "\" wird nicht gelesen "
                                                               "(Permission denied)."});
        }
    }
    // Restores read access so that the check below can read the file.
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read);
    // For other users no ObererRand was written at shutdown; for root the default 200 was written
    // back.
    EXPECT_EQ(Setting("Druckereinstellungen", "ObererRand"), ::geteuid() == 0 ? "200" : "<none>");
}

// Start-up places two-digit years from 49 years before to 50 after this year.
TEST_F(AppTest, StartSetsTheTwoDigitYearWindow) {
    WithLanguageFile();
    const int year = LocalNow().Year;
    const auto twoDigits = [](int y) {
        const int n = y % 100;
        return std::string(n < 10 ? "0" : "") + std::to_string(n);
    };
    // Before any start, two-digit years are not placed in the window: the year stays the two
    // digits.
    EXPECT_EQ(ParseDate("1.1." + twoDigits(year + 50))->Year, (year + 50) % 100);
    tSimpleApp app("KelvorInstall", "1.0");
    EXPECT_EQ(ParseDate("1.1." + twoDigits(year - 49))->Year, year - 49);
    EXPECT_EQ(ParseDate("1.1." + twoDigits(year + 50))->Year, year + 50);
    EXPECT_EQ(ParseDate("1.1." + twoDigits(year))->Year, year);
    // A single digit falls in the window too: 5 becomes 2005 when 2005 lies between year-49 and
    // year+50, and 2105 otherwise.
    EXPECT_EQ(ParseDate("1.1.5")->Year, year - 49 <= 2005 && 2005 <= year + 50 ? 2005 : 2105);
    // Four digits are taken as written, even with leading zeros.
    EXPECT_EQ(ParseDate("1.1.0025")->Year, 25);
}

namespace {
class FailingLogoApp : public tSimpleApp {
public:
    // DeferStartup keeps the base constructor from starting, so Startup runs here once this object
    // is complete and its NewClientImage override is the one called; a virtual call made inside
    // the base constructor would reach the base version.
    FailingLogoApp() : tSimpleApp(DeferStartup{}, "KelvorInstall", "1.0") {
        Startup();
        StartLanguage();
    }

protected:
    // Models a customer logo that cannot be created.
    std::unique_ptr<tClientImage> NewClientImage() override { throw Exception("Kein Speicher."); }
};
} // namespace

TEST_F(AppTest, FailedCustomerLogoFailsTheStartAndSkipsTheRest) {
    WithLanguageFile();
    FailingLogoApp app;
    EXPECT_TRUE(app.StartFailed);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Fehler beim Anlegen des Kundenlogos.\rKein Speicher."});
    // After the logo fails, neither the idle handler nor the idle procedure list is set up.
    EXPECT_FALSE(platform.IdleHandler);
    EXPECT_FALSE(app.IdleProcs);
}

TEST_F(AppTest, StartUpIsLogged) {
    WithLanguageFile();
    // This switch file turns logging on for the start.
    dir.Write("KELVOR.ini", "[Einstellungen]\r\nProtokoll=1\r\n");
    StartLog(dir / "kelvorinstall");
    { tSimpleApp app("KelvorInstall", "1.0"); }
    EndLog();
    // Logging stays on until a start finds no switch; later tests must not write here.
    TempDir withoutSwitch;
    StartLog(withoutSwitch / "kelvorinstall");
    const std::string log = testsupport::ReadFile(dir / "kelvorinstall.log");
    size_t at = 0;
    // Each entry is searched for after the previous one, so both order and nesting are checked:
    // the printer and logo steps lie inside the Create pair.
    for (const char* line :
         {"\xB7 tKelvorApp.Create ...", "\xB7 tKelvorApp.CreateDrucker ...",
          "\xB7 ... tKelvorApp.CreateDrucker", "\xB7 tKelvorApp.CreateClientImage ...",
          "\xB7 ... tKelvorApp.CreateClientImage", "\xB7 ... tKelvorApp.Create"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
}

TEST_F(AppTest, IdleProceduresRunByTheirRules) {
    WithLanguageFile();
    tSimpleApp app("KelvorInstall", "1.0");
    struct Form : tForm {
        bool active = false;
        bool Active() const override { return active; }
    } form;
    std::vector<intptr_t> ran;
    const auto record = [&](intptr_t value, tForm*) { ran.push_back(value); };
    // Each entry holds a form, a procedure, a value passed to that procedure and a flag.
    app.IdleProcs->Add({nullptr, record, 1, true});
    app.IdleProcs->Add({&form, record, 2, true});
    app.IdleProcs->Add({&form, record, 3, false});
    EXPECT_TRUE(platform.IdleHandler());
    form.active = true;
    EXPECT_TRUE(platform.IdleHandler());
    // With the form inactive only 1 and 3 ran; once it is active, all three run. The entry without
    // a form and the unflagged entry run on every pass, while the flagged entry on a form waits
    // for that form to be active.
    EXPECT_EQ(ran, (std::vector<intptr_t>{1, 3, 1, 2, 3}));
}

// The general application object.

TEST_F(AppTest, GeneralAppReadsAndWritesItsSettings) {
    WithLanguageFile();
    tKelvorUserList users;
    // The general app needs a user list file; this one holds an administrator and Meier.
    users.Users = {{"Admin", true, ""}, {"Meier", false, "Meier"}};
    {
        tTVFileStream stream((dir / "KelvorInstall.USE").string(), kStreamCreate);
        users.Store(stream);
    }
    WithSettings("[Sonstige_Einstellungen]\r\nLandeskennung=999\r\nAnwender=meier\r\n"
                 "Druckkopf=5\r\nLG_wirkt_auf_tw=1\r\n"
                 "[Zahlenformat]\r\nglobale_anzahl_nk=4\r\nBreite=7\r\n"
                 "[Fonts]\r\nListe_Name=Arial\r\nListe_Height=-16\r\nListe_Bold=1\r\n"
                 "Kopf_Name=Tahoma\r\n"
                 "[Sonstige_Einstellungen_MEIER]\r\nKopftext1=Firma\r\nVorschauzoom=80\r\n");
    {
        // Program number 423 with options 32 turns language editing on, as the language-editor
        // test below also expects.
        tKelvorApp app("KelvorInstall", "2.0", 423, 32, 0, {});
        EXPECT_FALSE(app.StartFailed);
        EXPECT_TRUE(app.LanguageEditingEnabled());
        EXPECT_EQ(app.CurrentLanguage, 0);
        // Country code 999 names no known language, so the start falls back to German, says so
        // once, and writes 049 back.
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"Die Landeskennung konnte nicht \xFC"
                                           "bernommen werden. "
                                           "Die Sprache wird auf \"Deutsch\" umgestellt."});
        // The user is matched without regard to case and taken with the list's spelling.
        EXPECT_EQ(app.Anwender, "Meier");
        // A Druckkopf of 5 is not kept: it is read, and written back, as 0.
        EXPECT_EQ(app.Druckkopf, 0);
        EXPECT_TRUE(app.LG_wirkt_auf_tw);
        // Kopftext1 and Vorschauzoom come from the per-user section, whose name uses the user in
        // upper case.
        EXPECT_EQ(app.Kopftext1, "Firma");
        EXPECT_EQ(app.Vorschauzoom, 80);
        // Three formats: the two global ones, one of them updated to 4, plus Breite.
        EXPECT_EQ(app.NumberFormats->Count, 3);
        EXPECT_EQ(app.NumberFormats->Item(1).Value, 4);
        ASSERT_EQ(app.Fonts->Count, 2);
        // With no search-path file yet, MediaPath is the program folder.
        EXPECT_EQ(app.MediaPath(), dir.Path().string() + "/");
        app.Kopftext2 = "Zeile 2";
    }
    // Shutdown writes the corrected country code and Druckkopf, all number formats, every font key
    // including style keys left at 0, and the changed Kopftext2 into the user's section.
    EXPECT_EQ(Setting("Sonstige_Einstellungen", "Landeskennung"), "049");
    EXPECT_EQ(Setting("Sonstige_Einstellungen", "Druckkopf"), "0");
    EXPECT_EQ(Setting("Zahlenformat", "Globale_Anzahl_Stellen"), "12");
    EXPECT_EQ(Setting("Zahlenformat", "Breite"), "7");
    EXPECT_EQ(Setting("Fonts", "Liste_Name"), "Arial");
    EXPECT_EQ(Setting("Fonts", "Liste_Height"), "-16");
    EXPECT_EQ(Setting("Fonts", "Liste_Bold"), "1");
    EXPECT_EQ(Setting("Fonts", "Kopf_Italic"), "0");
    EXPECT_EQ(Setting("Sonstige_Einstellungen_MEIER", "Kopftext2"), "Zeile 2");
    EXPECT_EQ(Setting("Sonstige_Einstellungen_MEIER", "Kundentextanzeige"), "1");
    // Shutdown also creates the search-path file and KELVOR.EXT.
    EXPECT_TRUE(std::filesystem::exists(dir / "KelvorInstall.MPE"));
    EXPECT_TRUE(std::filesystem::exists(dir / "KELVOR.EXT"));
}

TEST_F(AppTest, GeneralAppWithoutUserListFails) {
    WithLanguageFile();
    tKelvorApp app("KelvorInstall", "2.0", 100, 0, 0, {});
    EXPECT_TRUE(app.StartFailed);
    // Both texts come from the language file, joined by a carriage return.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"T390\rT389"});
    // The failed start stops before any search-path settings are created.
    EXPECT_FALSE(app.PathSettings);
}

TEST_F(AppTest, GeneralAppDoesNotWriteUserSettingsAfterAFailedWrite) {
    WithLanguageFile();
    tKelvorUserList users;
    users.Users = {{"Meier", false, ""}};
    {
        tTVFileStream stream((dir / "KelvorInstall.USE").string(), kStreamCreate);
        users.Store(stream);
    }
    {
        tKelvorApp app("KelvorInstall", "2.0", 100, 0, 0, {});
        ASSERT_FALSE(app.StartFailed) << testing::PrintToString(MessageTexts());
        std::filesystem::create_directory(dir / "KelvorInstall.INI");
    }
    // Only the failed settings write is reported; no second message follows for the user settings.
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(AppTest, BadNumberFormatFailsTheStartWithItsMessage) {
    WithLanguageFile();
    WithSettings("[Zahlenformat]\r\nBreite=sieben\r\n");
    dir.Write("KelvorInstall.USE", "");
    tKelvorApp app("KelvorInstall", "2.0", 100, 0, 0, {});
    EXPECT_TRUE(app.StartFailed);
    // A format that is not an integer fails the start, with the conversion's message as the only
    // message.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"'sieben' ist kein g\xFCltiger Integerwert"});
}

TEST_F(AppTest, PathSettingsChangeAsksFirst) {
    WithLanguageFile();
    tSimpleApp app("KelvorInstall", "1.0");
    std::vector<std::string> events;
    app.OnPathSettingsChanging = [&](tKelvorApp&, const tPathSettingsList::tPathSetting* setting,
                                     int code, bool& accept) {
        events.push_back("changing " + setting->Name + " " + std::to_string(code));
        // The first question is refused and later ones are accepted.
        accept = events.size() > 1;
    };
    app.OnPathSettingsChanged = [&](tKelvorApp&, int code) {
        events.push_back("changed " + std::to_string(code));
    };
    const auto list = [] {
        return std::make_unique<tPathSettingsList>(tPathSettingsList::Default("/media/", "x", 1));
    };
    app.SetPathSettings(list());
    // The refused change leaves PathSettings unset.
    EXPECT_FALSE(app.PathSettings);
    app.SetPathSettings(list());
    EXPECT_EQ(app.MediaPath(), "/media/");
    app.SetPathSettings(list()); // same entries: code 0, no question
    // The equal third list is applied without asking and reports code 0.
    EXPECT_EQ(events, (std::vector<std::string>{"changing Grundeinstellungen 1",
                                                "changing Grundeinstellungen 1", "changed 1",
                                                "changed 0"}));
}

TEST_F(AppTest, DamagedUserListIsReportedAndFailsTheStart) {
    WithLanguageFile();
    dir.Write("KelvorInstall.USE", "USE");
    tKelvorApp app("KelvorInstall", "2.0", 100, 0, 0, {});
    EXPECT_TRUE(app.StartFailed);
    // The stream's error code -3 appears between the two language texts.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"T391 (-3)T385"});
    // No user list is kept after the damage.
    EXPECT_FALSE(app.UserList);
}

TEST_F(AppTest, DamagedSearchPathsFallBackToTheDefaults) {
    WithLanguageFile();
    tKelvorUserList users;
    users.Users = {{"Admin", true, ""}};
    {
        tTVFileStream stream((dir / "KelvorInstall.USE").string(), kStreamCreate);
        users.Store(stream);
    }
    dir.Write("KelvorInstall.MPE", "MPE1");
    tKelvorApp app("KelvorInstall", "2.0", 100, 0, 0, {});
    EXPECT_FALSE(app.StartFailed);
    // A damaged search-path file is reported with its stream error, and the start goes on.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Fehler Nr. -3 beim Lesen der Suchpfadeinstellungen."});
    EXPECT_EQ(app.MediaPath(), dir.Path().string() + "/");
}

namespace {
struct Editor : tLanguageEditorLink {
    // Joins the language-editor registry for its lifetime; DetachFromForm counts how often the app
    // detached it.
    Editor() { JoinLanguageEditors(*this); }
    ~Editor() override { LeaveLanguageEditors(*this); }
    void DetachFromForm() override { ++detached; }
    int detached = 0;
};

// Writes a one-user list so that the general app can start.
void WriteUsers(const std::filesystem::path& file) {
    tKelvorUserList users;
    users.Users = {{"Admin", true, ""}};
    tTVFileStream stream(file.string(), kStreamCreate);
    users.Store(stream);
}
} // namespace

TEST_F(AppTest, LanguageEditorsStayOnlyForTheLanguageEditingPrograms) {
    struct Case {
        int16_t programNumber;
        uint16_t options;
        bool enabled;
    };
    WithLanguageFile();
    WriteUsers(dir / "KelvorInstall.USE");
    // Only 423 with option 32 and 3478 with all options set enable editing; 423 with 31 and 4444
    // with 32 do not.
    for (const Case& c : {Case{423, 32, true}, Case{3478, 0xFFFF, true}, Case{423, 31, false},
                          Case{4444, 32, false}}) {
        Editor editor;
        tKelvorApp app("KelvorInstall", "2.0", c.programNumber, c.options, 0, {});
        EXPECT_EQ(app.LanguageEditingEnabled(), c.enabled) << c.programNumber;
        // A program without language editing detaches the editor once; one with it leaves the
        // editor attached.
        EXPECT_EQ(editor.detached, c.enabled ? 0 : 1) << c.programNumber;
    }
}

// A program may start the small tools' object in another language and with
// the language editor permitted; without that it stays German and forbids it.
TEST_F(AppTest, SimpleAppTakesTheLanguageAndTheLanguageEditingGrantWhenGiven) {
    WithLanguageFile();
    dir.Write("KelvorInstall.044", "texts");
    {
        Editor editor;
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_FALSE(app.LanguageEditingEnabled());
        // Without start options the simple app is German with Options 0, and its editor is
        // detached.
        EXPECT_EQ(app.Options, 0);
        EXPECT_EQ(app.CurrentLanguage, 0);
        EXPECT_EQ(editor.detached, 1);
    }
    // Only the German file was opened.
    EXPECT_EQ(FakeLanguages::opened, std::vector<std::string>{"KelvorInstall.049"});
    FakeLanguages::opened.clear();
    {
        Editor editor;
        tSimpleApp app("KelvorInstall", "1.0", {.Language = 1, .LanguageEditing = true});
        EXPECT_FALSE(app.StartFailed);
        EXPECT_TRUE(app.LanguageEditingEnabled());
        EXPECT_EQ(app.ProgramNumber, 4444);
        // Granting language editing sets Options to kLanguageEditorOption, while the program
        // number stays 4444.
        EXPECT_EQ(app.Options, kLanguageEditorOption);
        EXPECT_EQ(app.CurrentLanguage, 1);
        EXPECT_EQ(editor.detached, 0);
    }
    EXPECT_EQ(FakeLanguages::opened, std::vector<std::string>{"KelvorInstall.044"});
    // The chosen language is not written back as a country code.
    EXPECT_EQ(Setting("Sonstige_Einstellungen", "Landeskennung"), "<none>");
    EXPECT_TRUE(dialogs.Messages().empty());
}

// A chosen language without its file fails the start as German does, naming the file.
TEST_F(AppTest, SimpleAppInALanguageWithoutItsFileFailsTheStart) {
    WithLanguageFile();
    tSimpleApp app("KelvorInstall", "1.0", {.Language = 1});
    EXPECT_TRUE(app.StartFailed);
    // The failed start leaves kNoLanguage, and the handler's message names the full path of the
    // missing .044 file.
    EXPECT_EQ(app.CurrentLanguage, kNoLanguage);
    ASSERT_EQ(platform.handled.size(), 1u);
    EXPECT_NE(platform.handled[0].find((dir / "KelvorInstall.044").string()), std::string::npos);
}
