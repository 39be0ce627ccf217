#pragma once

#include <memory>
#include <string>
#include <vector>

#include "localization/language_text_source.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"

namespace localization {

// The program's language project file, in the program folder.
constexpr const char* kLanguageProjectFileName = "KELVOR.dlp";

// One range item per text number of the range, the k-th item of all ranges
// being text number k: its category and one language item per text of its
// line; a number without a line is an item without category and texts.
std::unique_ptr<tRangeItems> MakeRangeItems(const tTextSource& source,
                                            const tTextSourceRange& range);

// The project: the source's languages with their files applicationName + "." +
// code, and its ranges in order, kept in the folder "Spracheditor".
std::unique_ptr<tLanguageProject> MakeLanguageProject(const tTextSource& source,
                                                      const std::string& applicationName);

// The language file straight from the source: text k of the language, its
// German text where the line has none.
std::unique_ptr<tLanguageFile> MakeLanguageFile(const tTextSource& source, Language language);

// A file of the program folder that the build writes.
struct tGeneratedFile {
    std::string Path; // relative to the program folder, with "/"
    std::string Bytes;
};

// The project, its range items files and one language file per language.
std::vector<tGeneratedFile> GenerateProgramFiles(const tTextSource& source,
                                                 const std::string& applicationName);

} // namespace localization
