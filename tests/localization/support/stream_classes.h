#pragma once

namespace testsupport {

// Registers the collection class that language files and projects contain,
// and the language classes, as the program's start does.
void RegisterLanguageStreamClasses();

} // namespace testsupport
