#pragma once

#include <functional>
#include <memory>

#include "framework/component_tree.h"
#include "framework/list_control.h"
#include "localization/language_table.h"

namespace localization {

// What the language selection window (tDlgSelectLanguages, caption
// "Sprachauswahl") offers its controller; the Qt window implements it.
class tSelectLanguagesView {
public:
    virtual ~tSelectLanguagesView() = default;
    // The drop-down lists "Anzeige" and "Bearbeitung".
    virtual framework::ListControl& CBoxDisplayLanguage() = 0;
    virtual framework::ListControl& CBoxModifyLanguage() = 0;
    virtual void SetOkEnabled(bool enabled) = 0;
    // The window, for the main window's font; none without one.
    virtual framework::tForm* Form() = 0;
};

// The rules of the language selection: both lists hold the languages of the
// set; "OK" is enabled exactly when both have a selection and they differ.
class tDlgSelectLanguagesController {
public:
    // Fills both lists (the window's constructor creates its controller).
    tDlgSelectLanguagesController(tSelectLanguagesView& view, LanguageSet languages);

    // Raise EDevException when the list has no selection.
    Language GetDisplayLanguage() const;
    Language GetModifyLanguage() const;
    void SetDisplayLanguage(Language language);
    void SetModifyLanguage(Language language);
    bool OkEnabled() const { return okEnabled_; }

    void FormShow();
    // After the user changed either list.
    void CBoxChange();

private:
    void UpdateOk();

    tSelectLanguagesView& view_;
    bool okEnabled_ = false;
};

// The language selection as a whole: a window with its controller, shown modally.
class tSelectLanguagesDialog {
public:
    virtual ~tSelectLanguagesDialog() = default;
    virtual tDlgSelectLanguagesController& Controller() = 0;
    // Shows the window modally and returns its modal result (framework::mrOk, mrCancel).
    virtual int ShowModal() = 0;
};

// Creates the language selection for the set; the Qt side supplies it, tests a fake.
using SelectLanguagesFactory =
    std::function<std::unique_ptr<tSelectLanguagesDialog>(LanguageSet languages)>;

// Shows the selection with the languages of the set, display and edit
// preselected unless they are 12; on "OK" both receive the chosen numbers and
// the result is true. A failure is shown ("Fehler bei der Anzeige des Dialogs
// (Sprachauswahl).") and gives false.
bool SelectLanguages(Language& display, Language& edit, LanguageSet languages,
                     const SelectLanguagesFactory& makeDialog);

} // namespace localization
