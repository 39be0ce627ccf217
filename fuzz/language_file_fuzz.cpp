// Language files (plain and both frames) as they come from disk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/language_fuzz_setup.h"
#include "localization/vek_language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpLanguageFuzzing();
    try {
        const auto file =
            localization::LoadLanguageFileFromBytes({reinterpret_cast<const char*>(data), size});
        // Asks for every index from 0 through Count() + 1, so the two numbers after the last text
        // are tried as well; a file that fails to load ends the run quietly.
        for (int n = 0; n <= file->Count() + 1; ++n)
            file->GetText(static_cast<std::uint16_t>(n));
    } catch (const framework::Exception&) {
    }
    return 0;
}
