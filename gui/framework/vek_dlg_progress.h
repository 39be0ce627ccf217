#pragma once

#include "framework/vek_dlg_progress.h"
#include "gui/framework/widget_components.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DlgProgress;
}

namespace gui {

// The framework's progress window: draws what its model (caption, text, bar,
// cancel button, layout and centring) says and hands it the show and the
// cancel click. Owned by the program's main window when there is one.
class tDlgProgress : public QDialog {
    Q_OBJECT

public:
    explicit tDlgProgress(framework::tDlgProgress& model);
    ~tDlgProgress() override;

    // Only the cancel button closes it, and only when it is shown modally.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Draw();
    void BtnCancelClick();

    framework::tDlgProgress& model_;
    std::unique_ptr<Ui::DlgProgress> ui_;
    FormComponent form_{*this};
};

} // namespace gui
