/*
 * Builds the find dialog and turns each press of the find button into a tFindRequest for OnFind.
 * Execute only shows the existing dialog, so the controls keep what they held.
 */
#include "gui/localization/find_dialog.h"

#include "gui/framework/design.h"
#include "ui_find_dialog.h"

namespace gui {

FindDialog::FindDialog(QWidget& owner) : QDialog(&owner), ui_(std::make_unique<Ui::FindDialog>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ScaleDesign(*this);
    // Fixed at the scaled layout size, so the dialog cannot be resized.
    setFixedSize(size());
    ui_->BtnFindNext->setEnabled(false);
    connect(ui_->EdFind, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui_->BtnFindNext->setEnabled(!text.isEmpty()); });
    connect(ui_->BtnFindNext, &QPushButton::clicked, this, &FindDialog::FindNext);
    connect(ui_->BtnCancel, &QPushButton::clicked, this, &FindDialog::reject);
}

FindDialog::~FindDialog() = default;

void FindDialog::Execute() {
    show();
    raise();
    activateWindow();
    ui_->EdFind->setFocus();
    ui_->EdFind->selectAll();
}

void FindDialog::FindNext() {
    // Without a handler or a search text there is nothing to hand on.
    if (!OnFind || ui_->EdFind->text().isEmpty())
        return;
    localization::tFindRequest find;
    find.Text = ui_->EdFind->text().toStdString();
    find.MatchCase = ui_->ChkMatchCase->isChecked();
    find.WholeWord = ui_->ChkWholeWord->isChecked();
    // Down is true only with the down button checked; otherwise the search goes up.
    find.Down = ui_->RbDown->isChecked();
    OnFind(find);
}

} // namespace gui
