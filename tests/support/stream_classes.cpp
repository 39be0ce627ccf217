#include "tests/support/stream_classes.h"

#include "framework/tvobject_module.h"

namespace testsupport {

void RegisterStreamClassesOnce() {
    static const bool registered = (framework::RegisterObjectStreamClasses(), true);
    (void)registered;
}

} // namespace testsupport
