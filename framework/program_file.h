#pragma once

#include <filesystem>

namespace framework {

// The running executable; its folder is the program folder.
const std::filesystem::path& ProgramFile();
// Lets a test place the program elsewhere; an empty path restores the executable.
void SetProgramFile(const std::filesystem::path& file);

} // namespace framework
