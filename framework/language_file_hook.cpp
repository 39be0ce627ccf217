/*
 * Stores the installed language-file hook; LanguageFiles hands it out only when all five of its
 * functions are set, and raises otherwise.
 */
#include "framework/language_file_hook.h"

#include "framework/exception.h"

namespace framework {
namespace {
LanguageFileHook installed;
}

void InstallLanguageFileHook(LanguageFileHook hook) {
    installed = std::move(hook);
}

const LanguageFileHook& LanguageFiles() {
    if (!installed.Open || !installed.Close || !installed.Code || !installed.ByCode ||
        !installed.Name)
        throw Exception("Kein Sprachdateimodul installiert.");
    return installed;
}

} // namespace framework
