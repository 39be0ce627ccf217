#pragma once

#include "install/file_inventory.h"
#include "install/install_men.h"

#include <filesystem>
#include <string>
#include <vector>

namespace install {

// What the installation window knows about the folder examined last.
struct InstallDescription {
    tInstallInfo info;
    tInstallTotals totals;
    std::vector<tFileInfo> files; // ascending by size
    uint32_t fileDate = 0;        // the main file's last write, packed DOS date and time
    bool targetOld = false;
    bool targetNew = false;
};

// The texts of the window's information box.
struct InstallInfoTexts {
    std::string LabBeschr, LabBeschrHint;
    std::string LabVerz, LabVerzHint;
    std::string LabName, LabFileDate, LabAnz, LabSize, LabZiel;
};

inline constexpr const char* kDescriptionFileName = "INSTALL.MEN";

// Whether the folder holds an INSTALL.MEN, as a file-existence test sees it:
// a folder of that name is no file.
bool HasDescriptionFile(const std::filesystem::path& folder);

// The first line of an INSTALL.MEN file; only that matters and it holds at
// most 255 characters, so no more is read. Never blocks on a pipe of that
// name. False when the file cannot be opened or read, or is not a regular file.
bool ReadFirstLine(const std::filesystem::path& file, std::string& line);

// Examines a selected folder: with an INSTALL.MEN, ReadInstallMen; without
// one, the description is cleared and nothing is said. Returns whether the
// folder can be installed.
bool FolderChanged(const std::filesystem::path& folder, InstallDescription& description);

// Reads and checks the folder's INSTALL.MEN and builds its file list. On
// failure the technician is told why (InfoMessage with "OK") and the
// description is cleared; the target flags are kept then.
bool ReadInstallMen(const std::filesystem::path& folder, InstallDescription& description);

// Rebuilds the file list and the totals. A file whose name or size cannot go
// onto the wire leaves the list empty; the returned text names it.
std::string ReadFileList(const std::filesystem::path& folder, InstallDescription& description);

InstallInfoTexts ShowInstallInfo(const InstallDescription& description);
// Empties the information box, the totals and the install info; the file
// list stays until ReadFileList rebuilds it.
InstallInfoTexts ClearInstallInfo(InstallDescription& description);

// The messages of a failed examination (lines separated by LF CR).
std::string ReadErrorMessage();
std::string InvalidFileMessage();

} // namespace install
