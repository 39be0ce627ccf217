// Range items files (plain and both frames).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/tvobject_module.h"
#include "localization/language_classes.h"
#include "localization/vek_language_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered =
        (framework::RegisterObjectStreamClasses(), localization::RegisterLanguageClasses(), true);
    (void)registered;
    try {
        const auto items = localization::LoadRangeItemsFromBytes(
            {reinterpret_cast<const char*>(data), size}, "fuzz.dri");
        localization::tLanguageFile file;
        localization::FillLanguageFile(&file, items.get(), 1);
        items->AnyMatchesCategory({"ProgrammeInstallieren"});
        items->IsModified();
    } catch (const framework::Exception&) {
    }
    return 0;
}
