/*
 * Shows a framework progress model in a Qt dialog. The constructor registers its form and a redraw
 * callback on the model, and the destructor clears both, so the model calls back only while the
 * dialog exists. Draw copies all of the model's view state into the widgets and sets the dialog's
 * size and place from the model's design values.
 */
#include "gui/framework/vek_dlg_progress.h"

#include "framework/dialogs.h"
#include "gui/framework/design.h"
#include "gui/framework/qt_application.h"
#include "gui/framework/qt_text.h"
#include "ui_vek_dlg_progress.h"

namespace gui {

tDlgProgress::tDlgProgress(framework::tDlgProgress& model)
    : QDialog(App().MainWindow()), model_(model), ui_(std::make_unique<Ui::DlgProgress>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ScaleDesign(*this);
    connect(ui_->BtnCancel, &QPushButton::clicked, this, &tDlgProgress::BtnCancelClick);
    model_.Form = &form_;
    model_.OnViewChanged = [this] { Draw(); };
    Draw();
}

tDlgProgress::~tDlgProgress() {
    model_.OnViewChanged = nullptr;
    model_.Form = nullptr;
}

void tDlgProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    model_.FormShow();
}

void tDlgProgress::BtnCancelClick() {
    model_.BtnCancelClick();
    // A modeless dialog stays open after the model has been told of the cancel.
    if (isModal())
        done(framework::mrCancel);
}

void tDlgProgress::Draw() {
    setWindowTitle(ToQString(model_.GetCaption()));
    ui_->LblText->setText(ToQString(model_.GetText()));
    ui_->LblText->setVisible(model_.IsTextVisible());
    ui_->ProgressBar->setRange(model_.GetMin(), model_.GetMax());
    ui_->ProgressBar->setValue(model_.GetPosition());
    ui_->ProgressBar->move(ui_->ProgressBar->x(), Design(model_.BarTop()));
    ui_->BtnCancel->setVisible(model_.IsCancelVisible());
    ui_->BtnCancel->move(ui_->BtnCancel->x(), Design(model_.ButtonTop()));
    // The model's form size includes the frame; subtracting kDialogFrameWidth and
    // kDialogFrameHeight gives the client size that setFixedSize takes.
    setFixedSize(Design(
        QSize(model_.FormWidth() - kDialogFrameWidth, model_.FormHeight() - kDialogFrameHeight)));
    move(Design(model_.Left()), Design(model_.Top()));
}

} // namespace gui
