// Loads KELVOR.EXT content.
#include "framework/vek_extension_list.h"
#include "fuzz/silent_dialogs.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InstallSilentDialogs();
    // The input becomes a string of exactly size bytes, so zero bytes inside it are kept and don't
    // end it.
    framework::ExtensionListFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
