/*
 * Builds the translator's folder by copying from the build's program folder, and reads and writes
 * what the editor keeps in KelvorInstall.INI under DlgLanguageProjectEditor and in the language
 * files.
 */
#include "tests/gui/localization/support/translator_folder.h"

#include "framework/ini_file.h"
#include "localization/vek_language_file.h"

namespace editortest {
namespace fs = std::filesystem;

TranslatorFolder::TranslatorFolder() {
    const fs::path built = BuiltProgramFolder();
    // copy_file without options fails if the target already exists.
    fs::copy_file(built / "KelvorInstall.044", *this / "KelvorInstall.044");
    fs::copy_file(built / "KELVOR.dlp", Project());
    fs::copy(built / "Spracheditor", *this / "Spracheditor", fs::copy_options::recursive);
}

void TranslatorFolder::StoreLanguages(const std::string& display, const std::string& modify) const {
    framework::IniFile settings(*this / "KelvorInstall.INI");
    settings.WriteString("DlgLanguageProjectEditor", "Anzeigesprache", display);
    settings.WriteString("DlgLanguageProjectEditor", "Bearbeitungssprache", modify);
    // UpdateFile puts the values into the file before an editor opens and reads them.
    settings.UpdateFile();
}

std::string TranslatorFolder::Setting(const std::string& key) const {
    return framework::IniFile(*this / "KelvorInstall.INI")
        .ReadString("DlgLanguageProjectEditor", key, "<none>");
}

std::string TranslatorFolder::LanguageText(const std::string& code, int number) const {
    const auto file = localization::LoadLanguageFile((*this / ("KelvorInstall." + code)).string());
    // The text number is narrowed to 16 bits.
    return file->GetText(static_cast<uint16_t>(number));
}

fs::path TranslatorFolder::BuiltProgramFolder() {
    return KELVOR_PROGRAM_DIR;
}

} // namespace editortest
