#pragma once

#include "localization/dlg_language_project_editor_controller.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {

// The language selection on its window.
localization::SelectLanguagesFactory SelectLanguagesWindow();
// The language editor on its window, choosing its languages on the selection window.
localization::LanguageProjectEditorFactory LanguageProjectEditorWindow();

// Opens the language editor's window modally: the opener a window program
// installs, so that the language editor component's hot key opens it.
bool OpenLanguageProjectEditor(const std::string& projectPath,
                               const std::vector<std::string>* categories,
                               const std::function<void()>& compiled);

} // namespace gui
