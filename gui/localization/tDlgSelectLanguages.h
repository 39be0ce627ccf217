#pragma once

#include "gui/framework/combo_box_list.h"
#include "gui/framework/widget_components.h"
#include "localization/dlg_select_languages_controller.h"

#include <QDialog>

#include <memory>

namespace Ui {
class tDlgSelectLanguages;
}

namespace gui {

// The language selection "Sprachauswahl": the languages for the editor's two
// columns. The window hands the lists' changes to its controller and enables
// "OK" as it says.
class tDlgSelectLanguages : public QDialog,
                            private localization::tSelectLanguagesView,
                            public localization::tSelectLanguagesDialog {
    Q_OBJECT

public:
    // Create(Languages): both lists hold the languages of the set.
    explicit tDlgSelectLanguages(localization::LanguageSet languages);
    ~tDlgSelectLanguages() override;

    localization::tDlgSelectLanguagesController& Controller() override { return *controller_; }
    int ShowModal() override;

    // Escape and the close box act as "Abbrechen".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    framework::ListControl& CBoxDisplayLanguage() override { return *display_; }
    framework::ListControl& CBoxModifyLanguage() override { return *modify_; }
    void SetOkEnabled(bool enabled) override;
    framework::tForm* Form() override { return &form_; }

    std::unique_ptr<Ui::tDlgSelectLanguages> ui_;
    FormComponent form_{*this};
    std::unique_ptr<ComboBoxList> display_;
    std::unique_ptr<ComboBoxList> modify_;
    std::unique_ptr<localization::tDlgSelectLanguagesController> controller_;
};

} // namespace gui
