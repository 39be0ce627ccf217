#pragma once

#include <cstdint>
#include <string>

#include "framework/list_control.h"

namespace localization {

// A language number: 0 "Deutsch" ... 11 "Litauisch"; 12 is no language.
using Language = std::uint8_t;
constexpr Language kNoLanguage = 12;

// A set of languages: bit n stands for language n.
using LanguageSet = std::uint16_t;
constexpr LanguageSet LanguageBit(Language language) {
    return language < 16 ? static_cast<LanguageSet>(1u << language) : 0;
}

// The German name (Windows-1252). Raises for numbers above 12.
std::string GetLanguageName(Language language);
// The three-digit code, the extension of the language's file; "" for 12.
std::string GetLanguageCode(Language language);
// The first language whose code equals code exactly; 12 when none does.
Language GetLanguageByCode(const std::string& code);
// The Windows code page of the language's texts. Raises for numbers above 12.
std::uint16_t GetLanguageCodePage(Language language);

// Lists the names of the languages in the set, sorted, each with its number.
void FillLanguageComboBox(framework::ListControl* box, LanguageSet languages);
// The number of the selected entry; raises when nothing is selected.
Language GetSelectedLanguage(const framework::ListControl* box);
// Selects the first entry of the language; no selection when it is missing.
void SetSelectedLanguage(framework::ListControl* box, Language language);

} // namespace localization
