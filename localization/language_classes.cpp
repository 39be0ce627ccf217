#include "localization/language_classes.h"

#include "framework/tvobject_registry.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"

namespace localization {
namespace {

template <class T> framework::StreamClassRecord RecordOf() {
    return {T::kClassID, &framework::LoadStreamable<T>, nullptr};
}

} // namespace

void RegisterLanguageClasses() {
    static framework::StreamClassRecord records[] = {
        RecordOf<tLanguageFileItem>(), RecordOf<tLanguageFile>(),    RecordOf<tLanguageItem>(),
        RecordOf<tRangeItem>(),        RecordOf<tRangeItems>(),      RecordOf<tRange>(),
        RecordOf<tLanguage>(),         RecordOf<tLanguageProject>(),
    };
    static const bool registered = [] {
        for (auto& record : records)
            framework::RegisterStreamClass(record);
        return true;
    }();
    (void)registered;
}

} // namespace localization
