/*
 * Keeps the language selection's two lists and its OK button consistent. The constructor fills
 * both lists from one language set. Every change, through the setters or by the user, ends in
 * UpdateOk, which stores whether OK may be pressed and shows it. SelectLanguages drives a dialog
 * made by the factory: it preselects the given languages, shows the dialog modally and copies both
 * selections back only on OK.
 */
#include "localization/dlg_select_languages_controller.h"

#include "framework/app_object.h"
#include "framework/dialogs.h"
#include "framework/vek_app.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"

namespace localization {

tDlgSelectLanguagesController::tDlgSelectLanguagesController(tSelectLanguagesView& view,
                                                             LanguageSet languages)
    : view_(view) {
    FillLanguageComboBox(&view_.CBoxDisplayLanguage(), languages);
    FillLanguageComboBox(&view_.CBoxModifyLanguage(), languages);
    // The OK state is taken from whatever the freshly filled lists select, so it is right before
    // any setter runs.
    UpdateOk();
}

Language tDlgSelectLanguagesController::GetDisplayLanguage() const {
    return GetSelectedLanguage(&view_.CBoxDisplayLanguage());
}

Language tDlgSelectLanguagesController::GetModifyLanguage() const {
    return GetSelectedLanguage(&view_.CBoxModifyLanguage());
}

// A language missing from the list leaves the list without a selection, which disables OK.
void tDlgSelectLanguagesController::SetDisplayLanguage(Language language) {
    SetSelectedLanguage(&view_.CBoxDisplayLanguage(), language);
    UpdateOk();
}

void tDlgSelectLanguagesController::SetModifyLanguage(Language language) {
    SetSelectedLanguage(&view_.CBoxModifyLanguage(), language);
    UpdateOk();
}

void tDlgSelectLanguagesController::FormShow() {
    if (framework::AppObject)
        framework::AppObject->ApplyMainFormFont(view_.Form());
}

void tDlgSelectLanguagesController::CBoxChange() {
    UpdateOk();
}

void tDlgSelectLanguagesController::UpdateOk() {
    const framework::ListControl& display = view_.CBoxDisplayLanguage();
    const framework::ListControl& modify = view_.CBoxModifyLanguage();
    // The selection checks come first and && stops early, because the getters raise EDevException
    // on an empty list; equal choices, such as Deutsch in both lists, also disable OK.
    okEnabled_ = display.Selected() >= 0 && modify.Selected() >= 0 &&
                 GetDisplayLanguage() != GetModifyLanguage();
    view_.SetOkEnabled(okEnabled_);
}

bool SelectLanguages(Language& display, Language& edit, LanguageSet languages,
                     const SelectLanguagesFactory& makeDialog) {
    try {
        const auto dialog = makeDialog(languages);
        tDlgSelectLanguagesController& controller = dialog->Controller();
        if (display != kNoLanguage)
            controller.SetDisplayLanguage(display);
        if (edit != kNoLanguage)
            controller.SetModifyLanguage(edit);
        // On cancel, display and edit keep the values they came in with.
        if (dialog->ShowModal() != framework::mrOk)
            return false;
        display = controller.GetDisplayLanguage();
        edit = controller.GetModifyLanguage();
        return true;
    } catch (const std::exception& e) {
        framework::ShowErrorMessage(
            framework::Win1252("Fehler bei der Anzeige des Dialogs (Sprachauswahl).\r") + e.what());
        return false;
    }
}

} // namespace localization
