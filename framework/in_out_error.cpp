#include "framework/in_out_error.h"

#include "framework/win1252.h"

namespace framework {

EInOutError WriteError(const std::filesystem::path& fileName, int errorCode) {
    return EInOutError("Fehler (" + std::to_string(errorCode) + ") beim Schreiben der Datei \"" +
                           Win1252(fileName.string()) + "\".",
                       fileName, errorCode);
}

} // namespace framework
