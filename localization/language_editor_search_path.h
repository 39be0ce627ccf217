#pragma once

#include <string>

#include "framework/path_settings.h"

namespace localization {

// The folder of the range items files, named like the search path it stands for.
constexpr const char* kLanguageEditorFolder = "Spracheditor";

// This program has no search-path settings; its one search path, "Spracheditor",
// is the folder Spracheditor beside the program, when that folder exists.
class tProgramSearchPaths : public framework::PathSettings {
public:
    bool FindFolder(int number, std::string& folder) const override;
};

// The folder of the running program, with a trailing "/".
std::string ProgramFolder();

} // namespace localization
