/*
 * Binds the language editing to its Qt windows. Each factory returns a lambda that builds the
 * matching dialog when called. The editor's factory passes on the selection factory, so the editor
 * can open the language selection itself. OpenLanguageProjectEditor runs EditLanguageProject with
 * the editor's window factory and returns its result.
 */
#include "gui/localization/language_editor_windows.h"

#include "gui/localization/tDlgLanguageProjectEditor.h"
#include "gui/localization/tDlgSelectLanguages.h"

namespace gui {

localization::SelectLanguagesFactory SelectLanguagesWindow() {
    return [](localization::LanguageSet languages) {
        return std::make_unique<tDlgSelectLanguages>(languages);
    };
}

localization::LanguageProjectEditorFactory LanguageProjectEditorWindow() {
    return [](const std::string& projectPath, const std::vector<std::string>* categories) {
        return std::make_unique<tDlgLanguageProjectEditor>(projectPath, categories,
                                                           SelectLanguagesWindow());
    };
}

bool OpenLanguageProjectEditor(const std::string& projectPath,
                               const std::vector<std::string>* categories,
                               const std::function<void()>& compiled) {
    return localization::EditLanguageProject(projectPath, categories, compiled,
                                             LanguageProjectEditorWindow());
}

} // namespace gui
