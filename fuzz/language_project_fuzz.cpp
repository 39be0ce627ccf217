// Language project files (KELVOR.dlp).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/language_fuzz_setup.h"
#include "localization/vek_language_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpLanguageFuzzing();
    try {
        const auto project =
            localization::LoadLanguageProjectFromBytes({reinterpret_cast<const char*>(data), size});
        project->GetLanguages();
        // Every range index below RangeCount() is looked up; GetRange may yield null, and only a
        // range it returned has its file name asked for.
        for (int i = 0; i < project->RangeCount(); ++i)
            if (const localization::tRange* range = project->GetRange(i))
                range->GetFileName();
        project->IsModified();
    } catch (const framework::Exception&) {
    }
    return 0;
}
