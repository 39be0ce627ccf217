#include "framework/platform_application.h"

namespace framework {
namespace {
HeadlessApplication headless;
PlatformApplication* installed = nullptr;
} // namespace

PlatformApplication& Application() {
    return installed ? *installed : headless;
}

void InstallApplication(PlatformApplication* app) {
    installed = app;
}

} // namespace framework
