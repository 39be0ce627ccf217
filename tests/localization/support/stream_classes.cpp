#include "tests/localization/support/stream_classes.h"

#include "framework/tvobject_collection.h"
#include "framework/tvobject_registry.h"
#include "localization/language_classes.h"

namespace testsupport {

void RegisterLanguageStreamClasses() {
    static framework::StreamClassRecord collection{
        framework::tCollection::kClassID, &framework::LoadStreamable<framework::tCollection>,
        nullptr};
    if (!framework::FindStreamClass(framework::tCollection::kClassID, true))
        framework::RegisterStreamClass(collection);
    localization::RegisterLanguageClasses();
}

} // namespace testsupport
