/*
 * Registers the framework's stream classes once and the language classes on every call.
 */
#include "tests/localization/support/stream_classes.h"

#include "localization/language_classes.h"
#include "tests/support/stream_classes.h"

namespace testsupport {

void RegisterLanguageStreamClasses() {
    RegisterStreamClassesOnce();
    localization::RegisterLanguageClasses();
}

} // namespace testsupport
