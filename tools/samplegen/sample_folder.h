#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace samplegen {

struct SampleFile {
    std::string name; // upper-case DOS 8.3
    std::string bytes;
};

// An install folder: its INSTALL.MEN line and its files.
struct SampleFolder {
    std::string folderName;   // UTF-8
    std::string description;  // UTF-8; written in DOS code page 437
    std::string directory;    // at most 8 characters
    std::string mainFile;     // one of the files
    std::string deviceType;   // empty: the 80-character line of PERIBLOCK up to 2001
    std::time_t modified = 0; // last write of every file
    std::vector<SampleFile> files;
};

// Text as a DOS program of the device family stores it (code page 437).
std::string Dos437(const std::string& utf8);

// The first line of INSTALL.MEN: description in columns 1-60, directory
// 61-68, main file 69-80, the device type from 81 on.
std::string InstallMenLine(const SampleFolder& folder);

// The complete INSTALL.MEN (CR LF line ends).
std::string InstallMen(const SampleFolder& folder);

// Deterministic bytes that look like packed binary data.
std::string PseudoRandomBytes(size_t size, uint32_t seed);

// Deterministic DOS text (CR LF, code page 437) of exactly the given size.
std::string TextBytes(size_t size, const std::string& firstLineUtf8);

// A moment of local time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute);

// Writes the folder with its INSTALL.MEN under parent; an existing folder of
// that name is replaced. Raises std::filesystem::filesystem_error or
// std::runtime_error naming the file when a write fails.
std::filesystem::path WriteSampleFolder(const std::filesystem::path& parent,
                                        const SampleFolder& folder);

// The demo's "Gerätesoftware": PERIBLOCK up to 2001, VESTRANO, and both.
std::vector<SampleFolder> DemoFolders();

} // namespace samplegen
