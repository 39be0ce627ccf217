// Range items files (plain and both frames).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/language_fuzz_setup.h"
#include "localization/vek_language_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpLanguageFuzzing();
    try {
        const auto items = localization::LoadRangeItemsFromBytes(
            {reinterpret_cast<const char*>(data), size}, "fuzz.dri");
        localization::tLanguageFile file;
        // The loaded items fill an empty language file, then a category lookup and the modified
        // flag are read; any framework::Exception on the way ends the run quietly.
        localization::FillLanguageFile(&file, items.get(), 1);
        items->AnyMatchesCategory({"ProgrammeInstallieren"});
        items->IsModified();
    } catch (const framework::Exception&) {
    }
    return 0;
}
