#pragma once

#include "framework/exception.h"

#include <filesystem>
#include <string>

namespace framework {

// A file could not be opened, written or replaced. FileName is the file's own
// path; ErrorCode the system's error number, or one of file_io.h's reasons.
class EInOutError : public Exception {
public:
    EInOutError(std::string message, std::filesystem::path fileName, int errorCode)
        : Exception(std::move(message)), FileName(std::move(fileName)), ErrorCode(errorCode) {}

    std::filesystem::path FileName;
    int ErrorCode;
};

// "Fehler (<errno>) beim Schreiben der Datei "<name>" (<reason>)." in
// Windows-1252; without the number for a reason that is not a system error.
EInOutError WriteError(const std::filesystem::path& fileName, int errorCode);

} // namespace framework
