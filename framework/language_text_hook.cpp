/*
 * Holds a copy of the installed text hook; when a function is missing, LanguageTextsLoaded reports
 * false and LanguageText returns "".
 */
#include "framework/language_text_hook.h"

namespace framework {
namespace {
LanguageTextHook installedHook;
}

void InstallLanguageTextHook(LanguageTextHook hook) { installedHook = hook; }

bool LanguageTextsLoaded() { return installedHook.Loaded && installedHook.Loaded(); }

std::string LanguageText(int number) {
    return installedHook.Text ? installedHook.Text(number) : std::string();
}

} // namespace framework
