#include "localization/text_table.h"

#include <memory>

#include "framework/language_text_hook.h"
#include "framework/win1252.h"
#include "localization/vek_language_file.h"

namespace localization {
namespace {

std::unique_ptr<tLanguageFile> currentFile;
std::string currentFileName;

void AnswerFrameworkTextRequests() {
    framework::InstallLanguageTextHook({&LanguageFileLoaded, &GetLanguageText});
}

} // namespace

void OpenLanguageFile(const std::string& fileName) {
    AnswerFrameworkTextRequests();
    CloseLanguageFile();
    currentFileName = fileName;
    try {
        currentFile = LoadLanguageFile(fileName);
    } catch (const framework::Exception& e) {
        throw framework::Exception(framework::Win1252("Fehler beim Öffnen der Sprachdatei \"") +
                                   fileName + "\".\r" + e.Message);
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
    return currentFile->GetText(static_cast<std::uint16_t>(number & 0xFFFF));
}

} // namespace localization
