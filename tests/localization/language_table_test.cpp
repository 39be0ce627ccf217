/*
 * Tests the fixed language table and the combo box helpers built on it. Each language number from
 * 0 to 12 has a name, a three-digit code and a code page; 12 is the "(keine)" entry, which has no
 * code. Larger numbers throw developer exceptions. FillLanguageComboBox replaces the box contents
 * with the set's languages, sorted by name, and each entry keeps its number. GetSelectedLanguage
 * and SetSelectedLanguage map between the selection and the language number, and each helper
 * refuses a null box.
 */
#include "localization/language_table.h"

#include <gtest/gtest.h>

#include "framework/dev_exception.h"
#include "framework/win1252.h"

namespace {

using namespace localization;

TEST(LanguageTable, NamesCodesAndCodePages) {
    struct Row {
        Language language;
        const char* name;
        const char* code;
        std::uint16_t codePage;
    };
    // Names are compared after conversion to Windows-1252, because that is the form the table
    // returns.
    const Row rows[] = {{0, "Deutsch", "049", 1252},    {2, "Portugiesisch", "351", 1252},
                        {3, "Russisch", "007", 1251},   {4, "Französisch", "033", 1252},
                        {5, "Bulgarisch", "359", 1250}, {7, "Türkisch", "090", 1254},
                        {11, "Litauisch", "370", 1250}, {12, "(keine)", "", 1252}};
    for (const Row& row : rows) {
        EXPECT_EQ(GetLanguageName(row.language), framework::Win1252(row.name));
        EXPECT_EQ(GetLanguageCode(row.language), row.code);
        EXPECT_EQ(GetLanguageCodePage(row.language), row.codePage);
    }
}

TEST(LanguageTable, NumbersAbove12AreRefused) {
    try {
        GetLanguageName(13);
        FAIL();
    } catch (const framework::EDevException& e) {
        // The message includes the refused number.
        EXPECT_EQ(e.Message, framework::Win1252("Ungültige Sprachkennung (13)."));
    }
    EXPECT_THROW(GetLanguageCodePage(200), framework::EDevException);
}

TEST(LanguageTable, LanguageByCodeMatchesExactly) {
    // Codes must match in full: there is no trimming and no zero padding.
    EXPECT_EQ(GetLanguageByCode("049"), 0);
    EXPECT_EQ(GetLanguageByCode("370"), 11);
    EXPECT_EQ(GetLanguageByCode("49"), kNoLanguage);
    EXPECT_EQ(GetLanguageByCode(""), kNoLanguage);
    EXPECT_EQ(GetLanguageByCode("049 "), kNoLanguage);
}

TEST(LanguageComboBox, ListsTheSetAlphabeticallyWithNumbers) {
    framework::MemoryListControl box;
    // This leftover entry must vanish when the box is filled.
    box.Add("alt", 99);
    FillLanguageComboBox(&box, LanguageBit(3) | LanguageBit(1) | LanguageBit(0));
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.Text(0), "Deutsch");
    EXPECT_EQ(box.Text(1), "Englisch");
    EXPECT_EQ(box.Text(2), "Russisch");
    // Index 2 is Russisch, and its stored number, 3, comes back.
    box.Select(2);
    EXPECT_EQ(GetSelectedLanguage(&box), 3);
}

TEST(LanguageComboBox, SortsTheWholeTable) {
    framework::MemoryListControl box;
    // Bits above 12 add nothing: 0xFFFF gives exactly the 13 table entries, without an exception.
    FillLanguageComboBox(&box, 0xFFFF);
    ASSERT_EQ(box.Count(), 13);
    // "(keine)" sorts first, because "(" comes before any letter.
    EXPECT_EQ(box.Text(0), "(keine)");
    EXPECT_EQ(box.Text(12), framework::Win1252("Türkisch"));
}

TEST(LanguageComboBox, SelectingAMissingLanguageClearsTheSelection) {
    framework::MemoryListControl box;
    FillLanguageComboBox(&box, LanguageBit(0) | LanguageBit(4));
    SetSelectedLanguage(&box, 4);
    EXPECT_EQ(box.Text(box.Selected()), framework::Win1252("Französisch"));
    // Language 7 is not in the box, so the selection is cleared and reading it throws.
    SetSelectedLanguage(&box, 7);
    EXPECT_EQ(box.Selected(), -1);
    try {
        GetSelectedLanguage(&box);
        FAIL();
    } catch (const framework::EDevException& e) {
        EXPECT_EQ(e.Message, framework::Win1252("Ungültige Sprachauswahl."));
    }
}

TEST(LanguageComboBox, NoBoxIsRefused) {
    const std::string message = framework::Win1252("Ungültige Aufklapplisteninstanz.");
    // The unary plus turns each capture-less lambda into a function pointer, so the initializer
    // list has a single element type.
    for (auto call :
         {+[] { FillLanguageComboBox(nullptr, 1); }, +[] { GetSelectedLanguage(nullptr); },
          +[] { SetSelectedLanguage(nullptr, 0); }}) {
        try {
            call();
            FAIL();
        } catch (const framework::EDevException& e) {
            EXPECT_EQ(e.Message, message);
        }
    }
}

} // namespace
