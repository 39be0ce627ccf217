/*
 * Drives the installation window. It keeps the selected folder, its Description and the protocol
 * choice, answers the view's events and hands each install click to a tInstallationRun that shares
 * its Tavlix port. The check box ties OldProtocol and the baud rate together, and SetOptions
 * derives them from option bits when the window is shown. FolderChanged reads the selection from
 * the view each time and also serves as the run's ExamineFolder, so the box shows what the run
 * will send. The tree's root switches between the install root and the whole file system, with
 * folder events held back during the switch.
 */
#include "install/installation_window_controller.h"

#include "devicelink/mapped_port.h"
#include "devicelink/serial_library.h"
#include "framework/language_text_hook.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"

#include <filesystem>

namespace install {
namespace fs = std::filesystem;
namespace {

constexpr int32_t kBaudOld = 19200;
constexpr int32_t kBaudNew = 57600;
constexpr int kRightHalfMinWidth = 260;
constexpr const char* kComputerDrives = "/";

std::string Text(int number) {
    return framework::LanguageText(number);
}

std::string WithTrailingSlash(const std::string& path) {
    // For example, "/data" becomes "/data/", and "" stays "".
    return path.empty() || path.back() == '/' ? path : path + "/";
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool Inside(const fs::path& folder, const fs::path& root) {
    const fs::path relative = folder.lexically_normal().lexically_relative(root.lexically_normal());
    // The check is purely lexical. "/a/b" against "/a" gives "b" (inside), "/c" gives "../c"
    // (outside), and "/a" itself gives "." (inside).
    return !relative.empty() && *relative.begin() != "..";
}

// The locale's upper case, as far as Windows-1252 reaches.
std::string Upper(const std::string& path) {
    return framework::UpperWin1252(framework::Win1252(path));
}

} // namespace

std::string InstallRoot(const std::string& programFolder) {
    const std::string folder = WithTrailingSlash(programFolder);
    const std::string deviceSoftware = folder + "Gerätesoftware";
    // The "Gerätesoftware" subfolder when present, with a trailing slash; otherwise the program
    // folder itself.
    return IsDirectory(deviceSoftware) ? deviceSoftware + "/" : folder;
}

uint32_t AcceptedFamiliesFor(uint32_t families, bool targetOld, bool targetNew) {
    // Bits 0 and 1 are replaced by the targets and higher bits are kept: families 0b1101 with only
    // targetNew gives 0b1110.
    return (families & ~3u) | (targetOld ? 1u : 0u) | (targetNew ? 2u : 0u);
}

tDlgPblockInstallationController::tDlgPblockInstallationController(
    tInstallationWindowView& view, devicelink::tComPortStatus& portStatus,
    framework::tSimpleAppOptions appOptions)
    : view_(view),
      app_(std::make_unique<framework::tSimpleApp>("KelvorInstall", "1.0", appOptions)),
      port_(
          std::make_unique<devicelink::tTavlixComport>(std::make_unique<devicelink::MappedPort>())),
      run_(std::make_unique<tInstallationRun>(*port_, [this] { return view_.CreateCopyWindow(); })),
      portStatus_(portStatus) {
    LanguageProjectEditor1.SetCategories({"ProgrammeInstallieren"});
    LanguageProjectEditor1.OnCompiled = [this](localization::TLanguageProjectEditor&) {
        LanguageProjectEditor1Compiled();
    };
    // This lets the run re-examine through the window, so the information box shows the result.
    run_->ExamineFolder = [this] { FolderChanged(); };
    SetChkAlt(true);
    view_.SetChkAltVisible(false);
    OldProtocol = true;
    FormCreate();
}

tDlgPblockInstallationController::~tDlgPblockInstallationController() {
    try {
        CloseConnection();
    } catch (const std::exception&) {
        // A port that broke down is gone already.
    }
}

void tDlgPblockInstallationController::FormCreate() {
    port_->CancelRequest = false;
}

void tDlgPblockInstallationController::SetOptions(uint8_t options) {
    Options = options;
    // Each option bit is tested on its own; the protocol bit also decides the check box below.
    BaudGroupEnabled = (options & kOptionBaudGroupLocked) == 0;
    AutoClose = (options & kOptionAutoClose) != 0;
    view_.SetChkAltVisible(true);
    OldProtocol = (options & kOptionOldProtocol) != 0;
    SetChkAlt(!OldProtocol);
    // SetChkAlt calls ChkAltClick only on a change, so the baud rate is set here for the case
    // where the box already had this state.
    BaudRate = ChkAltChecked ? kBaudNew : kBaudOld;
}

// A change of the check box from code runs its click handler, as a click does.
void tDlgPblockInstallationController::SetChkAlt(bool ticked) {
    if (ticked == ChkAltChecked)
        return;
    view_.SetChkAltChecked(ticked);
    ChkAltClick(ticked);
}

void tDlgPblockInstallationController::ChkAltClick(bool ticked) {
    ChkAltChecked = ticked;
    OldProtocol = !ticked;
    BaudRate = ticked ? kBaudNew : kBaudOld;
    // The caption names the active protocol.
    view_.SetCaption(Text(OldProtocol ? 673 : 674));
}

void tDlgPblockInstallationController::SetStartFolder(const std::string& path) {
    StartFolder = WithTrailingSlash(path);
}

void tDlgPblockInstallationController::SetRootFolder(const std::string& path) {
    RootFolder = path;
    SetTreeRoot(path);
}

void tDlgPblockInstallationController::SetTreeRoot(const std::string& folder) {
    treeRoot_ = folder;
    view_.SetTreeRootFolder(folder);
}

void tDlgPblockInstallationController::SetTexts() {
    tInstallationWindowTexts texts;
    texts.ComboBox1Item0 = Text(675);
    texts.ComboBox1Item1 = Text(676);
    texts.ComboBox1Hint = Text(677);
    texts.BtnInstallHint = Text(678);
    texts.TreeViewHint = Text(679);
    texts.ChkAltHint = Text(680);
    texts.LabVerzHint = Text(681);
    texts.LabNameHint = Text(682);
    texts.LabAnzHint = Text(683);
    texts.LabSizeHint = Text(684);
    texts.LabZielHint = Text(685);
    texts.ChkAltCaption = Text(686);
    texts.BtnInstallCaption = Text(687);
    texts.BtnCloseCaption = Text(83);
    texts.TreeLabCaption = Text(688);
    texts.Label1Caption = Text(689);
    texts.Label2Caption = Text(690);
    texts.Label3Caption = Text(691);
    texts.Label4Caption = Text(23);
    texts.Label5Caption = Text(692);
    texts.Label6Caption = Text(693);
    texts.Label7Caption = Text(694);
    texts.LabDateCaption = Text(695);
    texts.Caption = Text(696);
    view_.SetTexts(texts);
}

void tDlgPblockInstallationController::FormShow() {
    if (app_)
        app_->ApplyMainFormFont(view_.Form());
    SetTexts();
    // Options are applied again on each show, so the check box and baud rate match them.
    SetOptions(Options);
    if (!StartFolder.empty()) {
        StartFolder = WithTrailingSlash(StartFolder);
        StartInFolder(StartFolder);
    }
    RunState = 1;
    FolderChanged();
}

void tDlgPblockInstallationController::FolderChanged() {
    try {
        const std::string selected = view_.SelectedFolder();
        // Without a selection the install button is disabled and the folder forgotten; Description
        // is left as it was.
        if (selected.empty()) {
            InstallFolder.clear();
            view_.SetBtnInstallEnabled(false);
            return;
        }
        InstallFolder = WithTrailingSlash(selected);
        // The box is cleared before reading, so a folder without INSTALL.MEN shows an empty box.
        view_.ShowInstallInfo(ClearInstallInfo(Description));
        DescriptionFileName = kDescriptionFileName;
        if (!HasDescriptionFile(InstallFolder)) {
            FolderState = kFolderWithoutDescription;
            view_.SetBtnInstallEnabled(false);
            return;
        }
        FolderState = kFolderWithDescription;
        const bool valid = ReadInstallMen(InstallFolder, Description);
        view_.ShowInstallInfo(valid ? ShowInstallInfo(Description) : ClearInstallInfo(Description));
        view_.SetBtnInstallEnabled(valid);
    } catch (const std::exception&) {
        // Nothing is said; what was read of the folder must not be installed.
        InstallFolder.clear();
        view_.SetBtnInstallEnabled(false);
        view_.ShowInstallInfo(ClearInstallInfo(Description));
    }
}

void tDlgPblockInstallationController::TreeViewFolderSelected() {
    // Held back while ComboBox1Click switches the tree's root.
    if (!FolderEventsSuppressed)
        FolderChanged();
}

// The folder itself when the tree shows it, else the nearest folder above it
// that the tree shows; "" when there is none.
std::string tDlgPblockInstallationController::FolderInTree(const std::string& folder) const {
    if (folder.empty())
        return {};
    // The loop walks upward: "/a/b/gone" tries itself, then "/a/b", "/a" and "/". The root is its
    // own parent, which ends the loop.
    for (fs::path candidate = fs::path(folder).lexically_normal();;
         candidate = candidate.parent_path()) {
        if (candidate.filename().empty() && candidate != candidate.root_path())
            candidate = candidate.parent_path(); // a trailing "/"
        if (IsDirectory(candidate.string()) && Inside(candidate, treeRoot_))
            return WithTrailingSlash(candidate.string());
        if (candidate == candidate.parent_path())
            return {};
    }
}

void tDlgPblockInstallationController::StartInFolder(const std::string& folder) {
    view_.SetTreeStartInFolder(FolderInTree(folder));
}

void tDlgPblockInstallationController::ComboBox1Click(int itemIndex) {
    struct TreeLock {
        tDlgPblockInstallationController& window;
        explicit TreeLock(tDlgPblockInstallationController& w) : window(w) {
            window.view_.LockTreeUpdates(true);
        }
        ~TreeLock() {
            window.FolderEventsSuppressed = false;
            window.view_.LockTreeUpdates(false);
        }
    } lock(*this);
    const std::string selected = view_.SelectedFolder();
    // Without a selected folder the root folder is the one to show again.
    std::string current = selected.empty() ? RootFolder : WithTrailingSlash(selected);
    FolderEventsSuppressed = true;
    // Item 0 shows the install root when it exists; any other item, or a missing root, shows the
    // whole file system.
    if (itemIndex == 0 && IsDirectory(RootFolder)) {
        SetTreeRoot(RootFolder);
        // This is a case-insensitive substring test. With root "/opt/inst/", a current folder of
        // "/OPT/INST/x/" is kept, while any folder not containing the root switches to the root.
        if (Upper(current).find(Upper(RootFolder)) == std::string::npos)
            current = RootFolder;
    } else {
        SetTreeRoot(kComputerDrives);
    }
    // Re-enabled before StartInFolder, so selecting the start folder runs FolderChanged. TreeLock
    // also clears the flag if a step throws.
    FolderEventsSuppressed = false;
    StartInFolder(current);
    view_.FocusTree();
}

int tDlgPblockInstallationController::Panel3MaxWidth(int panel2Width) {
    // For example, a panel2 width of 700 allows at most 440.
    return panel2Width - kRightHalfMinWidth;
}

int tDlgPblockInstallationController::ChkAltLeft(int panel1Width, int chkAltWidth) {
    // This centres the check box: widths 300 and 100 give a left of 100.
    return (panel1Width - chkAltWidth) / 2;
}

void tDlgPblockInstallationController::BtnCloseClick() {
    RunState = 1;
    view_.Close();
}

void tDlgPblockInstallationController::FormClose() {
    const std::string selected = view_.SelectedFolder();
    // The folder is remembered so the next FormShow starts there.
    if (!selected.empty())
        StartFolder = selected;
    Description.files.clear();
    port_->CancelRequest = false;
}

void tDlgPblockInstallationController::LanguageProjectEditor1Compiled() {
    SetTexts();
}

void tDlgPblockInstallationController::Button1Click() {
    // Busy blocks a second click while a run, with its dialogs, is still going.
    if (FolderState != kFolderWithDescription || Busy)
        return;
    Busy = true;
    RunState = 1;
    // The run takes the protocol chosen at the time of the click.
    run_->OldProtocol = OldProtocol;
    try {
        if (run_->Run(InstallFolder, Description, [this] { OpenConnection(); }))
            RunState = kRunMarked;
        Cancelled = run_->Cancelled;
    } catch (const std::exception& e) {
        RunFailed(e);
    }
    Busy = false;
    if (AutoClose && RunState == kRunMarked)
        view_.Close();
}

// An exception inside a run (a port that broke down) ends it: the technician
// reads why, the link is closed, and the next click starts a new run.
void tDlgPblockInstallationController::RunFailed(const std::exception& e) {
    try {
        CloseConnection();
    } catch (const std::exception&) {
        // The port is gone already.
    }
    framework::ShowErrorMessage(e.what());
}

void tDlgPblockInstallationController::OpenConnection() {
    tConnectionRequest request;
    request.Baud = BaudRate;
    request.BaudEnabled = BaudGroupEnabled;
    request.NewProtocol = !OldProtocol;
    request.TargetOld = Description.targetOld;
    request.TargetNew = Description.targetNew;
    // When the dialog is declined, no trigger is added; the port stays inactive and Run returns
    // false.
    if (!view_.ShowConnectionDialog(*port_, portStatus_, request))
        return;
    // The window watches DSR from here on; no handler is attached yet.
    modemTrigger_ = port_->Library().AddModemStatusTrigger();
    port_->Library().ArmTrigger(modemTrigger_, devicelink::kDsrChanged, true);
}

void tDlgPblockInstallationController::CloseConnection() {
    run_->CloseConnection();
}

} // namespace install
