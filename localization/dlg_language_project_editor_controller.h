#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/component_tree.h"
#include "framework/tvobject_collection.h"
#include "framework/vek_dlg_progress.h"
#include "localization/distinct_color.h"
#include "localization/dlg_select_languages_controller.h"
#include "localization/editor_entry.h"
#include "localization/language_editor_search_path.h"
#include "localization/search_tool.h"
#include "localization/vek_language_project.h"

namespace localization {

// What the language editor window (tDlgLanguageProjectEditor) offers its
// controller; the Qt window implements it. Captions and status texts are
// Windows-1252 like every core text; cell texts are display characters (UTF-8).
class tLanguageProjectEditorView {
public:
    virtual ~tLanguageProjectEditorView() = default;

    virtual void SetCaption(const std::string& caption) = 0;
    // The captions of the columns "Anzeige" and "Bearbeitung".
    virtual void SetColumnCaptions(const std::string& display, const std::string& modify) = 0;
    // PanelStatus.
    virtual void SetStatus(const std::string& text) = 0;
    // CBoxBackups "Sicherheitskopien".
    virtual void SetBackups(bool checked) = 0;

    // The tree VTItems: all nodes removed and count root nodes added; their
    // cells come from VTItemsGetText and VTItemsBeforeCellPaint.
    virtual void RowsRebuilt(int count) = 0;
    // The cells of one row changed.
    virtual void RowChanged(int row) = 0;
    // The focused node and column; false when no node has the focus.
    virtual bool GetFocusedCell(int& row, int& column) const = 0;
    // Clears the selection, selects and focuses the row, focuses the column
    // and gives the tree the input focus.
    virtual void FocusCell(int row, int column) = 0;
    // Ends an edit in progress; its new text reaches VTItemsNewText first.
    virtual void EndEditing() = 0;

    virtual void ShowFindDialog() = 0;
    // Closes the window with the modal result, as the user's closing would
    // (FormCloseQuery is asked).
    virtual void Close(int modalResult) = 0;
    // The progress window of the compilation, shown without waiting, and closed.
    virtual void ShowProgress(framework::tDlgProgress& progress) = 0;
    virtual void CloseProgress() = 0;
    // The window, for the main window's font; none without one.
    virtual framework::tForm* Form() = 0;
};

// One "find" of the find dialog. The text is UTF-8.
struct tFindRequest {
    std::string Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};

// Every rule of the language editor that does not draw. The window creates it
// in its constructor, after its controls: the constructor loads the project
// (the one given, in the program folder), reads the editor's settings
// (section "DlgLanguageProjectEditor" of the application's settings file),
// loads the range items of the categories and fills the window; any failure
// of that raises. The destructor writes the settings.
class tDlgLanguageProjectEditorController {
public:
    // categories: the categories to show (Windows-1252); none for the items
    // without category. selectLanguages creates the language selection.
    tDlgLanguageProjectEditorController(tLanguageProjectEditorView& view, std::string projectPath,
                                        const std::vector<std::string>* categories,
                                        SelectLanguagesFactory selectLanguages);
    ~tDlgLanguageProjectEditorController();
    tDlgLanguageProjectEditorController(const tDlgLanguageProjectEditorController&) = delete;
    tDlgLanguageProjectEditorController&
    operator=(const tDlgLanguageProjectEditorController&) = delete;

    // Handlers of the window.
    void FormShow();
    bool FormCloseQuery();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    std::string VTItemsGetText(int row, int column) const;
    // Only column 1 can be edited.
    bool VTItemsEditing(int row, int column) const;
    // The user changed a cell's text (not called for an edit ended unchanged).
    void VTItemsNewText(int row, int column, const std::string& text);
    // True when the cell's language has no text (an empty one counts as none).
    bool CellMissing(int row, int column) const;
    // The colour to fill the cell with before its text is drawn; none for a
    // cell with a text and for the focused cell.
    std::optional<tColor> VTItemsBeforeCellPaint(int row, int column, bool focused) const;
    void FindDialogFind(const tFindRequest& find);
    void ActionSelectLanguagesExecute();
    void ActionSearchExecute();
    void ActionSaveExecute();
    void ActionCompileExecute();
    void CBoxBackupsClick(bool checked) { backups_ = checked; }
    // FormResize: the first column takes half of the tree's client width, the
    // second the rest.
    static int FirstColumnWidth(int treeClientWidth) { return treeClientWidth / 2; }

    // The range items file of a range, in the folder of the search path "Spracheditor".
    std::string GetRangeItemsFileName(const tRange* range) const;
    // Builds and saves the language file of the language under edit from the
    // range items files (not from what is in memory).
    void Compile();

    // Run after a successful compilation; the component's notification.
    std::function<void()> Compiled;

    Language DisplayLanguage() const { return displayLanguage_; }
    Language ModifyLanguage() const { return modifyLanguage_; }
    bool Backups() const { return backups_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Status() const { return status_; }
    bool AnyModified() const;

private:
    void LoadEntries();
    void Refresh();
    void SetCaption();
    void ShowState();
    void ReadSettings();
    void WriteSettings() const;
    bool Save();
    bool SelectLanguagesForEditor();
    void LanguagesRequested();
    tInfo& EntryAt(int index) const;
    tRangeItem& ItemAt(int row) const { return *rows_[row]; }
    bool MatchesAt(int row, int column);

    tLanguageProjectEditorView& view_;
    std::string projectPath_;
    std::optional<std::vector<std::string>> categories_;
    std::vector<std::string> categoryList_;
    tProgramSearchPaths searchPaths_;
    SelectLanguagesFactory selectLanguages_;
    std::unique_ptr<tLanguageProject> project_;
    std::unique_ptr<framework::tCollection> entries_; // of tInfo
    LanguageSet languages_ = 0;
    Language displayLanguage_ = kNoLanguage;
    Language modifyLanguage_ = kNoLanguage;
    int lastHitRow_ = -1;
    int lastHitColumn_ = 0;
    tSearchTool searchTool_;
    bool backups_ = true;
    std::vector<tRangeItem*> rows_;
    std::string caption_;
    std::string status_;
    // The message posted to the window must not reach a controller that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The language editor as a whole: a window with its controller, shown modally.
class tLanguageProjectEditorDialog {
public:
    virtual ~tLanguageProjectEditorDialog() = default;
    virtual tDlgLanguageProjectEditorController& Controller() = 0;
    // Shows the window modally and returns its modal result (framework::mrOk, mrCancel).
    virtual int ShowModal() = 0;
};

// Creates the editor window for a project file and categories (none: the
// items without category); raises what the controller's creation raises.
using LanguageProjectEditorFactory = std::function<std::unique_ptr<tLanguageProjectEditorDialog>(
    const std::string& projectPath, const std::vector<std::string>* categories)>;

// Opens the editor modally with the compiled notification and returns whether
// it was closed with "OK". A failure to create it is shown ("Fehler bei der
// Anzeige des Dialogs (Sprachprojekt bearbeiten).") and gives false.
bool EditLanguageProject(const std::string& projectPath, const std::vector<std::string>* categories,
                         std::function<void()> compiled,
                         const LanguageProjectEditorFactory& makeEditor);

} // namespace localization
