#include "framework/platform_application.h"

#include "framework/win1252.h"

#include <cstdio>

namespace framework {
namespace {
HeadlessApplication headless;
PlatformApplication* installed = nullptr;
} // namespace

void HeadlessApplication::HandleException(const std::exception& e) {
    const std::string text = Utf8(e.what());
    std::fprintf(stderr, "%s\n", text.c_str());
}

PlatformApplication& Application() {
    return installed ? *installed : headless;
}

void InstallApplication(PlatformApplication* app) {
    installed = app;
}

} // namespace framework
