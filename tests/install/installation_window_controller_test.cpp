/*
 * Tests the installation window controller through a fake view that records every call the
 * controller makes and, like the real tree, feeds each folder selection back as
 * TreeViewFolderSelected. The fixture builds a program folder with sample install folders,
 * simulated devices on fixed ports, scripted message dialogs and a virtual pump. Open wires
 * controller and window both ways and then calls SetOptions, SetStartFolder, SetRootFolder and
 * FormShow in that order. Install points the port status at a simulated device and clicks
 * Installieren, with a connect callback that opens and probes the port. Results are read from the
 * dialogs' messages, the controller's fields and port, and the devices' records.
 */
#include "install/installation_window_controller.h"

#include "devicelink/connection_probe.h"
#include "devicelink/copy_progress.h"
#include "framework/platform_application.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/install/support/program_folder.h"
#include "tests/install/support/simulated_devices.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace install;
namespace fs = std::filesystem;
using framework::Win1252;

namespace {

// Converts a Win1252 string from the controller or window to UTF-8, so expectations containing
// umlauts can be written as the UTF-8 literals of this file.
std::string Utf8(const std::string& win1252) {
    return framework::Utf8(win1252);
}

// The window as a record of what the controller told it; its tree reports
// every selection back as the folder-selected event.
class FakeWindow : public tInstallationWindowView {
public:
    framework::tForm* Form() override { return &form; }
    void SetCaption(const std::string& text) override {
        if (!text.empty())
            caption = text;
    }
    // Counts every call so a test can see the texts pushed again. An empty Caption leaves the
    // current caption, so a window without texts keeps the layout title set on the caption field.
    void SetTexts(const tInstallationWindowTexts& t) override {
        texts = t;
        ++textsSet;
        if (!t.Caption.empty())
            caption = t.Caption;
    }
    void ShowInstallInfo(const InstallInfoTexts& t) override { info = t; }
    void SetChkAltVisible(bool visible) override { chkAltVisible = visible; }
    void SetChkAltChecked(bool checked) override { chkAltChecked = checked; }
    void SetBtnInstallEnabled(bool enabled) override { btnInstallEnabled = enabled; }
    void Close() override { ++closed; }
    // Throwing here lets a test drive the controller's handling of a failure while it reads the
    // selected folder.
    std::string SelectedFolder() const override {
        if (selectionFails)
            throw std::runtime_error("the tree lost its items");
        return selected;
    }
    void SetTreeRootFolder(const std::string& folder) override { treeRoot = folder; }
    // Records each start-in folder and then selects it, so a start-in request from the controller
    // re-enters the controller through TreeViewFolderSelected, as a real tree selection would.
    void SetTreeStartInFolder(const std::string& folder) override {
        startIn.push_back(folder);
        Select(folder);
    }
    // Adds one per lock and subtracts one per unlock; a result of 0 after a view switch means
    // every lock was paired with an unlock.
    void LockTreeUpdates(bool locked) override { locks += locked ? 1 : -1; }
    void FocusTree() override { treeFocused = true; }
    // The request is recorded before the callback runs, so a nested click inside the callback
    // would show up as a second request. With no callback set, the dialog reports no connection.
    bool ShowConnectionDialog(devicelink::tTavlixComport& port, devicelink::tComPortStatus& status,
                              const tConnectionRequest& request) override {
        requests.push_back(request);
        return connect ? connect(port, status, request) : false;
    }
    // Counted so a test can prove that only one run reached the copy stage.
    std::unique_ptr<devicelink::tCopyWindow> CreateCopyWindow() override {
        ++copyWindows;
        return std::make_unique<devicelink::tCopyProgress>();
    }

    // The technician selects a folder in the tree.
    void Select(const std::string& folder) {
        // The selection is stored before the callback because the controller reads it back through
        // SelectedFolder during TreeViewFolderSelected.
        selected = folder;
        if (controller)
            controller->TreeViewFolderSelected();
    }

