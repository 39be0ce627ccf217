/*
 * Language selection dialog with two combo lists, whose logic sits in
 * tDlgSelectLanguagesController. The controller sees the combo boxes through ComboBoxList wrappers
 * and enables OK through SetOkEnabled. It hears every user choice in either list through
 * CBoxChange.
 */
#include "gui/localization/tDlgSelectLanguages.h"

#include "framework/dialogs.h"
#include "gui/framework/design.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_application.h"
#include "gui/localization/window_placement.h"
#include "ui_tDlgSelectLanguages.h"

namespace gui {

tDlgSelectLanguages::tDlgSelectLanguages(localization::LanguageSet languages)
    : QDialog(DialogOwner()), ui_(std::make_unique<Ui::tDlgSelectLanguages>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The size is fixed at the scaled design size, so the dialog cannot be resized.
    ScaleDesign(*this);
    setFixedSize(size());
    PlaceDialog(*this);
    // The wrappers exist before the controller, so the view's list accessors always have something
    // to return.
    display_ = std::make_unique<ComboBoxList>(*ui_->CBoxDisplayLanguage);
    modify_ = std::make_unique<ComboBoxList>(*ui_->CBoxModifyLanguage);
    localization::tSelectLanguagesView& view = *this;
    controller_ = std::make_unique<localization::tDlgSelectLanguagesController>(view, languages);
    auto& c = *controller_;
    // activated fires only on a user's choice, not when code changes the selection.
    connect(ui_->CBoxDisplayLanguage, &QComboBox::activated, this, [&c] { c.CBoxChange(); });
    connect(ui_->CBoxModifyLanguage, &QComboBox::activated, this, [&c] { c.CBoxChange(); });
    // Unlike the editor, OK and Cancel close at once, without asking the controller.
    connect(ui_->BtnOk, &QPushButton::clicked, this, [this] { done(framework::mrOk); });
    connect(ui_->BtnCancel, &QPushButton::clicked, this, [this] { done(framework::mrCancel); });
}

tDlgSelectLanguages::~tDlgSelectLanguages() {
    // Connections are cut before the controller goes, so no signal during teardown reaches it.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    controller_.reset();
}

int tDlgSelectLanguages::ShowModal() {
    return ExecModal(*this);
}

void tDlgSelectLanguages::reject() {
    // The dialog reports mrCancel rather than QDialog's Rejected.
    done(framework::mrCancel);
}

void tDlgSelectLanguages::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    controller_->FormShow();
}

void tDlgSelectLanguages::SetOkEnabled(bool enabled) {
    ui_->BtnOk->setEnabled(enabled);
}

} // namespace gui
