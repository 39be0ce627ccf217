#pragma once

#include "framework/dialogs.h"

#include <string>

namespace framework {

// Captions of the framework's message boxes: the language text when a language
// file is loaded, the German literal otherwise. Custom boxes carry the
// application's title.
std::string MessageKindCaption(MessageKind kind);
std::string ButtonCaption(ButtonKind kind);

// The framework's message box: captions as above, the buttons of the set in bit
// order, default OK, else Yes, else Retry; cancel Cancel, else No, else OK.
MessageRequest BuildMessageRequest(const std::string& text, MessageKind kind,
                                   MessageButtons buttons, int helpContext = 0);
int ShowMessageForm(const std::string& text, MessageKind kind, MessageButtons buttons,
                    int helpContext);

// The message calls. While the program ends they use the system's plain box.
void ShowErrorMessage(const std::string& text);
void ShowInformationMessage(const std::string& text);
void ShowWarningMessage(const std::string& text);
bool AskYesNo(const std::string& text);
// mrYes, mrNo or mrCancel.
int AskYesNoCancel(const std::string& text);

// The one non-modal information window for progress texts.
void ShowInfoWindow(const std::string& text);
void CloseInfoWindow();
bool InfoWindowOpen();

// The platform's own message box with its fixed German captions, not taken from
// the language file (the installation window's InfoMessage is
// MessageDlg(text, MessageKind::Information, buttons, 0)).
int MessageDlg(const std::string& text, MessageKind kind, MessageButtons buttons, int helpContext);

} // namespace framework
