/*
 * Keeps a process-wide list of pointers to registered language editors, each at most once; editors
 * join and leave it themselves, and DetachAllLanguageEditors calls DetachFromForm on each of them.
 */
#include "framework/language_editor_registry.h"

#include <algorithm>
#include <vector>

namespace framework {
namespace {
std::vector<tLanguageEditorLink*>& Editors() {
    static std::vector<tLanguageEditorLink*> editors;
    return editors;
}
} // namespace

void JoinLanguageEditors(tLanguageEditorLink& editor) {
    if (std::find(Editors().begin(), Editors().end(), &editor) == Editors().end())
        Editors().push_back(&editor);
}

void LeaveLanguageEditors(tLanguageEditorLink& editor) {
    std::erase(Editors(), &editor);
}

void DetachAllLanguageEditors() {
    // A detached editor may leave the registry while we walk it.
    const std::vector<tLanguageEditorLink*> snapshot = Editors();
    for (tLanguageEditorLink* editor : snapshot)
        if (std::find(Editors().begin(), Editors().end(), editor) != Editors().end())
            editor->DetachFromForm();
}

} // namespace framework
