/*
 * Supplies the only search path this program knows, the Spracheditor folder next to the
 * executable, through the framework's PathSettings interface.
 */
#include "localization/language_editor_search_path.h"

#include "framework/program_file.h"
#include "framework/vek_nuti.h"

namespace localization {

std::string ProgramFolder() {
    std::string folder = framework::ProgramFile().parent_path().string();
    framework::IncludeBackslash(folder);
    return folder;
}

bool tProgramSearchPaths::FindFolder(int number, std::string& folder) const {
    // Any other number is reported as not found, as is a missing folder; in both cases folder is
    // left unchanged.
    if (number != framework::kLanguageEditorSearchPath)
        return false;
    std::string candidate = ProgramFolder() + kLanguageEditorFolder;
    if (!framework::FolderExists(candidate))
        return false;
    framework::IncludeBackslash(candidate);
    folder = candidate;
    return true;
}

} // namespace localization