    // Set by the fixture after construction and cleared before the controller is replaced. While
    // it is null, Select only records the folder.
    tDlgPblockInstallationController* controller = nullptr;
    framework::tForm form;
    std::string caption = "Programme installieren"; // the layout's
    tInstallationWindowTexts texts;
    int textsSet = 0;
    InstallInfoTexts info;
    // These start values are the opposite of what the constructor sets (box ticked and hidden), so
    // a test can see that the constructor's calls reached the view.
    bool chkAltVisible = true;
    bool chkAltChecked = false;
    bool btnInstallEnabled = false;
    int closed = 0;
    std::string selected;
    // When true, SelectedFolder throws instead of returning the selection.
    bool selectionFails = false;
    std::string treeRoot;
    std::vector<std::string> startIn;
    int locks = 0;
    bool treeFocused = false;
    std::vector<tConnectionRequest> requests;
    // Stands in for the technician's work in the connection dialog; its result is what
    // ShowConnectionDialog returns.
    std::function<bool(devicelink::tTavlixComport&, devicelink::tComPortStatus&,
                       const tConnectionRequest&)>
        connect;
    int copyWindows = 0;
};

// What the connection dialog does once the technician picked the port: open
// it, probe until the device is identified, keep it open on success.
bool ConnectAsTheDialogDoes(devicelink::tTavlixComport& port, devicelink::tComPortStatus& status,
                            const tConnectionRequest& request) {
    // The port number comes from the status that Install sets, which picks the simulated device
    // that answers. The baud rate comes from the controller's request.
    port.SetComNumber(static_cast<uint16_t>(status.PortNumber));
    port.SetBaud(request.Baud);
    port.SetOpen(true);
    devicelink::tConnectionProbe probe(port);
    probe.NewProtocol = request.NewProtocol;
    // The accepted device families follow the request's old and new target generations.
    probe.AcceptedFamilies = AcceptedFamiliesFor(1, request.TargetOld, request.TargetNew);
    // Up to three probes, stopping at the first success. Each failed probe is followed by nine
    // ticks of the virtual pump, so three failures mean three pauses and then the loop ends.
    for (int attempt = 0; attempt < 3 && !probe.Probe(); ++attempt)
        framework::Pump().PauseTicks(9);
    // A port that never got a link is closed again, so the controller gets back a closed port
    // together with false.
    if (!probe.LinkEstablished)
        port.SetOpen(false);
    return probe.LinkEstablished;
}

// The device holds every file of the folder, byte for byte.
void ExpectReceivedWhole(const devicelink::DeviceRecord& record, const std::string& folder) {
    // Only regular files of the folder are counted, so subfolders do not count. The device must
    // then hold exactly that many files, and each one must match the local file and be confirmed.
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(record.Files.size(), files);
    for (const devicelink::ReceivedFile& file : record.Files) {
        const std::string local = testsupport::ReadFile(folder + "/" + file.Name);
        EXPECT_EQ(std::string(file.Data.begin(), file.Data.end()), local) << file.Name;
        EXPECT_TRUE(file.Confirmed) << file.Name;
    }
}

class InstallationWindowTest : public testing::Test {
protected:
    // The samples are added before Open so that the root and start folder exist when FormShow
    // moves the tree.
    void SetUp() override {
        samples = program.AddSamples();
        Open();
    }
    void TearDown() override {
        // Every protocol violation noticed by a simulated device becomes a test failure, including
        // in tests that never check the devices.
        for (const std::string& violation : devices.Violations())
            ADD_FAILURE() << violation;
    }

    // The start-up's steps 3 to 6 with the program's values.
    void Open(uint8_t options = 20, const std::string& root = "") {
        // Unlinking the window before the reset keeps selections made during destruction or
        // construction from reaching a controller that is gone or not yet stored.
        window.controller = nullptr;
        controller.reset();
        controller = std::make_unique<tDlgPblockInstallationController>(window, status);
        window.controller = controller.get();
        // By default the samples folder, with a trailing slash, is both start and root folder, so
        // start-up selects the root itself.
        const std::string folder = root.empty() ? samples.string() + "/" : root;
        // The options go in before the folders, and FormShow comes last because it is the call
        // that sets the tree's root and start folder.
        controller->SetOptions(options);
        controller->SetStartFolder(folder);
        controller->SetRootFolder(folder);
        controller->FormShow();
    }

    // Returned without a trailing slash; the controller stores InstallFolder with one, hence the +
    // "/" in the expectations.
    std::string Sample(const std::string& family) const {
        return installtest::SampleFolder(samples, family).string();
    }

    // "Installieren" against the simulated device of the port.
    void Install(int comPort) {
        status.PortNumber = comPort;
        window.connect = ConnectAsTheDialogDoes;
        controller->Button1Click();
    }

