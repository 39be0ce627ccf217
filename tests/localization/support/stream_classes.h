#pragma once

namespace testsupport {

// Registers the framework's and the language classes, as the program's start does.
void RegisterLanguageStreamClasses();

} // namespace testsupport
