/*
 * Wires the framework's language-file hook to this module: opening and closing language files, and
 * converting between language numbers, codes and names, are forwarded to the localization
 * functions.
 */
#include "localization/language_file_hook.h"

#include "framework/language_file_hook.h"
#include "localization/language_table.h"
#include "localization/text_table.h"

namespace localization {

void InstallLanguageFileHook() {
    framework::LanguageFileHook hook;
    // The path is handed on as a string.
    hook.Open = [](const std::filesystem::path& file) { OpenLanguageFile(file.string()); };
    hook.Close = [] { CloseLanguageFile(); };
    hook.Code = [](uint8_t language) { return GetLanguageCode(language); };
    hook.ByCode = [](const std::string& code) { return GetLanguageByCode(code); };
    hook.Name = [](uint8_t language) { return GetLanguageName(language); };
    framework::InstallLanguageFileHook(std::move(hook));
}

} // namespace localization
