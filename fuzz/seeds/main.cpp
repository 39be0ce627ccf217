// Fills one seed folder per fuzz target.
// Usage: kelvor-fuzz-seeds SEED_FOLDER LANGUAGE_FILE SAMPLES_FOLDER
#include "framework/tvobject_module.h"
#include "fuzz/seeds/exchange_seeds.h"
#include "fuzz/seeds/file_seeds.h"
#include "fuzz/silent_dialogs.h"
#include "localization/language_classes.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kelvor-fuzz-seeds SEED_FOLDER LANGUAGE_FILE SAMPLES_FOLDER\n";
        // 64 is the sysexits usage-error code.
        return 64;
    }
    try {
        // Dialogs are silenced and the stream classes registered before any seed is made, because
        // the seeds run program code that may show messages and read or write object streams.
        fuzzing::InstallSilentDialogs();
        framework::RegisterObjectStreamClasses();
        localization::RegisterLanguageClasses();
        fuzzseeds::SeedStore store(argv[1]);
        fuzzseeds::AddSettingsSeeds(store);
        // The arguments are SEED_FOLDER, LANGUAGE_FILE and SAMPLES_FOLDER, so the samples are
        // argv[3] and the language file argv[2].
        fuzzseeds::AddInstallMenSeeds(store, argv[3]);
        fuzzseeds::AddPortRangeSeeds(store);
        fuzzseeds::AddLanguageSeeds(store, argv[2]);
        fuzzseeds::AddObjectStreamSeeds(store);
        fuzzseeds::AddRfc2217Seeds(store);
        fuzzseeds::AddExchangeSeeds(store);
    } catch (const std::exception& e) {
        std::cerr << "kelvor-fuzz-seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
