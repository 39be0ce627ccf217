/*
 * Turns a language project into one compiled language file. For each range, its range items file
 * is found in the folder of the search path "Spracheditor", loaded, and its texts for the chosen
 * language are added to a single tLanguageFile. CompileLanguage then saves that file in the
 * program folder. Names stored in the project are cut to their last name part first.
 */
#include "localization/language_compile.h"

#include "framework/dev_exception.h"
#include "framework/file_io.h"
#include "framework/vek_format.h"
#include "framework/win1252.h"

namespace localization {
namespace {

constexpr const char* kCompileRoutine = "tDlgLanguageProjectEditor.Compile";

// Names stored in projects may carry Windows folders: the part after the last \, / or :.
std::string FileNamePart(const std::string& name) {
    // Example: "x\y\a.dri" gives "a.dri"; a name without any separator is kept whole.
    const size_t separator = name.find_last_of("\\/:");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

std::string WithTrailingSlash(std::string folder) {
    // Example: "dir" becomes "dir/", while "dir/" stays as it is.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string GetRangeItemsFileName(const tRange* range, const framework::PathSettings* paths) {
    if (!range)
        throw framework::EDevException(framework::Win1252("Ungültige Bereichsinstanz."),
                                       "tDlgLanguageProjectEditor.GetRangeItemsFileName");
    std::string folder;
    // Missing path settings and a failed lookup both raise the same framework::Exception, not an
    // EDevException.
    if (!paths || !paths->FindFolder(framework::kLanguageEditorSearchPath, folder))
        throw framework::Exception(
            framework::Win1252("Der Suchpfad \"Spracheditor\" konnte nicht ermittelt werden."));
    return WithTrailingSlash(folder) + FileNamePart(range->GetFileName());
}

std::string GetProjectLanguageFileName(const tLanguage* language,
                                       const std::string& programFolder) {
    if (!language)
        throw framework::EDevException(framework::Win1252("Ungültige Sprachinstanz."),
                                       kCompileRoutine);
    const std::string name = FileNamePart(language->FileName);
    return name.empty() ? std::string() : WithTrailingSlash(programFolder) + name;
}

const tLanguage& FindProjectLanguage(const tLanguageProject& project, Language language) {
    // The index from IndexOfLanguage goes straight to GetLanguage; when that yields no entry, the
    // function raises.
    const tLanguage* entry = project.GetLanguage(project.IndexOfLanguage(language));
    if (!entry)
        throw framework::EDevException::CreateFmt(
            framework::Win1252("Sprache \"%s\" konnte nicht ermittelt werden."),
            {GetLanguageName(language)}, kCompileRoutine);
    return *entry;
}

std::unique_ptr<tLanguageFile> BuildLanguageFile(const tLanguageProject& project, Language language,
                                                 const framework::PathSettings* paths,
                                                 const std::function<void()>& afterRange) {
    auto languageFile = std::make_unique<tLanguageFile>();
    // Ranges are added into the one file in project order; a range whose items do not load aborts
    // the whole build with an exception naming the range and the file.
    for (int i = 0; i < project.RangeCount(); ++i) {
        const tRange* range = project.GetRange(i);
        const std::string fileName = GetRangeItemsFileName(range, paths);
        const auto items = LoadRangeItems(fileName);
        if (!items)
            throw framework::Exception(
                framework::Format(framework::Win1252("Die Einträge für den Bereich \"%s\" konnten "
                                                     "nicht geladen werden (Datei \"%s\")."),
                                  {range->Name, framework::FileNameText(fileName)}));
        FillLanguageFile(languageFile.get(), items.get(), language);
        // afterRange runs only once a range has been added.
        if (afterRange)
            afterRange();
    }
    return languageFile;
}

void CompileLanguage(const tLanguageProject& project, Language language,
                     const framework::PathSettings* paths, const std::string& programFolder) {
    // The language is looked up first, so an unknown language fails before any file is read; the
    // file is saved only after every range was built, so a failing range leaves the saved file
    // untouched.
    const tLanguage& entry = FindProjectLanguage(project, language);
    const auto languageFile = BuildLanguageFile(project, language, paths);
    SaveLanguageFile(GetProjectLanguageFileName(&entry, programFolder), languageFile.get());
}

} // namespace localization
