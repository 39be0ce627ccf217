#pragma once

#include <filesystem>

#include "localization/text_source_build.h"

namespace localization {

enum class tPlacement { Written, Kept };

// Puts a file the build generates into the program folder, and a copy of it
// into lastFolder. A file already there is replaced only when it holds what
// the build wrote last time (the copy in lastFolder) or what it writes now;
// any other one is the language editor's saved or compiled work and is kept.
// Range items files count as the same when they hold the same categories and
// compile to the same texts in every language. Raises framework::Exception naming a file that
// cannot be read or written.
tPlacement PlaceGeneratedFile(const std::filesystem::path& programFolder,
                              const std::filesystem::path& lastFolder, const tGeneratedFile& file);

// After the language editor's work was taken into the source: the files of
// the program folder count as the build's own, so that the next build
// replaces them with what it makes of the source.
void AdoptProgramFiles(const std::filesystem::path& programFolder,
                       const std::filesystem::path& lastFolder,
                       const std::vector<tGeneratedFile>& files);

// Whether two range items files hold the same items: per item the same
// category and, in every language, the same text or the same German text
// where it has none (files that do not load differ).
bool SameRangeItemsFile(const std::string& a, const std::string& b);

} // namespace localization
