/*
 * Implements the language editor's behaviour against the abstract view. Construction loads the
 * project, reads the editor's settings and loads each range's items file, keeping in entries_ only
 * ranges with items in the requested categories. Refresh flattens the matching items into rows_,
 * which the cell handlers index by row. Edits are converted to the editing language's code page
 * and held in memory until Save writes the modified range files. Compile builds from the files on
 * disk, so FormCloseQuery first offers to save.
 */
#include "localization/dlg_language_project_editor_controller.h"

#include <filesystem>

#include "framework/app_object.h"
#include "framework/dialogs.h"
#include "framework/exception.h"
#include "framework/file_io.h"
#include "framework/message_beep.h"
#include "framework/message_pump.h"
#include "framework/platform_application.h"
#include "framework/vek_app.h"
#include "framework/vek_format.h"
#include "framework/vek_ini.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"
#include "localization/code_page_text.h"
#include "localization/collection_items.h"
#include "localization/language_compile.h"
#include "localization/vek_cache.h"

namespace localization {
namespace {

const char* const kSection = "DlgLanguageProjectEditor";

// Core texts are Windows-1252, so UTF-8 literals pass through here before they reach messages and
// formats.
std::string W(const char* utf8) {
    return framework::Win1252(utf8);
}

// The settings file of the application object; none without one.
std::unique_ptr<framework::tKelvorIniFile> OpenSettings() {
    // Without an application object there is no settings file, and both reading and writing
    // settings then do nothing.
    framework::tKelvorApp* app = framework::AppObject;
    if (!app)
        return nullptr;
    return app->OpenSettingsFile(app->UserList.get(), app->SettingsFileName());
}

// ".dri" becomes ".~dri".
std::filesystem::path BackupName(const std::string& fileName) {
    std::filesystem::path backup(fileName);
    const std::string extension = backup.extension().string();
    // replace_extension keeps the stem, so "b.dri" becomes "b.~dri"; a name without an extension
    // gets ".~", so "readme" becomes "readme.~".
    backup.replace_extension(extension.empty() ? ".~" : ".~" + extension.substr(1));
    return backup;
}

// The old content of a file beside it; a copy that fails is left out.
void KeepBackup(const std::string& fileName) {
    std::string bytes;
    // A file that cannot be read (non-zero result) gets no backup, and a failed write is
    // swallowed, so saving the range file still goes ahead.
    if (framework::ReadFileBytes(fileName, bytes, tCachedStream::kMaxFileSize) != 0)
        return;
    try {
        framework::WriteFileAtomically(BackupName(fileName), bytes);
    } catch (const std::exception&) {
    }
}

std::string DisplayText(const std::string& text, Language language) {
    return CodePageToUtf8(text, GetLanguageCodePage(language));
}

} // namespace

tDlgLanguageProjectEditorController::tDlgLanguageProjectEditorController(
    tLanguageProjectEditorView& view, std::string projectPath,
    const std::vector<std::string>* categories, SelectLanguagesFactory selectLanguages)
    : view_(view), projectPath_(std::move(projectPath)),
      selectLanguages_(std::move(selectLanguages)) {
    // A null categories pointer leaves categories_ empty, which LoadEntries and SetCaption treat
    // as the items without category.
    if (categories)
        categories_ = *categories;
    // The order matters. entries_ is sized from the loaded project, and the settings are read
    // before Refresh so the column captions show the stored languages. Any exception here ends
    // construction, so the destructor never runs.
    project_ = LoadLanguageProject(projectPath_);
    entries_ = std::make_unique<framework::tCollection>(project_->RangeCount(), 1);
    languages_ = project_->GetLanguages();
    ReadSettings();
    LoadEntries();
    Refresh();
}

// An editor whose creation failed never gets here: it writes no settings.
tDlgLanguageProjectEditorController::~tDlgLanguageProjectEditorController() {
    *alive_ = false;
    // Runs after alive_ is cleared. A settings failure is shown as a message rather than thrown
    // out of the destructor.
    WriteSettings();
}

void tDlgLanguageProjectEditorController::ReadSettings() {
    try {
        const auto settings = OpenSettings();
        if (!settings)
            return;
        settings->CheckRead();
        // A read failure is only shown, so the editor still opens with whatever was read before
        // the failure; backups default to on.
        displayLanguage_ = GetLanguageByCode(settings->ReadString(kSection, "Anzeigesprache", ""));
        modifyLanguage_ =
            GetLanguageByCode(settings->ReadString(kSection, "Bearbeitungssprache", ""));
        backups_ = settings->ReadBool(kSection, "Sicherheitskopien", true);
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(W("Fehler beim Lesen der Einstellungen.\r") + e.what());
    }
}

void tDlgLanguageProjectEditorController::WriteSettings() const {
    try {
        const auto settings = OpenSettings();
        if (!settings)
            return;
        settings->WriteString(kSection, "Anzeigesprache", GetLanguageCode(displayLanguage_));
        settings->WriteString(kSection, "Bearbeitungssprache", GetLanguageCode(modifyLanguage_));
        settings->WriteBool(kSection, "Sicherheitskopien", backups_);
        settings->UpdateFile();
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(W("Fehler beim Sichern der Einstellungen.\r") + e.what());
    }
}

std::string tDlgLanguageProjectEditorController::GetRangeItemsFileName(const tRange* range) const {
    return localization::GetRangeItemsFileName(range, &searchPaths_);
}

void tDlgLanguageProjectEditorController::LoadEntries() {
    entries_->FreeAll();
    // When no categories were given, a list holding one empty string stands for the items without
    // category.
    categoryList_ =
        categories_ && !categories_->empty() ? *categories_ : std::vector<std::string>{""};
    framework::ShowInfoWindow(W("Bereichseinträge werden geladen ..."));
    try {
        for (int i = 0; i < project_->RangeCount(); ++i) {
            tRange* range = project_->GetRange(i);
            // A range's failure is rethrown with the range's name in front, and the outer catch
            // closes the info window on every failure path before passing it on.
            try {
                const std::string fileName = GetRangeItemsFileName(range);
                auto items = LoadRangeItems(fileName);
                if (!items)
                    throw framework::Exception(framework::Format(
                        W("Bereichseintragsdatei \"%s\" konnte nicht geladen werden."),
                        {framework::FileNameText(fileName)}));
                // Ranges with no item in the categories are not kept, so they are neither shown
                // nor saved.
                if (items->AnyMatchesCategory(categoryList_))
                    Append(*entries_, std::make_unique<tInfo>(range, std::move(items), fileName));
            } catch (const std::exception& e) {
                throw framework::Exception(
                    framework::Format(
                        W("Fehler beim Laden der Bereichseinträge für den Bereich \"%s\".\r"),
                        {range ? range->Name : std::string()}) +
                    e.what());
            }
        }
    } catch (...) {
        framework::CloseInfoWindow();
        throw;
    }
    framework::CloseInfoWindow();
    // Loading must not count as a change, or the caption would show the modified mark at once.
    entries_->ClearModified();
}

tInfo& tDlgLanguageProjectEditorController::EntryAt(int index) const {
    return *entries_->At<tInfo>(index);
}

void tDlgLanguageProjectEditorController::Refresh() {
    // rows_ holds raw pointers into the range items owned by entries_, so it has to be rebuilt
    // whenever entries_ is reloaded.
    rows_.clear();
    for (int i = 0; i < entries_->Count; ++i) {
        const tRangeItems& items = *EntryAt(i).RangeItems;
        for (int j = 0; j < items.Count(); ++j)
            if (tRangeItem* item = items.GetRangeItem(j);
                item && item->MatchesCategory(categoryList_))
                rows_.push_back(item);
    }
    // Row numbers may have changed, so the previous search hit no longer refers to a row.
    lastHitRow_ = -1;
    status_ = framework::Format(W("%d Einträge"), {RowCount()});
    SetCaption();
    ShowState();
}

void tDlgLanguageProjectEditorController::ShowState() {
    view_.SetColumnCaptions(GetLanguageName(displayLanguage_), GetLanguageName(modifyLanguage_));
    view_.RowsRebuilt(RowCount());
    view_.SetStatus(status_);
    view_.SetBackups(backups_);
}

void tDlgLanguageProjectEditorController::SetCaption() {
    std::string caption = "Sprachprojekt bearbeiten - " +
                          framework::FileNameText(std::filesystem::path(projectPath_).stem());
    // No categories gives "(nicht zugeordnet)", exactly one adds its name in brackets, and several
    // add nothing.
    if (!categories_ || categories_->empty())
        caption += " (nicht zugeordnet)";
    else if (categories_->size() == 1)
        caption += " (" + categories_->front() + ")";
    if (AnyModified())
        caption += W(" [geändert]");
    // Kept as the title of the compilation's progress window.
    caption_ = caption;
    view_.SetCaption(caption_);
}

bool tDlgLanguageProjectEditorController::AnyModified() const {
    return entries_->IsModified();
}

void tDlgLanguageProjectEditorController::FormShow() {
    if (framework::AppObject)
        framework::AppObject->ApplyMainFormFont(view_.Form());
    // Posting defers the language selection until the window is shown. The shared alive flag makes
    // the posted call do nothing if the controller is destroyed first.
    if (displayLanguage_ == kNoLanguage || modifyLanguage_ == kNoLanguage)
        framework::Pump().Post([this, alive = alive_] {
            if (*alive)
                LanguagesRequested();
        });
}

void tDlgLanguageProjectEditorController::LanguagesRequested() {
    // Cancelling the selection here closes the whole editor with mrCancel, because one of the two
    // languages is still unset.
    if (SelectLanguagesForEditor())
        Refresh();
    else
        view_.Close(framework::mrCancel);
}

bool tDlgLanguageProjectEditorController::SelectLanguagesForEditor() {
    return SelectLanguages(displayLanguage_, modifyLanguage_, languages_, selectLanguages_);
}

void tDlgLanguageProjectEditorController::ActionSelectLanguagesExecute() {
    if (SelectLanguagesForEditor())
        Refresh();
}

std::string tDlgLanguageProjectEditorController::VTItemsGetText(int row, int column) const {
    if (row < 0 || row >= RowCount())
        return {};
    const tRangeItem& item = ItemAt(row);
    const std::string display = item.GetText(displayLanguage_);
    if (column == 0)
        return DisplayText(display, displayLanguage_);
    const std::string modify = item.GetText(modifyLanguage_);
    // An empty text in the editing language shows the display language's text instead. CellMissing
    // still reports such a cell, so it gets a fill colour.
    return modify.empty() ? DisplayText(display, displayLanguage_)
                          : DisplayText(modify, modifyLanguage_);
}

bool tDlgLanguageProjectEditorController::VTItemsEditing(int row, int column) const {
    return column == 1 && row >= 0 && row < RowCount() && modifyLanguage_ != kNoLanguage;
}

void tDlgLanguageProjectEditorController::VTItemsNewText(int row, int column,
                                                         const std::string& text) {
    if (!VTItemsEditing(row, column))
        return;
    // Characters the editing language's code page cannot hold are stored as '?'.
    ItemAt(row).SetText(modifyLanguage_,
                        Utf8ToCodePage(text, GetLanguageCodePage(modifyLanguage_)));
    view_.RowChanged(row);
    SetCaption();
}

bool tDlgLanguageProjectEditorController::CellMissing(int row, int column) const {
    if (row < 0 || row >= RowCount())
        return false;
    return ItemAt(row).GetText(column == 0 ? displayLanguage_ : modifyLanguage_).empty();
}

std::optional<tColor>
tDlgLanguageProjectEditorController::VTItemsBeforeCellPaint(int row, int column,
                                                            bool focused) const {
    if (focused || !CellMissing(row, column))
        return std::nullopt;
    // Column 0 takes colour number 1 and column 1 takes number 2.
    return GetDistinctColor(column + 1);
}

void tDlgLanguageProjectEditorController::ActionSearchExecute() {
    lastHitRow_ = -1;
    view_.ShowFindDialog();
}

bool tDlgLanguageProjectEditorController::MatchesAt(int row, int column) {
    const tRangeItem& item = ItemAt(row);
    if (column == 0)
        return searchTool_.Matches(DisplayText(item.GetText(displayLanguage_), displayLanguage_));
    return searchTool_.Matches(DisplayText(item.GetText(modifyLanguage_), modifyLanguage_));
}

void tDlgLanguageProjectEditorController::FindDialogFind(const tFindRequest& find) {
    searchTool_.SetMatchCase(find.MatchCase);
    searchTool_.SetWholeWords(find.WholeWord);
    searchTool_.SetSearchText(find.Text);
    const int step = find.Down ? 1 : -1;
    int row = -1;
    int column = 0;
    // With no usable focused row, the search starts at the first or last row. When the focus is
    // still on the last hit, it resumes at column 0 of the next row in the search direction.
    if (!view_.GetFocusedCell(row, column) || row < 0 || row >= RowCount()) {
        row = find.Down ? 0 : RowCount() - 1;
        column = 0;
    } else if (row == lastHitRow_ && column == lastHitColumn_) {
        row += step;
        column = 0;
    }
    // Within a row, column 0 is tried before column 1, except on the starting row when the focus
    // is at column 1. For example, focus on row 5, column 1 (not the last hit) tries row 5 column
    // 1, then row 6 columns 0 and 1, and so on.
    for (; row >= 0 && row < RowCount(); row += step, column = 0) {
        if (column <= 0 && MatchesAt(row, 0))
            column = 0;
        else if (MatchesAt(row, 1))
            column = 1;
        else
            continue;
        lastHitRow_ = row;
        lastHitColumn_ = column;
        view_.FocusCell(row, column);
        return;
    }
    framework::MessageBeep(framework::kBeepInformation);
    framework::ShowInformationMessage(framework::Format(W("Suchtext \"%s\" wurde nicht gefunden."),
                                                        {framework::Win1252(find.Text)}));
}

void tDlgLanguageProjectEditorController::ActionSaveExecute() {
    // Ends a running edit first so its text is in the items before they are saved.
    view_.EndEditing();
    if (!framework::AskYesNo(W("Einträge für die Bereiche wirklich speichern?")))
        return;
    // The result is not checked here; the caption shows whether changes remain.
    Save();
    SetCaption();
}

bool tDlgLanguageProjectEditorController::Save() {
    framework::ShowInfoWindow(W("Bereichseinträge werden gespeichert ..."));
    try {
        for (int i = 0; i < entries_->Count; ++i) {
            tInfo& entry = EntryAt(i);
            // Only modified range files are written, each after its backup when backups are on.
            if (!entry.RangeItems->IsModified())
                continue;
            if (backups_)
                KeepBackup(entry.FileName);
            SaveRangeProject(entry.FileName, entry.RangeItems.get());
        }
    } catch (const std::exception& e) {
        framework::CloseInfoWindow();
        framework::ShowErrorMessage(W("Fehler beim Speichern der Bereichseinträge.\r") + e.what());
        // After a failure, the files written before it stay on disk and the collection's modified
        // state is not cleared.
        return false;
    }
    framework::CloseInfoWindow();
    entries_->ClearModified();
    return true;
}

bool tDlgLanguageProjectEditorController::FormCloseQuery() {
    view_.EndEditing();
    if (!AnyModified())
        return true;
    // Yes closes only if saving succeeds, No discards the changes, and any other answer keeps the
    // window open.
    switch (framework::AskYesNoCancel(
        W("Daten wurden geändert. Einträge für die Bereiche speichern?"))) {
    case framework::mrYes:
        return Save();
    case framework::mrNo:
        return true;
    default:
        return false;
    }
}

void tDlgLanguageProjectEditorController::ActionCompileExecute() {
    // Compile reads the range files rather than memory, so unsaved edits are offered for saving
    // first. Cancel or a failed save stops here, while No compiles without the edits.
    if (!FormCloseQuery())
        return;
    SetCaption();
    try {
        Compile();
    } catch (const std::exception& e) {
        // Compile reports its own failures; this catches what is raised before its inner try
        // block.
        framework::Application().HandleException(e);
    }
}

void tDlgLanguageProjectEditorController::Compile() {
    const tLanguage& language = FindProjectLanguage(*project_, modifyLanguage_);
    // One progress step per range, advanced by each callback from BuildLanguageFile.
    framework::tDlgProgress progress(0, project_->RangeCount(), caption_,
                                     W("Sprachdatei erstellen ..."), 1, false);
    try {
        view_.ShowProgress(progress);
        const auto languageFile = BuildLanguageFile(*project_, modifyLanguage_, &searchPaths_,
                                                    [&progress] { progress.StepIt(); });
        const std::string fileName = GetProjectLanguageFileName(&language, ProgramFolder());
        SaveLanguageFile(fileName, languageFile.get());
        framework::ShowInformationMessage(framework::Format(
            W("Sprachdatei \"%s\" (Sprache \"%s\") wurde gespeichert (%d Einträge)."),
            {framework::FileNameText(fileName), GetLanguageName(modifyLanguage_),
             languageFile->Count()}));
        // Called only after the language file has been saved.
        if (Compiled)
            Compiled();
    } catch (const std::exception& e) {
        view_.CloseProgress();
        framework::ShowErrorMessage(W("Fehler beim Erstellen der Sprachdatei.\r") + e.what());
        return;
    }
    // The progress window is closed on the failure path too, before the error is shown.
    view_.CloseProgress();
}

bool EditLanguageProject(const std::string& projectPath, const std::vector<std::string>* categories,
                         std::function<void()> compiled,
                         const LanguageProjectEditorFactory& makeEditor) {
    try {
        auto editor = makeEditor(projectPath, categories);
        // Set after construction, so nothing the constructor does can trigger it.
        editor->Controller().Compiled = std::move(compiled);
        // Only mrOk counts as success.
        return editor->ShowModal() == framework::mrOk;
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(
            W("Fehler bei der Anzeige des Dialogs (Sprachprojekt bearbeiten).\r") + e.what());
        return false;
    }
}

} // namespace localization
