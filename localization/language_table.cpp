/*
 * Holds one table row per language number from 0 to 12, with its German name, code and Windows
 * code page. The lookups index the table directly. The list helpers fill, read and set lists whose
 * entries carry language numbers as values.
 */
#include "localization/language_table.h"

#include <array>

#include "framework/dev_exception.h"
#include "framework/win1252.h"

namespace localization {
namespace {

// name is stored as UTF-8 and passed through Win1252 wherever it is handed out.
struct LanguageEntry {
    const char* name; // UTF-8
    const char* code;
    std::uint16_t codePage;
};

// Bulgarian and Lithuanian texts are stored in 1250, as existing files have them.
constexpr std::array<LanguageEntry, kNoLanguage + 1> kLanguages = {{
    {"Deutsch", "049", 1252},
    {"Englisch", "044", 1252},
    {"Portugiesisch", "351", 1252},
    {"Russisch", "007", 1251},
    {"Französisch", "033", 1252},
    {"Bulgarisch", "359", 1250},
    {"Italienisch", "039", 1252},
    {"Türkisch", "090", 1254},
    {"Tschechisch", "420", 1250},
    {"Slowakisch", "421", 1250},
    {"Rumänisch", "040", 1250},
    {"Litauisch", "370", 1250},
    {"(keine)", "", 1252},
}};

const LanguageEntry& EntryOf(Language language, const char* routine) {
    // Only numbers above 12 are rejected; 12 itself yields the "(keine)" row.
    if (language > kNoLanguage)
        throw framework::EDevException(framework::Win1252("Ungültige Sprachkennung (") +
                                           std::to_string(language) + ").",
                                       routine);
    return kLanguages[language];
}

void CheckBox(const framework::ListControl* box, const char* routine) {
    if (!box)
        throw framework::EDevException(framework::Win1252("Ungültige Aufklapplisteninstanz."),
                                       routine);
}

} // namespace

std::string GetLanguageName(Language language) {
    return framework::Win1252(EntryOf(language, "GetLanguageName").name);
}

std::string GetLanguageCode(Language language) {
    // Unlike the name and code page lookups, this one never raises: numbers above 12 give an empty
    // code.
    return language <= kNoLanguage ? kLanguages[language].code : "";
}

Language GetLanguageByCode(const std::string& code) {
    // The comparison is exact, so "49" does not find the row with "049" and the result is 12.
    for (Language n = 0; n <= kNoLanguage; ++n)
        if (code == kLanguages[n].code)
            return n;
    return kNoLanguage;
}

std::uint16_t GetLanguageCodePage(Language language) {
    return EntryOf(language, "GetLanguageCodePage").codePage;
}

void FillLanguageComboBox(framework::ListControl* box, LanguageSet languages) {
    CheckBox(box, "FillLanguageComboBox");
    box->Clear();
    // Bit 12 adds the "(keine)" entry too. Example: the set 0b11 lists Deutsch and Englisch with
    // the values 0 and 1.
    for (Language n = 0; n <= kNoLanguage; ++n)
        if (languages & LanguageBit(n))
            box->Add(framework::Win1252(kLanguages[n].name), n);
    // Sorting is switched on only after every entry is added; each entry keeps its number as its
    // value, so readers go by value and not by position.
    box->SetSorted(true);
}

Language GetSelectedLanguage(const framework::ListControl* box) {
    CheckBox(box, "GetSelectedLanguage");
    const int selected = box->Selected();
    if (selected < 0)
        throw framework::EDevException(framework::Win1252("Ungültige Sprachauswahl."),
                                       "GetSelectedLanguage");
    return static_cast<Language>(box->Value(selected));
}

void SetSelectedLanguage(framework::ListControl* box, Language language) {
    CheckBox(box, "SetSelectedLanguage");
    // Searches by value, because sorted positions need not match language numbers; Select(-1)
    // clears the selection when no entry matches.
    for (int i = 0; i < box->Count(); ++i)
        if (box->Value(i) == language) {
            box->Select(i);
            return;
        }
    box->Select(-1);
}

} // namespace localization
