#pragma once

#include "devicelink/copy_window.h"
#include "devicelink/vek_comport_status.h"
#include "devicelink/vek_tavlix_comport.h"
#include "framework/component_tree.h"
#include "framework/vek_fini.h"
#include "framework/vek_simple_app.h"
#include "install/install_description.h"
#include "install/installation_run.h"
#include "localization/vek_language_project_editor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace install {

// Option byte bits of SetOptions.
constexpr uint8_t kOptionAutoClose = 1;
constexpr uint8_t kOptionBaudGroupLocked = 2;
constexpr uint8_t kOptionOldProtocol = 16;

// Folder states.
constexpr int32_t kFolderWithDescription = 2;
constexpr int32_t kFolderWithoutDescription = 3;

// The folder tree's root at start-up: the "Gerätesoftware" sub-folder of
// the program folder when it is a folder, else the program folder; with a
// trailing "/".
std::string InstallRoot(const std::string& programFolder);

// What a run hands the connection dialog before showing it.
struct tConnectionRequest {
    int32_t Baud = 19200;    // for SelectBaud
    bool BaudEnabled = true; // for SetBaudEnabled
    bool NewProtocol = false;
    bool TargetOld = false; // bit 0 of AcceptedFamilies
    bool TargetNew = false; // bit 1
};

// The dialog's AcceptedFamilies for the install folder: bits 0 and 1 from the
// targets, every other bit as it was.
uint32_t AcceptedFamiliesFor(uint32_t families, bool targetOld, bool targetNew);

// Every numbered text of the window (Windows-1252). An empty text leaves
// what the window shows, so that without a language file the window keeps
// the texts of its layout.
struct tInstallationWindowTexts {
    std::string ComboBox1Item0, ComboBox1Item1;
    std::string ComboBox1Hint, BtnInstallHint, TreeViewHint, ChkAltHint;
    std::string LabVerzHint, LabNameHint, LabAnzHint, LabSizeHint, LabZielHint;
    std::string ChkAltCaption, BtnInstallCaption, BtnCloseCaption, TreeLabCaption;
    std::string Label1Caption, Label2Caption, Label3Caption, Label4Caption;
    std::string Label5Caption, Label6Caption, Label7Caption, LabDateCaption;
    std::string Caption;
};

// The installation window as its controller sees it; the Qt window
// implements it, tests record it.
class tInstallationWindowView {
public:
    virtual ~tInstallationWindowView() = default;

    virtual framework::tForm* Form() = 0;
    // An empty caption leaves the caption shown.
    virtual void SetCaption(const std::string& caption) = 0;
    // Sets the texts and the hints and selects item 0 of ComboBox1.
    virtual void SetTexts(const tInstallationWindowTexts& texts) = 0;
    // Shows the information box (LabFileDate included).
    virtual void ShowInstallInfo(const InstallInfoTexts& texts) = 0;
    virtual void SetChkAltVisible(bool visible) = 0;
    // Ticks or unticks the check box without running its click handler.
    virtual void SetChkAltChecked(bool checked) = 0;
    virtual void SetBtnInstallEnabled(bool enabled) = 0;
    virtual void Close() = 0;

    // The folder tree. Folders are paths of this file system.
    // The selected folder, "" when none.
    virtual std::string SelectedFolder() const = 0;
    // The folder becomes the tree's root (its top node).
    virtual void SetTreeRootFolder(const std::string& folder) = 0;
    // Selects the folder (none for "") and reports the selection as the
    // folder-selected event, also when it did not change.
    virtual void SetTreeStartInFolder(const std::string& folder) = 0;
    virtual void LockTreeUpdates(bool locked) = 0;
    virtual void FocusTree() = 0;

    // Shows the connection dialog modally for the port; true when a device
    // was identified and accepted (LinkEstablished).
    virtual bool ShowConnectionDialog(devicelink::tTavlixComport& port,
                                      devicelink::tComPortStatus& status,
                                      const tConnectionRequest& request) = 0;
    // A new copy window for one run, owned by the installation window.
    virtual std::unique_ptr<devicelink::tCopyWindow> CreateCopyWindow() = 0;
};

// The installation window's state and every rule of it that does not draw.
// Its handlers carry the names the window's layout binds.
class tDlgPblockInstallationController {
public:
    // appOptions: how the window's application object starts (its language,
    // whether language editing is permitted).
    tDlgPblockInstallationController(tInstallationWindowView& view,
                                     devicelink::tComPortStatus& portStatus,
                                     framework::tSimpleAppOptions appOptions = {});
    ~tDlgPblockInstallationController();
    tDlgPblockInstallationController(const tDlgPblockInstallationController&) = delete;
    tDlgPblockInstallationController& operator=(const tDlgPblockInstallationController&) = delete;

    void SetOptions(uint8_t options);
    void SetStartFolder(const std::string& path);
    void SetRootFolder(const std::string& path);
    void SetTexts();
    void FolderChanged();
    void OpenConnection();
    void CloseConnection();

    // The handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void TreeViewFolderSelected();
    void ComboBox1Click(int itemIndex);
    void ChkAltClick(bool ticked);
    void BtnCloseClick();
    void Button1Click();
    void LanguageProjectEditor1Compiled();
    // Panel2Resize: the widest the tree's panel may be, so the right half keeps 260 pixels.
    static int Panel3MaxWidth(int panel2Width);
    // Panel1Resize: ChkAlt centred in Panel1.
    static int ChkAltLeft(int panel1Width, int chkAltWidth);

    // The keys the form sees first (key preview); the language editor
    // component takes them over while its hot key is installed.
    localization::tKeyDownSlot FormKeyDown;
    localization::TLanguageProjectEditor LanguageProjectEditor1{&FormKeyDown};
    framework::TFormIni FormIni1;

    bool Busy = false;
    int32_t RunState = 0;
    int32_t FolderState = 0;
    bool BaudGroupEnabled = true;
    bool FolderEventsSuppressed = false;
    int32_t BaudRate = 19200;
    bool OldProtocol = true;
    bool Cancelled = false;
    uint8_t Options = 0;
    bool ChkAltChecked = false;
    std::string RootFolder;
    std::string StartFolder;
    std::string InstallFolder; // with a trailing "/"; empty when none
    bool AutoClose = false;
    std::string DescriptionFileName;
    // Install info, totals, file list, file date and the target flags.
    InstallDescription Description;

    framework::tSimpleApp* App() const { return app_.get(); }
    devicelink::tTavlixComport& Port() { return *port_; }
    devicelink::tComPortStatus& PortStatus() { return portStatus_; }
    const tInstallationRun& Run() const { return *run_; }
    // The tree's root: the root folder, or "/" for the computer's drives.
    const std::string& TreeRoot() const { return treeRoot_; }

private:
    void SetChkAlt(bool ticked);
    void SetTreeRoot(const std::string& folder);
    // Selects the folder, or the nearest folder above it that the tree shows.
    void StartInFolder(const std::string& folder);
    std::string FolderInTree(const std::string& folder) const;
    void RunFailed(const std::exception& e);

    tInstallationWindowView& view_;
    std::unique_ptr<framework::tSimpleApp> app_;
    std::unique_ptr<devicelink::tTavlixComport> port_;
    std::unique_ptr<tInstallationRun> run_;
    devicelink::tComPortStatus& portStatus_;
    uint16_t modemTrigger_ = 0;
    std::string treeRoot_;
};

} // namespace install
