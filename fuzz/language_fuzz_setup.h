#pragma once

#include "framework/dialogs.h"
#include "framework/tvobject_module.h"
#include "localization/language_classes.h"

// The classes a language file or project may hold, and no message boxes for
// the unregistered class IDs that fuzzed input is full of.
inline void SetUpLanguageFuzzing() {
    class SilentDialogs : public framework::Dialogs {
    public:
        int ShowMessage(const framework::MessageRequest&) override { return framework::mrOk; }
        void ShowInfoWindow(const std::string&, const std::string&) override {}
        void SetInfoWindowText(const std::string&) override {}
        void CloseInfoWindow() override {}
    };
    static SilentDialogs dialogs;
    static const bool done =
        (framework::RegisterObjectStreamClasses(), localization::RegisterLanguageClasses(),
         framework::InstallDialogs(&dialogs), true);
    (void)done;
}
