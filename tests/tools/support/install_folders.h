#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

namespace testsupport {

// A line of INSTALL.MEN: description, directory, main file, target devices.
std::string InstallMenLine(const std::string& description, const std::string& directory,
                           const std::string& mainFile, const std::string& targets);

// Bytes that differ from file to file.
std::string Pattern(size_t size, int seed);

// An install folder in dir/name for the target devices: INSTALL.MEN, an empty
// file, a file of 8000 bytes (two blocks of the new protocol, four of the old),
// and the main file MAIN.EXE of mainSize bytes.
std::filesystem::path MakeInstallFolder(const TempDir& dir, const std::string& name,
                                        const std::string& targets, size_t mainSize = 3000);

} // namespace testsupport
