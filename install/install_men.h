#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

// What INSTALL.MEN's first line says about an install folder. Texts keep the
// file's bytes: the description is in the DOS stream code page.
struct tInstallInfo {
    std::string description;  // at most 60 characters
    std::string directory;    // at most 8
    std::string mainFileName; // at most 12, a DOS 8.3 name
};

struct tInstallTotals {
    int32_t totalBytes = 0;
    int16_t fileCount = 0;
};

struct InstallMenLine {
    tInstallInfo info;
    bool targetOld = false; // PERIBLOCK up to 2001
    bool targetNew = false; // PERIBLOCK from 2002 and VESTRANO
};

constexpr size_t kMaxInstallMenLine = 255;

// The first line as a text file reader sees it: it ends at CR or Ctrl-Z (an LF
// alone is an ordinary character) and holds at most 255 characters.
std::string FirstInstallMenLine(std::string_view fileBytes);

// Splits the line into its columns and derives the target devices.
InstallMenLine ParseInstallMenLine(std::string_view line);

// Removes spaces and middle dots (183) at both ends.
std::string TrimField(std::string_view field);

} // namespace install