    framework::VirtualPump pump;
    // Members are destroyed in reverse order, so the pump outlives every object declared after it.
    framework::ScopedPump installedPump{pump};
    testsupport::ScriptedDialogs dialogs;
    installtest::ProgramFolder program;
    installtest::SimulatedDevices devices;
    // The enumerator gets empty sources; tests choose the port by setting PortNumber directly.
    devicelink::tComPortStatus status{
        std::make_unique<devicelink::tComPortEnumerator>(devicelink::EnumeratorSources{})};
    fs::path samples;
    // Declared before the controller so the controller, which holds this view, is destroyed first.
    FakeWindow window;
    std::unique_ptr<tDlgPblockInstallationController> controller;
};

TEST_F(InstallationWindowTest, CaptionIsTheWindowsTitleUntilTheCheckBoxIsClicked) {
    EXPECT_EQ(Utf8(window.caption), "Programme installieren");
    EXPECT_TRUE(window.chkAltVisible);
    EXPECT_FALSE(window.chkAltChecked);
    // Ticking selects the new protocol at 57600 baud, and unticking selects the old one at 19200.
    // The caption suffix changes from the layout title each time.
    controller->ChkAltClick(true);
    EXPECT_EQ(Utf8(window.caption), "Programme installieren (neues Protokoll)");
    EXPECT_FALSE(controller->OldProtocol);
    EXPECT_EQ(controller->BaudRate, 57600);
    controller->ChkAltClick(false);
    EXPECT_EQ(Utf8(window.caption), "Programme installieren (altes Protokoll)");
    EXPECT_TRUE(controller->OldProtocol);
    EXPECT_EQ(controller->BaudRate, 19200);
}

TEST_F(InstallationWindowTest, ConstructionTicksAndHidesTheCheckBoxUntilTheOptionsCome) {
    FakeWindow fresh;
    tDlgPblockInstallationController created(fresh, status);
    EXPECT_TRUE(fresh.chkAltChecked);
    EXPECT_FALSE(fresh.chkAltVisible);
    EXPECT_EQ(Utf8(fresh.caption), "Programme installieren (neues Protokoll)");
    // Ticked, yet the old protocol at 57600 until SetOptions restores the rule.
    EXPECT_TRUE(created.OldProtocol);
    EXPECT_EQ(created.BaudRate, 57600);
    EXPECT_TRUE(created.BaudGroupEnabled);
    EXPECT_FALSE(created.AutoClose);
    created.SetOptions(20);
    EXPECT_FALSE(fresh.chkAltChecked);
    EXPECT_TRUE(fresh.chkAltVisible);
    EXPECT_EQ(created.BaudRate, 19200);
    EXPECT_EQ(Utf8(fresh.caption), "Programme installieren (altes Protokoll)");
}

TEST_F(InstallationWindowTest, OptionByteBitsAndTheCheckBoxInvariant) {
    struct Case {
        uint8_t options;
        bool autoClose, baudEnabled, oldProtocol;
    };
    // From the cases, value 1 sets AutoClose, value 2 disables the baud group and value 16 selects
    // the old protocol. Values 4, 8, 32 and 64 change none of the three (compare 16 with
    // 16|4|8|32|64), and 17|2 shows the bits combine independently.
    for (const Case c :
         {Case{20, false, true, true}, Case{0, false, true, false}, Case{1, true, true, false},
          Case{2, false, false, false}, Case{3, true, false, false}, Case{16, false, true, true},
          Case{16 | 4 | 8 | 32 | 64, false, true, true}, Case{17 | 2, true, false, true}}) {
        // Cast so the trace prints the option byte as a number rather than as a character.
        SCOPED_TRACE(static_cast<int>(c.options));
        controller->SetOptions(c.options);
        EXPECT_EQ(controller->Options, c.options);
        EXPECT_EQ(controller->AutoClose, c.autoClose);
        EXPECT_EQ(controller->BaudGroupEnabled, c.baudEnabled);
        EXPECT_EQ(controller->OldProtocol, c.oldProtocol);
        // The invariant the controller keeps: ChkAltChecked is always the opposite of OldProtocol,
        // and the window's box follows it.
        EXPECT_EQ(controller->ChkAltChecked, !c.oldProtocol);
        EXPECT_EQ(window.chkAltChecked, !c.oldProtocol);
        EXPECT_EQ(controller->BaudRate, c.oldProtocol ? 19200 : 57600);
    }
}

TEST_F(InstallationWindowTest, SetTextsTakesEveryTextFromTheLanguageFile) {
    const tInstallationWindowTexts& t = window.texts;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {t.ComboBox1Item0, "Reduzierte Ansicht"},
        {t.ComboBox1Item1, "Erweiterte Ansicht"},
        {t.ComboBox1Hint, "Nur die Gerätesoftware oder alle Laufwerke anzeigen"},
        {t.BtnInstallHint, "Software des gewählten Verzeichnisses auf das Gerät übertragen"},
        {t.TreeViewHint, "Verzeichnis mit der zu installierenden Software auswählen"},
        {t.ChkAltHint, "Neues TAVLIX-Übertragungsprotokoll mit 57600 Baud verwenden"},
        {t.LabVerzHint, "Zielverzeichnis auf dem Gerät"},
        {t.LabNameHint, "Hauptdatei der Software"},
        {t.LabAnzHint, "Anzahl der zu übertragenden Dateien"},
        {t.LabSizeHint, "Gesamtgröße aller Dateien in Bytes"},
        {t.LabZielHint, "Gerätegenerationen, für die die Software bestimmt ist"},
        {t.ChkAltCaption, "Neues Protokoll"},
        {t.BtnInstallCaption, "Installieren"},
        {t.BtnCloseCaption, "Schließen"},
        {t.TreeLabCaption, "Verzeichnisauswahl:"},
        {t.Label1Caption, "Install-Informationen"},
        {t.Label2Caption, "Beschreibung:"},
        {t.Label3Caption, "Verzeichnis:"},
        {t.Label4Caption, "Dateiname:"},
        {t.Label5Caption, "Anzahl der Dateien:"},
        {t.Label6Caption, "Zielgerät(e):"},
        {t.Label7Caption, "Speicherbedarf:"},
        {t.LabDateCaption, "Dateidatum:"},
        {t.Caption, "Programme installieren"},
    };
    // Every field of the texts pushed at start-up must come from the language file; none may stay
    // empty or keep a layout default.
    for (const auto& [shown, text] : expected)
        EXPECT_EQ(Utf8(shown), text);
    const int before = window.textsSet;
    // Recompiling the language project must push the texts to the window exactly once more.
    controller->LanguageProjectEditor1.Compiled();
    EXPECT_EQ(window.textsSet, before + 1);
}

