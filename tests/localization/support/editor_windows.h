#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/list_control.h"
#include "localization/dlg_language_project_editor_controller.h"
#include "localization/dlg_select_languages_controller.h"

// Windows of the language editor without Qt: they record what the controllers
// tell them and let a test act as the user.
namespace testsupport {

class FakeSelectLanguagesWindow : public localization::tSelectLanguagesView,
                                  public localization::tSelectLanguagesDialog {
public:
    // The script acts as the user while the window is shown and returns its modal result.
    using Script = std::function<int(FakeSelectLanguagesWindow&)>;

    FakeSelectLanguagesWindow(localization::LanguageSet languages, Script script);

    framework::ListControl& CBoxDisplayLanguage() override { return display; }
    framework::ListControl& CBoxModifyLanguage() override { return modify; }
    void SetOkEnabled(bool enabled) override { okEnabled = enabled; }
    framework::tForm* Form() override { return nullptr; }
    localization::tDlgSelectLanguagesController& Controller() override { return controller; }
    int ShowModal() override;

    // The user picks the entry with the name (Windows-1252) in a list.
    void Pick(framework::ListControl& list, const std::string& name);
    // The user picks both and clicks "OK" when it is enabled.
    int Choose(const std::string& displayName, const std::string& modifyName);

    framework::MemoryListControl display;
    framework::MemoryListControl modify;
    bool okEnabled = true;
    Script script;
    localization::tDlgSelectLanguagesController controller; // last: it fills the lists
};

// Makes selection windows with a script and counts them.
struct SelectLanguagesScript {
    localization::SelectLanguagesFactory Factory();

    FakeSelectLanguagesWindow::Script script;
    int shown = 0;
    // The entries of the lists of the last window shown.
    std::vector<std::string> displayEntries;
};

class FakeEditorWindow : public localization::tLanguageProjectEditorView,
                         public localization::tLanguageProjectEditorDialog {
public:
    using Script = std::function<void(FakeEditorWindow&)>;

    FakeEditorWindow(const std::string& projectPath, const std::vector<std::string>* categories,
                     localization::SelectLanguagesFactory selectLanguages, Script script = {});

    void SetCaption(const std::string& text) override { caption = text; }
    void SetColumnCaptions(const std::string& display, const std::string& modify) override;
    void SetStatus(const std::string& text) override { status = text; }
    void SetBackups(bool checked) override { backups = checked; }
    void RowsRebuilt(int count) override { rows = count; }
    void RowChanged(int row) override { changedRows.push_back(row); }
    bool GetFocusedCell(int& row, int& column) const override;
    void FocusCell(int row, int column) override;
    void EndEditing() override { calls.push_back("EndEditing"); }
    void ShowFindDialog() override { calls.push_back("ShowFindDialog"); }
    void Close(int modalResult) override;
    void ShowProgress(framework::tDlgProgress& progress) override;
    void CloseProgress() override { calls.push_back("CloseProgress"); }
    framework::tForm* Form() override { return nullptr; }
    localization::tDlgLanguageProjectEditorController& Controller() override { return controller; }
    // Shows the window (FormShow and its posted message), runs the script and
    // returns the modal result it closed with, mrCancel when it stayed open.
    int ShowModal() override;

    // The row whose column 0 shows text (UTF-8); -1 when none does.
    int RowOf(const std::string& displayText) const;

    std::string caption;
    std::string columns[2];
    std::string status;
    bool backups = false;
    int rows = -1;
    std::vector<int> changedRows;
    int focusedRow = -1;
    int focusedColumn = 0;
    int closedWith = -1;
    std::vector<std::string> calls;
    std::string progressText;
    int progressMax = -1;
    Script script;
    localization::tDlgLanguageProjectEditorController controller; // last: it fills the window
};

// Makes editor windows with a script.
localization::LanguageProjectEditorFactory
EditorFactory(localization::SelectLanguagesFactory selectLanguages,
              FakeEditorWindow::Script script);

} // namespace testsupport
