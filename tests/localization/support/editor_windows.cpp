/*
 * Fake windows let the real controllers run without a GUI. The selection window's controller fills
 * two memory lists and enables or disables OK, and a script then plays the user through Pick and
 * Choose. The editor window records captions, rows, focus, calls, closing and progress as the
 * controller reports them. ShowModal runs FormShow, processes any posted messages, then lets the
 * script act. The factories build a fresh window on each call, and SelectLanguagesScript counts
 * the windows it makes and keeps the display list of the most recent one.
 */
#include "tests/localization/support/editor_windows.h"

#include "framework/dialogs.h"
#include "framework/message_pump.h"
#include "framework/win1252.h"

namespace testsupport {

FakeSelectLanguagesWindow::FakeSelectLanguagesWindow(localization::LanguageSet languages,
                                                     Script script)
    : script(std::move(script)), controller(*this, languages) {}

int FakeSelectLanguagesWindow::ShowModal() {
    controller.FormShow();
    // A window without a script behaves as if the user cancelled.
    return script ? script(*this) : framework::mrCancel;
}

void FakeSelectLanguagesWindow::Pick(framework::ListControl& list, const std::string& name) {
    // Every entry whose text matches is selected, so with no match nothing is selected; the change
    // notification is sent either way.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Text(i) == name)
            list.Select(i);
    controller.CBoxChange();
}

int FakeSelectLanguagesWindow::Choose(const std::string& displayName,
                                      const std::string& modifyName) {
    Pick(display, displayName);
    Pick(modify, modifyName);
    // okEnabled is whatever the controller set through SetOkEnabled while handling the picks, so
    // an invalid pair yields mrCancel.
    return okEnabled ? framework::mrOk : framework::mrCancel;
}

localization::SelectLanguagesFactory SelectLanguagesScript::Factory() {
    // The lambda captures this, so the SelectLanguagesScript must outlive every factory it hands
    // out.
    return [this](localization::LanguageSet languages) {
        ++shown;
        // The script is copied into the window, so changing it later affects only windows created
        // after the change.
        auto window = std::make_unique<FakeSelectLanguagesWindow>(languages, script);
        // The list is replaced, not appended, so it always shows the window most recently created.
        displayEntries.clear();
        for (int i = 0; i < window->display.Count(); ++i)
            displayEntries.push_back(window->display.Text(i));
        return window;
    };
}

FakeEditorWindow::FakeEditorWindow(const std::string& projectPath,
                                   const std::vector<std::string>* categories,
                                   localization::SelectLanguagesFactory selectLanguages,
                                   Script script)
    : script(std::move(script)),
      controller(*this, projectPath, categories, std::move(selectLanguages)) {}

void FakeEditorWindow::SetColumnCaptions(const std::string& display, const std::string& modify) {
    columns[0] = display;
    columns[1] = modify;
}

// focusedRow starts at -1, so until FocusCell runs there is no focused cell and row and column are
// left untouched.
bool FakeEditorWindow::GetFocusedCell(int& row, int& column) const {
    if (focusedRow < 0)
        return false;
    row = focusedRow;
    column = focusedColumn;
    return true;
}

void FakeEditorWindow::FocusCell(int row, int column) {
    focusedRow = row;
    focusedColumn = column;
    calls.push_back("FocusCell " + std::to_string(row) + " " + std::to_string(column));
}

void FakeEditorWindow::Close(int modalResult) {
    calls.push_back("Close " + std::to_string(modalResult));
    // The call is recorded even when the controller refuses the close; closedWith stays -1 in that
    // case and the window remains open.
    if (controller.FormCloseQuery())
        closedWith = modalResult;
}

void FakeEditorWindow::ShowProgress(framework::tDlgProgress& progress) {
    calls.push_back("ShowProgress");
    progressText = progress.GetText();
    progressMax = progress.GetMax();
}

int FakeEditorWindow::ShowModal() {
    controller.FormShow();
    // Messages that FormShow posted are handled before the script acts, just as a shown form would
    // handle them.
    framework::Pump().ProcessMessages();
    // If the window already closed while showing, the script is skipped.
    if (closedWith < 0 && script)
        script(*this);
    return closedWith >= 0 ? closedWith : framework::mrCancel;
}

int FakeEditorWindow::RowOf(const std::string& displayText) const {
    // This is a linear search over the controller's rows using the column 0 text, and the first
    // match wins.
    for (int row = 0; row < controller.RowCount(); ++row)
        if (controller.VTItemsGetText(row, 0) == displayText)
            return row;
    return -1;
}

localization::LanguageProjectEditorFactory
EditorFactory(localization::SelectLanguagesFactory selectLanguages,
              FakeEditorWindow::Script script) {
    // The factory and script are captured by value, and each call makes a new window with its own
    // controller.
    return [selectLanguages, script](const std::string& projectPath,
                                     const std::vector<std::string>* categories) {
        return std::make_unique<FakeEditorWindow>(projectPath, categories, selectLanguages, script);
    };
}

} // namespace testsupport