TEST_F(InstallationWindowTest, WithoutALanguageFileTheStartFailsAndTheWindowKeepsItsLayoutTexts) {
    // The application-wide exception handler shows why the language file did not open.
    struct RecordingApplication : framework::HeadlessApplication {
        void HandleException(const std::exception& e) override { shown.push_back(e.what()); }
        std::vector<std::string> shown;
    } platform;
    // The recording application is installed only around the construction, so it catches just the
    // constructor's failure to open the language file.
    framework::InstallApplication(&platform);
    controller.reset();
    fs::remove(program / "KelvorInstall.049");
    FakeWindow bare;
    tDlgPblockInstallationController failed(bare, status);
    framework::InstallApplication(nullptr);
    // The application object exists even after the failed start and is marked StartFailed. Exactly
    // one exception reached the handler, and its message names the missing file.
    ASSERT_NE(failed.App(), nullptr);
    EXPECT_TRUE(failed.App()->StartFailed);
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_NE(platform.shown[0].find("KelvorInstall.049"), std::string::npos);
    // After the failed start, SetOptions and FormShow still run, but the window gets no texts and
    // keeps its layout caption.
    failed.SetOptions(20);
    failed.FormShow();
    EXPECT_EQ(bare.texts.Caption, "");
    EXPECT_EQ(bare.texts.BtnInstallCaption, "");
    EXPECT_EQ(Utf8(bare.caption), "Programme installieren");
}

