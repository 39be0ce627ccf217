#pragma once

namespace framework {

class ModuleRegistry;

// Registers the stream classes of the framework (collections and
// tStreamItem) in their fixed order; once per process.
void RegisterObjectStreamClasses();

// The object-stream module: at start the classes above and code page 437.
void RegisterObjectStreamModule(ModuleRegistry& registry);

} // namespace framework
