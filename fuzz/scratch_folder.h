#pragma once

#include <filesystem>
#include <string_view>

namespace fuzzing {

// A folder of this process's own under the temporary folder, removed when
// the process ends: for targets whose readers take a file, not bytes.
const std::filesystem::path& ScratchFolder();

// Replaces the file with exactly these bytes.
void WriteScratchFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace fuzzing
