#pragma once

namespace testsupport {

// Registers the framework's stream classes the first time it is called, as
// the object-stream module does at program start.
void RegisterStreamClassesOnce();

} // namespace testsupport
