#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/path_settings.h"
#include "localization/vek_language_project.h"

namespace localization {

// The range items file of a range: its file name in the folder of the search
// path "Spracheditor". Raises when there are no path settings or no such entry.
std::string GetRangeItemsFileName(const tRange* range, const framework::PathSettings* paths);

// The language file of a project language: the file-name part of its
// FileName in programFolder (which ends with "/"); "" for an empty name.
std::string GetProjectLanguageFileName(const tLanguage* language, const std::string& programFolder);

// The first language of the project with that number; raises EDevException
// "Sprache "<name>" konnte nicht ermittelt werden." when there is none.
const tLanguage& FindProjectLanguage(const tLanguageProject& project, Language language);

// The language file of language from the range items files of all ranges, in
// project order; afterRange is called after each range.
std::unique_ptr<tLanguageFile> BuildLanguageFile(const tLanguageProject& project, Language language,
                                                 const framework::PathSettings* paths,
                                                 const std::function<void()>& afterRange = {});

// Builds the language file of language and saves it over the language's file.
void CompileLanguage(const tLanguageProject& project, Language language,
                     const framework::PathSettings* paths, const std::string& programFolder);

} // namespace localization
