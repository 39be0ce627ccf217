/*
 * Builds and shows the framework's message boxes and its single non-modal information window.
 * BuildRequest turns a text, a kind and a button bit set into a MessageRequest, taking its
 * captions from functors. The framework's boxes pass language-file captions; MessageDlg passes
 * fixed literals. Every request is shown through InstalledDialogs(). The file-scope flag
 * infoWindowOpen decides whether ShowInfoWindow creates the window or only replaces its text.
 */
#include "framework/vek_msg.h"

#include "framework/language_text_hook.h"
#include "framework/message_pump.h"
#include "framework/win1252.h"

#include <array>

namespace framework {
namespace {

// A caption comes from the language file when one is loaded (number > 0).
struct CaptionText {
    // A number of 0 or less makes Caption always use the literal, as for the two "Alle …" buttons
    // below.
    int number;
    const char* literal; // UTF-8
};

// Indexed by static_cast of MessageKind, so this order must match the enum's values for the four
// non-Custom kinds.
constexpr std::array<CaptionText, 4> kKindCaptions = {{
    {409, "Warnung"},
    {391, "Fehler"},
    {410, "Information"},
    {411, "Bestätigung"},
}};

struct ButtonSpec {
    const char* name;
    CaptionText caption;
    int modalResult;
};

// Indexed by the ButtonKind value (bit number), so this order must match the enum. Help closes
// with mrNone.
constexpr std::array<ButtonSpec, kButtonKindCount> kButtons = {{
    {"Yes", {412, "Ja"}, mrYes},
    {"No", {413, "Nein"}, mrNo},
    {"OK", {289, "OK"}, mrOk},
    {"Cancel", {43, "Abbruch"}, mrCancel},
    {"Abort", {43, "Abbruch"}, mrAbort},
    {"Retry", {414, "Wiederholen"}, mrRetry},
    {"Ignore", {415, "Ignorieren"}, mrIgnore},
    {"All", {416, "Alle"}, mrAll},
    {"NoToAll", {0, "Alle nein"}, mrNoToAll},
    {"YesToAll", {0, "Alle ja"}, mrYesToAll},
    {"Help", {417, "Hilfe"}, mrNone},
}};

// The platform's own captions, for MessageDlg.
constexpr std::array<const char*, 4> kPlatformKindCaptions = {"Warnung", "Fehler", "Information",
                                                              "Bestätigen"};
// Also indexed by ButtonKind, in the same order as kButtons.
constexpr std::array<const char*, kButtonKindCount> kPlatformButtonCaptions = {
    "Ja",   "Nein",          "OK",          "Abbrechen", "Abbrechen", "Wiederholen", "Ignorieren",
    "Alle", "Nein für alle", "Ja für alle", "Hilfe"};

// The language text replaces the literal only when the number is positive and a language file is
// loaded. Otherwise the UTF-8 literal is converted to Windows-1252.
std::string Caption(const CaptionText& caption) {
    if (caption.number > 0 && LanguageTextsLoaded())
        return LanguageText(caption.number);
    return Win1252(caption.literal);
}

// Index in request.Buttons, not the ButtonKind value. This is -1 when the kind is absent.
int IndexOf(const MessageRequest& request, ButtonKind kind) {
    for (size_t i = 0; i < request.Buttons.size(); ++i)
        if (request.Buttons[i].Kind == kind)
            return static_cast<int>(i);
    return -1;
}

int FirstPresent(const MessageRequest& request, std::initializer_list<ButtonKind> kinds) {
    for (const ButtonKind kind : kinds)
        if (const int index = IndexOf(request, kind); index >= 0)
            return index;
    return -1;
}

// The caption functors are the only difference between the framework's boxes and MessageDlg.
// Layout, button order and the default/cancel choice are shared.
template <typename KindCaption, typename ButtonCaptionOf>
MessageRequest BuildRequest(const std::string& text, MessageKind kind, MessageButtons buttons,
                            int helpContext, KindCaption kindCaption,
                            ButtonCaptionOf buttonCaption) {
    MessageRequest request;
    request.Kind = kind;
    // Custom never reaches kindCaption, so the caption tables need no Custom entry.
    request.Caption = kind == MessageKind::Custom ? ApplicationTitle() : kindCaption(kind);
    request.Text = text;
    request.HelpContext = helpContext;
    // Buttons are appended in ascending bit order, whatever order the caller had in mind. Bits at
    // kButtonKindCount and above are ignored.
    for (int bit = 0; bit < kButtonKindCount; ++bit) {
        const auto buttonKind = static_cast<ButtonKind>(bit);
        if (buttons & ButtonBit(buttonKind))
            request.Buttons.push_back({buttonKind, kButtons[bit].name, buttonCaption(buttonKind),
                                       kButtons[bit].modalResult});
    }
    // Example: for a set of Yes, No and Cancel the buttons sit at indices 0, 1 and 2. OK is
    // absent, so the default is Yes (0), and the cancel button is Cancel (2). With none of the
    // listed kinds present, the index is -1.
    request.DefaultButton =
        FirstPresent(request, {ButtonKind::OK, ButtonKind::Yes, ButtonKind::Retry});
    request.CancelButton =
        FirstPresent(request, {ButtonKind::Cancel, ButtonKind::No, ButtonKind::OK});
    return request;
}

// The wrapper of every message call.
int MessageCall(const std::string& text, MessageKind kind, MessageButtons buttons) {
    // While the application runs, the framework form is shown without a help context. Once it has
    // terminated, the same request goes out flagged as a plain system box.
    if (!ApplicationTerminated())
        return ShowMessageForm(text, kind, buttons, 0);
    MessageRequest request = BuildMessageRequest(text, kind, buttons);
    request.SystemBox = true;
    return InstalledDialogs().ShowMessage(request);
}

// Only one information window exists at a time. This flag is true only after ShowInfoWindow has
// created it successfully.
bool infoWindowOpen = false;

} // namespace

std::string MessageKindCaption(MessageKind kind) {
    if (kind == MessageKind::Custom)
        return ApplicationTitle();
    // Unlike BuildRequest, this also serves Custom directly with the application title.
    return Caption(kKindCaptions[static_cast<size_t>(kind)]);
}

std::string ButtonCaption(ButtonKind kind) {
    return Caption(kButtons[static_cast<size_t>(kind)].caption);
}

MessageRequest BuildMessageRequest(const std::string& text, MessageKind kind,
                                   MessageButtons buttons, int helpContext) {
    return BuildRequest(text, kind, buttons, helpContext, MessageKindCaption, ButtonCaption);
}

int ShowMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons,
                    int helpContext) {
    return InstalledDialogs().ShowMessage(BuildMessageRequest(text, kind, buttons, helpContext));
}

