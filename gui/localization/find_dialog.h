#pragma once

#include "localization/dlg_language_project_editor_controller.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class FindDialog;
}

namespace gui {

// The find dialog: search text, whole words, match case and the direction;
// every "Weitersuchen" hands them to OnFind. It stays open beside its window
// (not modal) and keeps its settings when it is closed and opened again.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(QWidget& owner);
    ~FindDialog() override;

    // Shows the dialog, or brings it to the front, with the search text selected.
    void Execute();

    std::function<void(const localization::tFindRequest& find)> OnFind;

private:
    void FindNext();

    std::unique_ptr<Ui::FindDialog> ui_;
};

} // namespace gui
