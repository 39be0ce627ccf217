#pragma once

namespace localization {

// Register the stream classes with the class registry, each group once; the
// modules of language files and language projects do so at their start.
void RegisterLanguageFileClasses();
void RegisterLanguageProjectClasses();
// Both groups, for a program or test that reads these files without the modules.
void RegisterLanguageClasses();

} // namespace localization
