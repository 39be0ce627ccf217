#pragma once

#include "framework/language_text_hook.h"

#include <string>

namespace testsupport {

// A language file in which every number reads "T<number>", so that a test
// sees which texts were used. Installed for its lifetime.
struct NumberedTexts {
    NumberedTexts() {
        framework::InstallLanguageTextHook(
            {[] { return true; }, [](int n) { return "T" + std::to_string(n); }});
    }
    ~NumberedTexts() { framework::InstallLanguageTextHook({}); }
    NumberedTexts(const NumberedTexts&) = delete;
    NumberedTexts& operator=(const NumberedTexts&) = delete;
};

} // namespace testsupport