TEST_F(InstallationWindowTest, StartUpSelectsTheRootFolderWhichHoldsNoInstallDescription) {
    EXPECT_EQ(window.treeRoot, samples.string() + "/");
    EXPECT_EQ(window.startIn, std::vector<std::string>{samples.string() + "/"});
    // The run state after start-up is 1, which is also the state failed or cancelled runs return
    // to in the later tests.
    EXPECT_EQ(controller->RunState, 1);
    EXPECT_EQ(controller->FolderState, kFolderWithoutDescription);
    EXPECT_EQ(controller->InstallFolder, samples.string() + "/");
    EXPECT_FALSE(window.btnInstallEnabled);
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(InstallationWindowTest, AValidFolderShowsItsInformationAndEnablesInstallieren) {
    window.Select(Sample("VESTRANO"));
    EXPECT_EQ(controller->FolderState, kFolderWithDescription);
    EXPECT_EQ(controller->InstallFolder, Sample("VESTRANO") + "/");
    EXPECT_TRUE(window.btnInstallEnabled);
    // The information panel is filled from the folder's INSTALL.MEN and totals: five files, 113040
    // bytes, and one target per line, each prefixed with "- " and joined with CRLF.
    EXPECT_EQ(Utf8(window.info.LabBeschr), "VESTRANO Firmware 3.2 für Geräte ab 2002");
    EXPECT_EQ(window.info.LabVerz, "FIRMWARE");
    EXPECT_EQ(Utf8(window.info.LabVerzHint), "Zielverzeichnis auf dem Gerät: FIRMWARE");
    EXPECT_EQ(window.info.LabName, "VST32.BIN");
    EXPECT_EQ(window.info.LabAnz, "5");
    EXPECT_EQ(window.info.LabSize, "113040 Bytes");
    EXPECT_EQ(window.info.LabZiel, "- PERIBLOCK ab 2002\r\n- VESTRANO");
    // Only the date part of the file date is compared.
    EXPECT_EQ(window.info.LabFileDate.substr(0, 10), "02.11.2009");
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(InstallationWindowTest, FoldersWithoutOrWithAnInvalidDescriptionLeaveInstallierenDisabled) {
    testsupport::TempDir other;
    // A folder without INSTALL.MEN counts as having no description. A folder whose INSTALL.MEN
    // holds a single line counts as having one that does not parse.
    other.Write("ohne/LIESMICH.TXT", "x");
    other.Write("kaputt/INSTALL.MEN", "nur eine Beschreibung\r\n");
    window.Select(Sample("VESTRANO"));
    ASSERT_TRUE(window.btnInstallEnabled);

    window.Select((other / "ohne").string());
    EXPECT_EQ(controller->FolderState, kFolderWithoutDescription);
    EXPECT_FALSE(window.btnInstallEnabled);
    EXPECT_EQ(Utf8(window.info.LabBeschr), "Kein Installationsverzeichnis ausgewählt");
    EXPECT_TRUE(dialogs.Messages().empty());

    window.Select((other / "kaputt").string());
    // An invalid description still sets kFolderWithDescription, but the button stays disabled, the
    // target folder is cleared and one message is shown. A missing description shows none.
    EXPECT_EQ(controller->FolderState, kFolderWithDescription);
    EXPECT_FALSE(window.btnInstallEnabled);
    EXPECT_EQ(window.info.LabVerz, "");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(
        Utf8(dialogs.LastMessage().Text).starts_with("Ungültige Installationsbeschreibung"));
}

TEST_F(InstallationWindowTest, AFailingExaminationIsSwallowed) {
    window.Select(Sample("VESTRANO"));
    // The controller swallows the exception from SelectedFolder: it clears InstallFolder and the
    // totals, disables the button and shows no message.
    window.selectionFails = true;
    controller->TreeViewFolderSelected();
    EXPECT_EQ(controller->InstallFolder, "");
    EXPECT_FALSE(window.btnInstallEnabled);
    EXPECT_EQ(controller->Description.totals.totalBytes, 0);
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(InstallationWindowTest, FolderEventsAreIgnoredWhileSuppressed) {
    controller->FolderEventsSuppressed = true;
    // While suppressed, the selection event is dropped, not queued, so a fresh
    // TreeViewFolderSelected is needed once suppression ends.
    window.Select(Sample("VESTRANO"));
    EXPECT_FALSE(window.btnInstallEnabled);
    controller->FolderEventsSuppressed = false;
    controller->TreeViewFolderSelected();
    EXPECT_TRUE(window.btnInstallEnabled);
}

TEST_F(InstallationWindowTest, ExtendedViewShowsTheDrivesAndKeepsTheSelection) {
    window.Select(Sample("PERIBLOCK"));
    window.startIn.clear();
    // Index 1 is the extended view. It roots the tree at "/", selects the previous folder again
    // with a trailing slash, keeps the button enabled, focuses the tree, balances its locks and
    // clears the suppression.
    controller->ComboBox1Click(1);
    EXPECT_EQ(window.treeRoot, "/");
    EXPECT_EQ(window.startIn, std::vector<std::string>{Sample("PERIBLOCK") + "/"});
    EXPECT_TRUE(window.btnInstallEnabled);
    EXPECT_TRUE(window.treeFocused);
    EXPECT_EQ(window.locks, 0);
    EXPECT_FALSE(controller->FolderEventsSuppressed);
}

TEST_F(InstallationWindowTest, ReducedViewKeepsAFolderInsideTheRootAndSelectsTheRootForOneOutside) {
    testsupport::TempDir outside;
    // The outside folder has an empty INSTALL.MEN; the expectations below do not depend on whether
    // it parses.
    outside.Write("anderswo/INSTALL.MEN", "");
    controller->ComboBox1Click(1);
    window.Select(Sample("OMNIVEX"));
    window.startIn.clear();
    // Back in the reduced view, a folder below the root stays selected. A folder outside the root
    // is replaced by the root folder, which also becomes InstallFolder.
    controller->ComboBox1Click(0);
    EXPECT_EQ(window.treeRoot, samples.string() + "/");
    EXPECT_EQ(window.startIn.back(), Sample("OMNIVEX") + "/");

    controller->ComboBox1Click(1);
    window.Select((outside / "anderswo").string());
    window.startIn.clear();
    controller->ComboBox1Click(0);
    EXPECT_EQ(window.startIn.back(), samples.string() + "/");
    EXPECT_EQ(controller->InstallFolder, samples.string() + "/");
    EXPECT_EQ(window.locks, 0);
}

TEST_F(InstallationWindowTest, ReducedViewWithAVanishedRootShowsTheDrives) {
    window.Select(Sample("VESTRANO"));
    fs::remove_all(samples);
    window.startIn.clear();
    // With the root folder gone, the reduced view roots the tree at "/". The tree then selects the
    // nearest surviving ancestor of the old selection, which has no description.
    controller->ComboBox1Click(0);
    EXPECT_EQ(window.treeRoot, "/");
    // The selected folder went with the root: the nearest folder above it that is left.
    EXPECT_EQ(window.startIn.back(), program.Folder());
    EXPECT_FALSE(window.btnInstallEnabled);
}

TEST_F(InstallationWindowTest, TheViewSwitchWithoutASelectedFolderSelectsTheRootFolder) {
    // With nothing selected, both view switches select the root folder.
    window.selected.clear();
    window.startIn.clear();
    controller->ComboBox1Click(1);
    EXPECT_EQ(window.startIn.back(), samples.string() + "/");
    window.selected.clear();
    controller->ComboBox1Click(0);
    EXPECT_EQ(window.startIn.back(), samples.string() + "/");
}

TEST_F(InstallationWindowTest, AStartFolderTheTreeCannotShowSelectsTheNearestFolderAboveIt) {
    window.startIn.clear();
    // A start folder that does not exist selects its nearest existing ancestor, here the VESTRANO
    // sample, which then counts as a valid selection.
    controller->SetStartFolder(Sample("VESTRANO") + "/gibt-es-nicht/tiefer");
    controller->FormShow();
    EXPECT_EQ(window.startIn.back(), Sample("VESTRANO") + "/");
    EXPECT_TRUE(window.btnInstallEnabled);

    // A path that shares nothing with the root leaves the tree with no selection, so InstallFolder
    // is empty.
    controller->SetStartFolder("/ganz/woanders");
    controller->FormShow();
    EXPECT_EQ(window.startIn.back(), "");
    EXPECT_EQ(controller->InstallFolder, "");
    EXPECT_FALSE(window.btnInstallEnabled);
}

TEST_F(InstallationWindowTest, ThePathContainsRootRuleIgnoresCaseAndPosition) {
    // The rule as the view switch applies it, before the tree shows the folder.
    testsupport::TempDir elsewhere;
    // For example, with root "/a/samples/", the folder "<elsewhere>/A/SAMPLES/" contains the root
    // apart from case, though it is not below it. The rule still counts it as inside.
    const std::string root = samples.string() + "/";
    std::string upper = Utf8(framework::UpperWin1252(Win1252(root)));
    fs::create_directories(elsewhere.Path().string() + upper);
    controller->ComboBox1Click(1);
    window.Select(elsewhere.Path().string() + upper);
    window.startIn.clear();
    controller->ComboBox1Click(0);
    // The folder is kept as the current one, and the tree, which cannot show
    // it below the root, selects the nearest folder above it that it shows: none.
    EXPECT_EQ(window.startIn.back(), "");
}

TEST_F(InstallationWindowTest, ClosingKeepsTheSelectedFolderAsStartFolder) {
    window.Select(Sample("VESTRANO"));
    // Closing calls the window's Close once and leaves the run state alone. FormClose then keeps
    // the selection, without its trailing slash, as the next start folder, clears the
    // description's files and resets the port's cancel request.
    controller->BtnCloseClick();
    EXPECT_EQ(window.closed, 1);
    EXPECT_EQ(controller->RunState, 1);
    controller->Port().CancelRequest = true;
    controller->FormClose();
    EXPECT_EQ(controller->StartFolder, Sample("VESTRANO"));
    EXPECT_TRUE(controller->Description.files.empty());
    EXPECT_FALSE(controller->Port().CancelRequest);
}

TEST_F(InstallationWindowTest, ResizeRulesOfThePanels) {
    // Pins the results of both layout helpers for one input each.
    EXPECT_EQ(tDlgPblockInstallationController::Panel3MaxWidth(696), 436);
    EXPECT_EQ(tDlgPblockInstallationController::ChkAltLeft(300, 101), 99);
}

TEST_F(InstallationWindowTest, TheLanguageEditorsHotKeyIsRemovedByThisProgramsApplicationObject) {
    // The language editor's hot key is not hooked and the form has no key handler. The editor is
    // still set up with this window's category, project name and shortcut.
    EXPECT_FALSE(controller->LanguageProjectEditor1.Hooked());
    EXPECT_FALSE(controller->FormKeyDown.OnKeyDown);
    EXPECT_EQ(controller->LanguageProjectEditor1.Categories(),
              std::vector<std::string>{"ProgrammeInstallieren"});
    EXPECT_EQ(controller->LanguageProjectEditor1.LanguageProject(), "KELVOR.dlp");
    EXPECT_EQ(controller->LanguageProjectEditor1.ShortCut, 114);
}

TEST_F(InstallationWindowTest, InstallsTheVestranoSampleWithTheNewProtocol) {
    window.Select(Sample("VESTRANO"));
    // Ticking the box makes the request ask for 57600 baud, the new protocol and the new target
    // generation only.
    controller->ChkAltClick(true);
    Install(installtest::SimulatedDevices::kVestranoPort);
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].Baud, 57600);
    EXPECT_TRUE(window.requests[0].BaudEnabled);
    EXPECT_TRUE(window.requests[0].NewProtocol);
    EXPECT_FALSE(window.requests[0].TargetOld);
    EXPECT_TRUE(window.requests[0].TargetNew);
    EXPECT_EQ(Utf8(dialogs.LastMessage().Text),
              "Die Installation wurde erfolgreich abgeschlossen.");
    // A successful run marks the run state, clears Busy, closes the port and resets its extended
    // protocol. Without AutoClose, the window stays open.
    EXPECT_EQ(controller->RunState, kRunMarked);
    EXPECT_FALSE(controller->Busy);
    EXPECT_FALSE(controller->Port().Active());
    EXPECT_FALSE(controller->Port().Open());
    EXPECT_FALSE(controller->Port().ExtendedProtocol);
    EXPECT_EQ(window.closed, 0);
    ASSERT_EQ(devices.Records.size(), 1u);
    ExpectReceivedWhole(devices.Records[0], Sample("VESTRANO"));
}

TEST_F(InstallationWindowTest, OldProtocolAndAutoCloseAfterTheOutcomeMessage) {
    // 20 keeps the old protocol, so the request asks for 19200 baud and the old target generation.
    // With AutoClose, the window closes once, after the success message.
    Open(20 | kOptionAutoClose);
    window.Select(Sample("PERIBLOCK"));
    Install(installtest::SimulatedDevices::kPeriblockPort);
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].Baud, 19200);
    EXPECT_FALSE(window.requests[0].NewProtocol);
    EXPECT_TRUE(window.requests[0].TargetOld);
    EXPECT_FALSE(window.requests[0].TargetNew);
    EXPECT_EQ(Utf8(dialogs.LastMessage().Text),
              "Die Installation wurde erfolgreich abgeschlossen.");
    EXPECT_EQ(window.closed, 1);
    ASSERT_EQ(devices.Records.size(), 1u);
    ExpectReceivedWhole(devices.Records[0], Sample("PERIBLOCK"));
}

