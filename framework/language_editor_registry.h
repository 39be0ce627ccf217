#pragma once

namespace framework {

// A language editor component on a form; it joins the registry while it
// exists so that the application object can detach every one of them.
class tLanguageEditorLink {
public:
    virtual ~tLanguageEditorLink() = default;
    // Detaches the component from its form.
    virtual void DetachFromForm() = 0;
};

void JoinLanguageEditors(tLanguageEditorLink& editor);
void LeaveLanguageEditors(tLanguageEditorLink& editor);
// Detaches every registered language editor.
void DetachAllLanguageEditors();

} // namespace framework
