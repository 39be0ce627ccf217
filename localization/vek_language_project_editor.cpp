/*
 * Parses short-cut names into key codes with modifier bits, reads a keyboard-redirection switch
 * from an ini file, and implements a form component that takes over the form's key-down handler to
 * open a language editor on its hot keys. The registered module's initialization fills the
 * redirection flag. Each TLanguageProjectEditor reads that flag once in its constructor, so the
 * module must run before components are built. A key matching ShortCut or ShortCut2 goes through
 * OpenEditor to the installed opener, which calls back Compiled. Compiled may reopen the language
 * file and then fires OnCompiled. The flag and the opener are function-local statics shared by all
 * components.
 */
#include "localization/vek_language_project_editor.h"

#include "framework/app_object.h"
#include "framework/ini_file.h"
#include "framework/message_beep.h"
#include "framework/module_registry.h"
#include "framework/program_file.h"
#include "framework/vek_app.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"
#include "localization/text_table.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace localization {
namespace {

// Starts true, so keys are redirected until ReadKeyboardRedirection has read otherwise.
bool& RedirectionFlag() {
    static bool flag = true;
    return flag;
}

// Empty until an opener is installed; an empty std::function tests false, which
// EditLanguageProject checks.
tLanguageProjectEditorOpener& Opener() {
    static tLanguageProjectEditorOpener opener;
    return opener;
}

// The virtual-key code of a key name: F1..F24, a letter or a digit.
uint16_t KeyCodeOfName(const std::string& name) {
    // The Windows virtual-key codes of letters and digits equal their uppercase ASCII codes, so
    // "a" gives 65.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(name[0])));
    // Otherwise only "F" followed by one or two characters can pass; "F" alone or "F100" gives 0.
    if (name.size() < 2 || name.size() > 3 ||
        std::toupper(static_cast<unsigned char>(name[0])) != 'F')
        return 0;
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    // F1 becomes 112 and F24 becomes 135, the Windows VK_F1..VK_F24 codes; "F0" or "F25" gives 0.
    return number >= 1 && number <= 24 ? static_cast<uint16_t>(111 + number) : 0;
}

} // namespace

// Example: F3 (114) with Shift and Ctrl gives 114 | 0x2000 | 0x4000 = 0x6072.
TShortCut ShortCutOf(uint16_t key, tShiftState shift) {
    TShortCut value = key;
    if (shift.Shift)
        value |= scShift;
    if (shift.Ctrl)
        value |= scCtrl;
    if (shift.Alt)
        value |= scAlt;
    return value;
}

TShortCut TextToShortCut(const std::string& text) {
    std::string rest = text;
    tShiftState shift;
    const std::pair<std::string_view, bool*> modifiers[] = {
        {"Shift+", &shift.Shift}, {"Ctrl+", &shift.Ctrl}, {"Alt+", &shift.Alt}};
    // Passes repeat until one strips nothing, so modifiers come in any order and case:
    // "ctrl+Shift+F3" loses "ctrl+" in the first pass and "Shift+" in the second, leaving "F3".
    for (bool found = true; found;) {
        found = false;
        for (auto [prefix, flag] : modifiers) {
            // substr from 0 never throws; a rest shorter than the prefix is compared whole and
            // simply fails.
            if (framework::SameTextIgnoringCase(std::string_view(rest).substr(0, prefix.size()),
                                                prefix)) {
                rest.erase(0, prefix.size());
                *flag = true;
                found = true;
            }
        }
    }
    const uint16_t key = KeyCodeOfName(rest);
    // Modifiers without a known key, such as "Ctrl+", yield 0 rather than bare modifier bits.
    return key == 0 ? 0 : ShortCutOf(key, shift);
}

bool KeyboardRedirection() {
    return RedirectionFlag();
}

void ReadKeyboardRedirection(const std::filesystem::path& kelvorIni) {
    // Reset first, so a failed read after one that turned it off still leaves redirection on.
    RedirectionFlag() = true;
    try {
        framework::IniFile ini(kelvorIni);
        RedirectionFlag() = ini.ReadBool("Einstellungen", "Tastaturumleitung", true);
    } catch (const std::exception&) {
        // An unreadable switch file leaves the keys redirected.
    }
}