TEST_F(InstallationWindowTest, ARefusalIsReportedAndClosesTheWindowWithAutoClose) {
    // Without value 16, the new protocol is used. The refusal is reported, the run state is
    // marked, AutoClose closes the window, and the device record holds no files.
    Open(kOptionAutoClose);
    devices.Vestrano.Refuse = true;
    window.Select(Sample("VESTRANO"));
    Install(installtest::SimulatedDevices::kVestranoPort);
    EXPECT_EQ(Utf8(dialogs.LastMessage().Text), "Das Gerät hat die Installation abgelehnt.");
    EXPECT_EQ(controller->RunState, kRunMarked);
    EXPECT_EQ(window.closed, 1);
    ASSERT_EQ(devices.Records.size(), 1u);
    EXPECT_TRUE(devices.Records[0].Files.empty());
}

TEST_F(InstallationWindowTest, NoDeviceEndsTheRunSilentlyWithoutAutoClose) {
    Open(kOptionAutoClose | kOptionBaudGroupLocked);
    window.Select(Sample("VESTRANO"));
    // When no device is connected, the run ends silently: no message, run state back to 1 and the
    // window left open, even with AutoClose. The locked baud group shows as BaudEnabled false in
    // the request.
    window.connect = [](auto&, auto&, auto&) { return false; };
    controller->Button1Click();
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_FALSE(window.requests[0].BaudEnabled);
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(controller->RunState, 1);
    EXPECT_EQ(window.closed, 0);
    EXPECT_FALSE(controller->Busy);
}

