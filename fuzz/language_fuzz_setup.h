#pragma once

#include "framework/tvobject_module.h"
#include "fuzz/silent_dialogs.h"
#include "localization/language_classes.h"

// The classes a language file or project may hold, and no message boxes for
// the unregistered class IDs that fuzzed input is full of.
inline void SetUpLanguageFuzzing() {
    static const bool done =
        (framework::RegisterObjectStreamClasses(), localization::RegisterLanguageClasses(),
         fuzzing::InstallSilentDialogs(), true);
    (void)done;
}