void RegisterLanguageEditorSwitchModule(framework::ModuleRegistry& registry,
                                        std::filesystem::path kelvorIni) {
    // Initialization reads the switch from the path captured by move; finalization only logs.
    registry.Register(
        framework::ModuleSlot::LanguageEditorSwitch,
        [kelvorIni = std::move(kelvorIni)] {
            framework::LogLine("\xB7 VEK_LanguageProjectEditor (initialization) ...",
                               framework::LogBegin);
            ReadKeyboardRedirection(kelvorIni);
            framework::LogLine("\xB7 ... VEK_LanguageProjectEditor (initialization)",
                               framework::LogEnd);
        },
        [] {
            framework::LogLine("\xB7 VEK_LanguageProjectEditor (finalization) ...",
                               framework::LogBegin);
            framework::LogLine("\xB7 ... VEK_LanguageProjectEditor (finalization)",
                               framework::LogEnd);
        });
}

void InstallLanguageProjectEditorOpener(tLanguageProjectEditorOpener opener) {
    // Replaces any earlier opener; an empty one turns opening off again.
    Opener() = std::move(opener);
}

bool EditLanguageProject(const std::string& projectPath, const std::vector<std::string>* categories,
                         const std::function<void()>& compiled) {
    // False when no opener is installed, otherwise the opener's own result.
    return Opener() && Opener()(projectPath, categories, compiled);
}

TLanguageProjectEditor::TLanguageProjectEditor(tKeyDownSlot* owner)
    : ShortCut(TextToShortCut("F3")), owner_(owner) {
    framework::JoinLanguageEditors(*this);
    // Without an application object, editing counts as permitted.
    const bool permitted = !framework::AppObject || framework::AppObject->LanguageEditingEnabled();
    if (KeyboardRedirection() && permitted && owner_) {
        // The previous handler is kept so KeyDown can pass every key on and DetachFromForm can
        // restore it; the new handler captures this, so it must be removed before the component
        // dies.
        replaced_ = owner_->OnKeyDown;
        owner_->OnKeyDown = [this](uint16_t& key, tShiftState shift) { KeyDown(key, shift); };
        hooked_ = true;
    }
}

TLanguageProjectEditor::~TLanguageProjectEditor() {
    // Detaching first keeps the form from calling into a component being destroyed.
    DetachFromForm();
    framework::LeaveLanguageEditors(*this);
}

void TLanguageProjectEditor::DetachFromForm() {
    // Repeated calls and never-hooked components do nothing; owner_ is non-null whenever hooked_
    // is set.
    if (!hooked_)
        return;
    owner_->OnKeyDown = replaced_;
    replaced_ = nullptr;
    hooked_ = false;
}

void TLanguageProjectEditor::SetLanguageProject(const std::string& value) {
    // Stored names may come from either file system.
    const size_t cut = value.find_last_of("\\/:");
    // Backslash, slash and colon all count as separators: "C:\dir\x.dlp" and "C:x.dlp" both give
    // "x.dlp"; a value ending in a separator gives an empty name, which ProjectPath treats as no
    // project.
    languageProject_ = cut == std::string::npos ? value : value.substr(cut + 1);
}

std::string TLanguageProjectEditor::ProjectPath() const {
    if (languageProject_.empty())
        return {};
    return (framework::ProgramFile().parent_path() / languageProject_).string();
}

bool TLanguageProjectEditor::OpenEditor(const std::vector<std::string>* categories) {
    std::error_code error;
    const std::string path = ProjectPath();
    // The error_code overload keeps a failed check from throwing; an error counts as no file.
    if (!Enabled || path.empty() || !std::filesystem::is_regular_file(path, error)) {
        framework::MessageBeep(framework::kBeepError);
        return false;
    }
    // Returns true once the editor was called, whatever the editor itself returns.
    EditLanguageProject(path, categories, [this] { Compiled(); });
    return true;
}

void TLanguageProjectEditor::KeyDown(uint16_t& key, tShiftState shift) {
    const TShortCut pressed = ShortCutOf(key, shift);
    bool handled = false;
    // ShortCut is checked first, so when both short-cuts are equal only the editor for the
    // categories opens.
    if (pressed == ShortCut)
        handled = OpenEditor(&categories_);
    else if (ShortCut2 != 0 && pressed == ShortCut2)
        handled = OpenEditor(nullptr);
    // A handled key is zeroed, so the form's own handler, still called below, sees no key.
    if (handled)
        key = 0;
    if (replaced_)
        replaced_(key, shift);
}

void TLanguageProjectEditor::Compiled() {
    // Wraps OnCompiled so it receives this component as sender.
    RunCompiledNotification(AutoReload, [this] {
        if (OnCompiled)
            OnCompiled(*this);
    });
}

void RunCompiledNotification(bool autoReload, const std::function<void()>& onCompiled) {
    // The language file is reopened before onCompiled runs.
    if (autoReload)
        ReopenLanguageFile();
    if (onCompiled)
        onCompiled();
}

} // namespace localization
