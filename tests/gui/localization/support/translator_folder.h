#pragma once

#include "tests/install/support/program_folder.h"

#include <filesystem>
#include <string>

namespace editortest {

// A temporary copy of the program folder as the build leaves it for a
// translator: the language files KelvorInstall.049 and .044, the language
// project KELVOR.dlp and its range items in Spracheditor/.
class TranslatorFolder : public installtest::ProgramFolder {
public:
    TranslatorFolder();

    std::filesystem::path Project() const { return *this / "KELVOR.dlp"; }
    std::filesystem::path RangeFile(const std::string& range) const {
        return *this / "Spracheditor" / (range + ".dri");
    }
    // Stores the editor's languages (codes) as an earlier editor would have.
    void StoreLanguages(const std::string& display, const std::string& modify) const;
    // An editor setting of KelvorInstall.INI; "<none>" when there is none.
    std::string Setting(const std::string& key) const;
    // Text number of the built language file of the code in this folder.
    std::string LanguageText(const std::string& code, int number) const;

    // Where the build left the program folder.
    static std::filesystem::path BuiltProgramFolder();
};

// The range of the installation window's texts and the position of its
// "Installieren" (text 687) in it.
constexpr const char* kInstallRange = "ProgrammeInstallieren";
constexpr int kInstallRangeFirst = 673;

} // namespace editortest
