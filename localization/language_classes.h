#pragma once

namespace localization {

// Registers the stream classes of language files and language projects with
// the class registry; later calls do nothing. The loaders call it themselves.
void RegisterLanguageClasses();

} // namespace localization
