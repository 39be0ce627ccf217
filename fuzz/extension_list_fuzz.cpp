// Loads KELVOR.EXT content.
#include "framework/dialogs.h"
#include "framework/vek_extension_list.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentDialogs : public framework::Dialogs {
public:
    int ShowMessage(const framework::MessageRequest&) override { return framework::mrOk; }
    void ShowInfoWindow(const std::string&, const std::string&) override {}
    void SetInfoWindowText(const std::string&) override {}
    void CloseInfoWindow() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentDialogs dialogs;
    framework::InstallDialogs(&dialogs);
    framework::ExtensionListFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
