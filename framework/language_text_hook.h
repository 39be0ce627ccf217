#pragma once

#include <string>

namespace framework {

// The framework asks for numbered texts through this hook; the language-file
// module installs its answers. Without one, no file is loaded.
struct LanguageTextHook {
    bool (*Loaded)() = nullptr;
    std::string (*Text)(int number) = nullptr;
};

void InstallLanguageTextHook(LanguageTextHook hook);

// True when a language file is loaded.
bool LanguageTextsLoaded();
// The text of the number, or "" when no file is loaded or the number is out of range.
std::string LanguageText(int number);

} // namespace framework
