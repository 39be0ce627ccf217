#pragma once

#include <string>

namespace testsupport {

// Registers the framework's stream classes the first time it is called, as
// the object-stream module does at program start.
void RegisterStreamClassesOnce();

// One stored object of every framework class, nested: the bytes a memory
// stream holds after putting it.
std::string NestedFrameworkObjects();

} // namespace testsupport
