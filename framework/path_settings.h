#pragma once

#include <string>

namespace framework {

// The number of the search path "Spracheditor", the folder of the language
// project's range items files.
constexpr int kLanguageEditorSearchPath = 8192;

// A program's search-path settings: numbered folder entries.
class PathSettings {
public:
    virtual ~PathSettings() = default;
    // The folder of entry number, ending with "/"; false when there is no such entry.
    virtual bool FindFolder(int number, std::string& folder) const = 0;
};

} // namespace framework