void ShowErrorMessage(const std::string& text) {
    MessageCall(text, MessageKind::Error, mbOK);
}

void ShowInformationMessage(const std::string& text) {
    MessageCall(text, MessageKind::Information, mbOK);
}

void ShowWarningMessage(const std::string& text) {
    MessageCall(text, MessageKind::Warning, mbOK);
}

bool AskYesNo(const std::string& text) {
    return MessageCall(text, MessageKind::Confirmation, mbYesNo) == mrYes;
}

int AskYesNoCancel(const std::string& text) {
    return MessageCall(text, MessageKind::Confirmation, mbYesNoCancel);
}

void ShowInfoWindow(const std::string& text) {
    Dialogs& dialogs = InstalledDialogs();
    // An open window only gets its new text. Processing pending messages lets it repaint before
    // the caller carries on with its work.
    if (infoWindowOpen) {
        dialogs.SetInfoWindowText(text);
        Pump().ProcessMessages();
        return;
    }
    try {
        dialogs.ShowInfoWindow(MessageKindCaption(MessageKind::Information), text);
        infoWindowOpen = true;
    } catch (const std::exception& e) {
        dialogs.CloseInfoWindow(); // the half-built window
        ShowErrorMessage(std::string("Fehler beim Anzeigen des Dialogs (Informationen).\r") +
                         e.what());
        return;
    }
    Pump().ProcessMessages();
}

void CloseInfoWindow() {
    if (!infoWindowOpen)
        return;
    // The flag is cleared before closing, so a throw from CloseInfoWindow still leaves it false.
    infoWindowOpen = false;
    InstalledDialogs().CloseInfoWindow();
}

bool InfoWindowOpen() {
    return infoWindowOpen;
}

// Uses the same layout and default/cancel rules as the framework boxes. Kind and button captions
// come from the fixed tables and ignore the language file; Custom still takes the application
// title.
int MessageDlg(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext) {
    const auto kindCaption = [](MessageKind k) {
        return Win1252(kPlatformKindCaptions[static_cast<size_t>(k)]);
    };
    const auto buttonCaption = [](ButtonKind k) {
        return Win1252(kPlatformButtonCaptions[static_cast<size_t>(k)]);
    };
    return InstalledDialogs().ShowMessage(
        BuildRequest(text, kind, buttons, helpContext, kindCaption, buttonCaption));
}

} // namespace framework
