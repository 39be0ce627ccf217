#include "framework/platform_application.h"

#include "framework/win1252.h"

#include <cstdio>

namespace framework {
namespace {
HeadlessApplication headless;
PlatformApplication* installed = nullptr;

// Messages break their lines with CR, LF CR or CR LF; a terminal needs LF.
std::string TerminalLines(const std::string& win1252) {
    std::string lines;
    for (size_t i = 0; i < win1252.size(); ++i) {
        const char c = win1252[i];
        if (c != '\r' && c != '\n') {
            lines += c;
            continue;
        }
        // A CR LF or LF CR pair counts as one break, so "a\r\nb" becomes "a\nb", but "\n\n" gives
        // two breaks.
        if (i + 1 < win1252.size() && win1252[i + 1] == (c == '\r' ? '\n' : '\r'))
            ++i;
        lines += '\n';
    }
    return Utf8(lines);
}

} // namespace

void HeadlessApplication::HandleException(const std::exception& e) {
    std::fprintf(stderr, "%s\n", TerminalLines(e.what()).c_str());
}

PlatformApplication& Application() {
    return installed ? *installed : headless;
}

void InstallApplication(PlatformApplication* app) {
    installed = app;
}

} // namespace framework
