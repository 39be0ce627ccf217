/*
 * Loads the built German language file and checks a sample of its numbered texts across all
 * groups. GetText returns code-page bytes, so each UTF-8 literal is passed through Win1252 before
 * the comparison.
 */
#include <gtest/gtest.h>

#include "framework/win1252.h"
#include "localization/vek_language_file.h"
#include "tests/localization/support/stream_classes.h"

namespace {

TEST(BuiltLanguageFile, HoldsTheGermanTextsOfEveryGroup) {
    testsupport::RegisterLanguageStreamClasses();
    const auto file = localization::LoadLanguageFile(KELVOR_LANGUAGE_FILE_049);
    struct Row {
        int number;
        const char* text;
    };
    const Row rows[] = {
        {23, "Dateiname:"},
        {43, "Abbruch"},
        {83, "Schließen"},
        {289, "OK"},
        {391, "Fehler"},
        {398, "Die Suchpfadeinstellungen konnten nicht gespeichert werden."},
        {409, "Warnung"},
        {411, "Bestätigung"},
        {417, "Hilfe"},
        {675, "Reduzierte Ansicht"},
        {686, "Neues Protokoll"},
        {687, "Installieren"},
        {696, "Programme installieren"},
        {707, "Die Installation wurde abgebrochen."},
        {716, "Erneut auf die Bestätigung warten?"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(file->GetText(row.number), framework::Win1252(row.text)) << row.number;
    // 716 is the highest text number, the one of the last row. Numbers 1 and 705 lie inside that
    // range yet carry an empty text.
    EXPECT_EQ(file->Count(), 716);
    EXPECT_EQ(file->GetText(1), "");
    EXPECT_EQ(file->GetText(705), "");
}

} // namespace
