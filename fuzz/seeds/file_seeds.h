#pragma once

#include "fuzz/seeds/seed_store.h"

#include <filesystem>

namespace fuzzseeds {

// Seeds of the targets that read a stored format, made from the built files,
// the test fixtures and the writers of each format.
void AddSettingsSeeds(SeedStore& store);
void AddInstallMenSeeds(SeedStore& store, const std::filesystem::path& samplesFolder);
void AddPortRangeSeeds(SeedStore& store);
void AddLanguageSeeds(SeedStore& store, const std::filesystem::path& languageFile);
void AddObjectStreamSeeds(SeedStore& store);
void AddRfc2217Seeds(SeedStore& store);

} // namespace fuzzseeds