TEST_F(InstallationWindowTest, ADescriptionRemovedAfterSelectionEndsWithNothingToInstall) {
    window.Select(Sample("VESTRANO"));
    // Installieren examines the folder again before connecting, so a description removed after
    // selection gives the nothing-to-install message, no connection dialog and a disabled button.
    fs::remove(Sample("VESTRANO") + "/INSTALL.MEN");
    controller->Button1Click();
    EXPECT_EQ(Utf8(dialogs.LastMessage().Text),
              "Im gewählten Verzeichnis gibt es keine Dateien zum Installieren.");
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(window.requests.empty());
    EXPECT_EQ(controller->FolderState, kFolderWithoutDescription);
    EXPECT_FALSE(window.btnInstallEnabled);
    EXPECT_FALSE(controller->Busy);
}

TEST_F(InstallationWindowTest, ASecondClickDuringARunDoesNothing) {
    window.Select(Sample("VESTRANO"));
    controller->ChkAltClick(true);
    // The nested click runs while the first run is Busy and must do nothing: one request, one
    // device record and one copy window.
    window.connect = [this](auto& port, auto& portStatus, auto& request) {
        controller->Button1Click(); // the window's messages run while the dialog is open
        return ConnectAsTheDialogDoes(port, portStatus, request);
    };
    status.PortNumber = installtest::SimulatedDevices::kVestranoPort;
    controller->Button1Click();
    EXPECT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(devices.Records.size(), 1u);
    EXPECT_EQ(window.copyWindows, 1);
}

