#pragma once

#include "framework/language_editor_registry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace framework {
class ModuleRegistry;
}

namespace localization {

// A short-cut value: the key code plus these for the modifiers held.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

struct tShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

TShortCut ShortCutOf(uint16_t key, tShiftState shift);
// A key name such as "F3", "Shift+F3" or "Ctrl+A"; 0 for a name it does not know.
TShortCut TextToShortCut(const std::string& text);

// A form's key-down event (key code in and out), which a component may take over.
using tKeyEvent = std::function<void(uint16_t& key, tShiftState shift)>;
struct tKeyDownSlot {
    tKeyEvent OnKeyDown;
};

// Whether the language editor's hot keys may take a form's keys at all:
// "Tastaturumleitung" of section "Einstellungen" in KELVOR.ini, true unless
// the file says otherwise; a file that cannot be read leaves it true.
bool KeyboardRedirection();
void ReadKeyboardRedirection(const std::filesystem::path& kelvorIni);
// The language editor keyboard switch module: reads the KELVOR.ini in effect once.
void RegisterLanguageEditorSwitchModule(framework::ModuleRegistry& registry,
                                        std::filesystem::path kelvorIni);

// Opens the language editor on a project for the categories (none: the
// items without category); compiled runs after each successful compilation.
// Returns whether the editor was closed with "OK".
using tLanguageProjectEditorOpener =
    std::function<bool(const std::string& projectPath, const std::vector<std::string>* categories,
                       const std::function<void()>& compiled)>;
// The language editor's windows install the opener; without one nothing opens.
void InstallLanguageProjectEditorOpener(tLanguageProjectEditorOpener opener);
bool EditLanguageProject(const std::string& projectPath, const std::vector<std::string>* categories,
                         const std::function<void()>& compiled);

// The component's compiled notification: reopens the current language file
// when autoReload is set, then calls onCompiled when there is one.
void RunCompiledNotification(bool autoReload, const std::function<void()>& onCompiled);

// The language editor component of a form: while keyboard redirection is on
// and the application object permits language editing, it takes the form's
// key-down event and opens the editor on its hot keys.
class TLanguageProjectEditor : public framework::tLanguageEditorLink {
public:
    // owner: the key-down event of the form that owns the component, or none.
    explicit TLanguageProjectEditor(tKeyDownSlot* owner);
    ~TLanguageProjectEditor() override;
    TLanguageProjectEditor(const TLanguageProjectEditor&) = delete;
    TLanguageProjectEditor& operator=(const TLanguageProjectEditor&) = delete;

    bool Enabled = true;
    const std::string& LanguageProject() const { return languageProject_; }
    // Keeps the file-name part only.
    void SetLanguageProject(const std::string& value);
    const std::vector<std::string>& Categories() const { return categories_; }
    void SetCategories(std::vector<std::string> value) { categories_ = std::move(value); }
    TShortCut ShortCut;
    TShortCut ShortCut2 = 0; // 0: none
    bool AutoReload = true;
    std::function<void(TLanguageProjectEditor& sender)> OnCompiled;

    // The hot-key handler that stands in for the form's key-down event.
    void KeyDown(uint16_t& key, tShiftState shift);
    // After the editor compiled the language file.
    void Compiled();

    // The program folder with the project's file name; empty without a project.
    std::string ProjectPath() const;
    bool Hooked() const { return hooked_; }
    // Puts the form's own key-down handler back.
    void DetachFromForm() override;

private:
    bool OpenEditor(const std::vector<std::string>* categories);

    tKeyDownSlot* owner_;
    std::string languageProject_ = "KELVOR.dlp";
    std::vector<std::string> categories_;
    tKeyEvent replaced_;
    bool hooked_ = false;
};

} // namespace localization
