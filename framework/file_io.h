#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework {

// Why a file was not used, besides the system's error numbers.
constexpr int kNotRegularFile = -1; // a pipe, device or socket
constexpr int kFileTooLarge = -2;   // larger than the reader's limit
constexpr int kNameTooLong = -3;    // longer than the framework's names

// The framework's file names hold at most this many characters.
constexpr std::size_t kMaxFileNameLength = 255;

// Size limits of the framework's readers.
constexpr std::int64_t kMaxSettingsFileSize = std::int64_t{1} << 20;

// A file's name as messages show it: Windows-1252, control characters and
// bytes without a character escaped.
std::string FileNameText(const std::filesystem::path& file);

// True when the name has more characters than the framework's names hold.
bool FileNameTooLong(const std::string& name);

// The reason for an error above or a system error number, in German
// (Windows-1252); limit is the reader's size limit for kFileTooLarge.
std::string FileErrorReason(int error, std::int64_t limit = 0);

// True for what a reader refuses before it reads anything: a folder, what is
// not a regular file, a file too large, a name too long.
bool RefusedBeforeReading(int error);

// "Die Datei "<name>" wird nicht gelesen (<reason>)."
std::string NotReadMessage(const std::filesystem::path& file, int error, std::int64_t limit);

// Opens a file with the given open flags without ever blocking on a pipe or
// device, and only when it is a regular file: anything else is not opened for
// good (nothing is created or truncated in its place). Returns the descriptor,
// or -1 with error set to the system's error number (EISDIR for a folder) or
// kNotRegularFile.
int OpenRegularFile(const std::filesystem::path& file, int flags, int& error);

// Reads a regular file of at most maxSize bytes; the size is checked before
// anything is allocated. Returns 0, or an error above or the system's error
// number (ENOENT when the file does not exist); bytes is then empty.
int ReadFileBytes(const std::filesystem::path& file, std::string& bytes, std::int64_t maxSize);

// Writes all the bytes, going on after interruptions; false with errno set
// (EIO when the file takes nothing).
bool WriteAll(int fd, std::string_view bytes);

// A new, empty file beside the target that no one else uses, its name cut to
// stay within the file system's limit on one name. Returns the descriptor, or
// -1 with errno set.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary);

// Replaces the file as a whole: the bytes go to a new temporary file in the
// same folder, are flushed to disk with the old file's permissions and renamed
// over the old one only when complete. A failure raises EInOutError naming the
// file and leaves the old file as it was; what is not a regular file is never
// replaced.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes);

} // namespace framework
