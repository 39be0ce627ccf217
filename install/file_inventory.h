#pragma once

#include "install/install_men.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace install {

// One file of an install folder. The name is the Windows-1252 form that goes
// into the file list and onto the wire; path is the file's own name on disk.
struct tFileInfo {
    std::string name;
    int32_t size = 0;
    uint32_t time = 0; // packed DOS date and time, local
    std::filesystem::path path;
};

// A directory entry as the folder search reports it.
struct DirectoryEntry {
    std::string fileName; // as the file system has it (UTF-8)
    uint64_t size = 0;
    std::time_t modified = 0;
};

// The regular files of a folder in the order the search yields them: by their
// Windows-1252 names upper-cased. Hidden files (a leading "."), folders, links
// to folders, devices and other special entries are left out.
std::vector<DirectoryEntry> SearchFolder(const std::filesystem::path& folder);

// The Windows-1252 form of a file name, upper-cased: names that only differ
// in case are the same file to the device.
std::string SearchKey(const std::string& fileName);

// Ascending upper-cased Windows-1252 order, ties by the raw bytes so every run is the same.
void SortAsSearched(std::vector<DirectoryEntry>& entries);

struct FileInventory {
    std::vector<tFileInfo> files; // ascending by size; equal sizes keep the search order
    tInstallTotals totals;
    // Why the folder cannot be installed, naming the file ("" when it can).
    std::string problem;
};

// Builds the file list from the entries in search order.
FileInventory BuildFileInventory(const std::filesystem::path& folder,
                                 const std::vector<DirectoryEntry>& entries);

} // namespace install
