/*
 * Registers the stream classes of language files and language projects with the framework's class
 * registry. Each group is guarded by its own flag, so repeated calls register nothing twice.
 */
#include "localization/language_classes.h"

#include "framework/tvobject_registry.h"
#include "localization/vek_language_file.h"
#include "localization/vek_language_project.h"

namespace localization {
namespace {

template <class T> framework::StreamClassRecord RecordOf() {
    // Pairs the class's kClassID with the generic loader instantiated for T.
    return {T::kClassID, &framework::LoadStreamable<T>, nullptr};
}

template <std::size_t N> void RegisterOnce(framework::StreamClassRecord (&records)[N], bool& done) {
    if (done)
        return;
    for (auto& record : records)
        framework::RegisterStreamClass(record);
    done = true;
}

} // namespace

// The records are static, so they stay alive for the whole program after registration.
void RegisterLanguageFileClasses() {
    static framework::StreamClassRecord records[] = {RecordOf<tLanguageFileItem>(),
                                                     RecordOf<tLanguageFile>()};
    static bool done = false;
    RegisterOnce(records, done);
}

void RegisterLanguageProjectClasses() {
    static framework::StreamClassRecord records[] = {
        RecordOf<tLanguageItem>(), RecordOf<tRangeItem>(), RecordOf<tRangeItems>(),
        RecordOf<tRange>(),        RecordOf<tLanguage>(),  RecordOf<tLanguageProject>(),
    };
    static bool done = false;
    RegisterOnce(records, done);
}

// Either group may already be registered; each one checks its own flag.
void RegisterLanguageClasses() {
    RegisterLanguageFileClasses();
    RegisterLanguageProjectClasses();
}

} // namespace localization
