#pragma once

#include <string>

namespace framework {
class ModuleRegistry;
}

namespace localization {

// The current language file of the process, from which every window takes its
// texts by number. Opening a file also answers the framework's text requests.

// Makes fileName the current language file. A file that does not hold every
// text the programs use is refused. On failure no file is current and the
// exception's message begins with "Fehler beim Öffnen der Sprachdatei "<name>".\r".
void OpenLanguageFile(const std::string& fileName);
// Frees the current file; the name is kept for ReopenLanguageFile.
void CloseLanguageFile();
// Opens the file of the last OpenLanguageFile again (after the editor wrote it).
void ReopenLanguageFile();
bool LanguageFileLoaded();
// The name given to the last OpenLanguageFile, also when it failed.
const std::string& CurrentLanguageFileName();

// Text number (low 16 bits, unsigned) of the current file; "" without a file
// or for a number the file does not hold.
std::string GetLanguageText(int number);

// The language-file module: registers the stream classes of language files at
// its start; its end frees the current file and forgets its name.
void RegisterLanguageFileModule(framework::ModuleRegistry& registry);

} // namespace localization
