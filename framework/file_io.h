#pragma once

#include <filesystem>
#include <string>

namespace framework {

// Reads the whole file into bytes. Returns 0, or the system's error number
// (ENOENT when the file does not exist); bytes is then empty.
int ReadFileBytes(const std::filesystem::path& file, std::string& bytes);

// Replaces the file as a whole: the bytes go to a temporary file in the same
// folder, which is renamed over the old one only when complete. A failure
// raises EInOutError naming the file and leaves the old file as it was.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes);

} // namespace framework
