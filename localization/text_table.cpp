/*
 * Holds the process-wide current language file and its name in two file-local variables.
 * OpenLanguageFile replaces the file, GetLanguageText reads from it, and the module registered
 * with the framework frees both at its end. Opening also installs a hook through which the
 * framework asks whether a file is loaded and fetches its texts.
 */
#include "localization/text_table.h"

#include <memory>

#include "framework/file_io.h"
#include "framework/language_text_hook.h"
#include "framework/module_registry.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"
#include "localization/language_classes.h"
#include "localization/program_texts.h"
#include "localization/vek_language_file.h"

namespace localization {
namespace {

std::unique_ptr<tLanguageFile> currentFile;
std::string currentFileName;

void AnswerFrameworkTextRequests() {
    framework::InstallLanguageTextHook({&LanguageFileLoaded, &GetLanguageText});
}

// A file with fewer texts would leave the programs' later messages blank.
void CheckHoldsTheProgramTexts(const tLanguageFile& file) {
    // Example: a file of 950 texts, against a highest program text number of 1000, is refused.
    if (file.Count() < HighestProgramTextNumber())
        throw framework::Exception(
            framework::Format(framework::Win1252("Die Datei enthält nur %d Texte, die "
                                                 "Programme brauchen %d."),
                              {file.Count(), HighestProgramTextNumber()}));
}

} // namespace

void OpenLanguageFile(const std::string& fileName) {
    // The hook is installed before anything can fail, so it is in place even when loading throws.
    AnswerFrameworkTextRequests();
    // The old file is dropped first, so on any failure no file is current, while the new name is
    // recorded either way.
    CloseLanguageFile();
    currentFileName = fileName;
    try {
        auto file = LoadLanguageFile(fileName);
        CheckHoldsTheProgramTexts(*file);
        // The file becomes current only after it has passed the check.
        currentFile = std::move(file);
    } catch (const framework::Exception& e) {
        // The loader's or the check's message follows the prefix naming the file.
        throw framework::Exception(framework::Win1252("Fehler beim Öffnen der Sprachdatei \"") +
                                   framework::FileNameText(fileName) + "\".\r" + e.Message);
    }
}

void CloseLanguageFile() {
    currentFile.reset();
}

void ReopenLanguageFile() {
    OpenLanguageFile(currentFileName);
}

bool LanguageFileLoaded() {
    return currentFile != nullptr;
}

const std::string& CurrentLanguageFileName() {
    return currentFileName;
}

std::string GetLanguageText(int number) {
    if (!currentFile)
        return {};
    // Only the low 16 bits are used, so 65537 reads text 1 and negative numbers wrap.
    return currentFile->GetText(static_cast<std::uint16_t>(number & 0xFFFF));
}

void RegisterLanguageFileModule(framework::ModuleRegistry& registry) {
    registry.Register(framework::ModuleSlot::LanguageFiles, &RegisterLanguageFileClasses, [] {
        // Runs at the module's end: the file and its name are both forgotten, so
        // ReopenLanguageFile has nothing to reopen afterwards.
        CloseLanguageFile();
        currentFileName.clear();
    });
}

} // namespace localization
