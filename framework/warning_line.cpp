/*
 * Sends each warning to the sink installed last, or, while none is installed, to standard error
 * after converting it from Windows-1252 to UTF-8.
 */
#include "framework/warning_line.h"

#include "framework/win1252.h"

#include <cstdio>

namespace framework {
namespace {
std::function<void(const std::string&)> installed;
} // namespace

void ShowWarningLine(const std::string& text) {
    if (installed) {
        installed(text);
        return;
    }
    std::fprintf(stderr, "%s\n", Utf8(text).c_str());
}

void InstallWarningLineSink(std::function<void(const std::string& text)> sink) {
    installed = std::move(sink);
}

} // namespace framework
