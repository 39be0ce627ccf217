/*
 * Builds the exception for a failed write; the message names the file and the reason, and shows
 * the error code in parentheses only when it is positive.
 */
#include "framework/in_out_error.h"

#include "framework/file_io.h"

namespace framework {

EInOutError WriteError(const std::filesystem::path& fileName, int errorCode) {
    const std::string number = errorCode > 0 ? " (" + std::to_string(errorCode) + ")" : "";
    return EInOutError("Fehler" + number + " beim Schreiben der Datei \"" + FileNameText(fileName) +
                           "\" (" + FileErrorReason(errorCode) + ").",
                       fileName, errorCode);
}

} // namespace framework
