#pragma once

#include "gui/framework/widget_components.h"
#include "localization/dlg_language_project_editor_controller.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class tDlgLanguageProjectEditor;
}

namespace gui {

class FindDialog;
class StringTreeModel;
class tDlgProgress;

// The language editor: the range items of a window's categories in two
// languages side by side, the second column editable; saves, searches and
// compiles through the tool bar. The window draws what its controller says and
// hands it every event under the handler's name.
class tDlgLanguageProjectEditor : public QDialog,
                                  private localization::tLanguageProjectEditorView,
                                  public localization::tLanguageProjectEditorDialog {
    Q_OBJECT

public:
    // Create(ProjectPath, Categories): loads the project and the range items;
    // raises what the loading raises. categories: none for the items without category.
    tDlgLanguageProjectEditor(const std::string& projectPath,
                              const std::vector<std::string>* categories,
                              localization::SelectLanguagesFactory selectLanguages);
    ~tDlgLanguageProjectEditor() override;

    localization::tDlgLanguageProjectEditorController& Controller() override {
        return *controller_;
    }
    int ShowModal() override;

    // Escape and the close box act as "Abbrechen".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // tLanguageProjectEditorView
    void SetCaption(const std::string& caption) override;
    void SetColumnCaptions(const std::string& display, const std::string& modify) override;
    void SetStatus(const std::string& text) override;
    void SetBackups(bool checked) override;
    void RowsRebuilt(int count) override;
    void RowChanged(int row) override;
    bool GetFocusedCell(int& row, int& column) const override;
    void FocusCell(int row, int column) override;
    void EndEditing() override;
    void ShowFindDialog() override;
    void Close(int modalResult) override;
    void ShowProgress(framework::tDlgProgress& progress) override;
    void CloseProgress() override;
    framework::tForm* Form() override { return &form_; }

    void Connect();
    void FormResize();

    std::unique_ptr<Ui::tDlgLanguageProjectEditor> ui_;
    FormComponent form_{*this};
    StringTreeModel* model_;
    FindDialog* findDialog_ = nullptr;
    std::unique_ptr<tDlgProgress> progress_;
    std::unique_ptr<localization::tDlgLanguageProjectEditorController> controller_;
};

} // namespace gui
