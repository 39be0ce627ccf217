#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace framework {

// What the application object needs of the language-file module, which sits
// above the framework; that module installs its answers.
struct LanguageFileHook {
    // Makes the file the current language file; raises on failure, and then none is current.
    std::function<void(const std::filesystem::path&)> Open;
    std::function<void()> Close;
    // Three-digit code of language 0..12 ("049" for 0, "" for 12).
    std::function<std::string(uint8_t)> Code;
    // Language of a code; 12 when none has it.
    std::function<uint8_t(const std::string&)> ByCode;
    std::function<std::string(uint8_t)> Name;
};

void InstallLanguageFileHook(LanguageFileHook hook);
// Raises when the language-file module has not installed its hook.
const LanguageFileHook& LanguageFiles();

} // namespace framework
