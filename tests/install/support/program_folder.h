#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>

namespace installtest {

// A temporary copy of the program folder for the application object: a
// program file and the built KelvorInstall.049 beside it. A printer with A4
// paper stands in for the system's, and the language-file module answers the
// application object. The framework looks there while the object lives.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withLanguageFile = true);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
    // The folder as the program names it: with a trailing "/".
    std::string Folder() const;

    // Copies the generated sample folders into a "Gerätesoftware" folder
    // beside the program and returns that folder.
    std::filesystem::path AddSamples() const;

    // Where the build generated the sample folders.
    static std::filesystem::path GeneratedSamples();
    static std::filesystem::path BuiltLanguageFile();

private:
    testsupport::TempDir dir_;
};

// The name of the sample folder of the family ("VESTRANO", "PERIBLOCK", "OMNIVEX").
std::filesystem::path SampleFolder(const std::filesystem::path& samples, const std::string& family);

} // namespace installtest