TEST_F(InstallationWindowTest, ARunThatRaisesIsReportedAndTheNextClickWorks) {
    window.Select(Sample("VESTRANO"));
    controller->ChkAltClick(true);
    // The device breaks the link after 3000 bytes. The error is shown, Busy is cleared, the port
    // is closed and the run state returns to 1, so the second install below succeeds.
    devices.BreakAfterBytes = 3000;
    Install(installtest::SimulatedDevices::kVestranoPort);
    const testsupport::ShownDialog shown = dialogs.LastMessage();
    EXPECT_EQ(shown.Kind, framework::MessageKind::Error);
    EXPECT_EQ(Utf8(shown.Text), "Die Verbindung zum Adapter ist abgerissen.");
    EXPECT_FALSE(controller->Busy);
    EXPECT_FALSE(controller->Port().Active());
    EXPECT_FALSE(controller->Port().Open());
    EXPECT_EQ(controller->RunState, 1);

    Install(installtest::SimulatedDevices::kVestranoPort);
    EXPECT_EQ(window.requests.size(), 2u);
    EXPECT_EQ(Utf8(dialogs.LastMessage().Text),
              "Die Installation wurde erfolgreich abgeschlossen.");
}

TEST_F(InstallationWindowTest, InstallRootIsTheDeviceSoftwareFolderWhenThereIsOne) {
    // InstallRoot returns the program folder's Gerätesoftware subfolder while it exists. When that
    // folder is removed, or a plain file stands in its place, it returns the program folder
    // itself.
    EXPECT_EQ(InstallRoot(program.Folder()), program.Folder() + "Gerätesoftware/");
    fs::remove_all(samples);
    EXPECT_EQ(InstallRoot(program.Folder()), program.Folder());
    program.AddSamples();
    fs::remove_all(samples);
    std::ofstream(samples) << "keine Mappe";
    EXPECT_EQ(InstallRoot(program.Folder()), program.Folder());
}

} // namespace
