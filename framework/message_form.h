#pragma once

#include "framework/dialogs.h"

#include <array>
#include <string>
#include <vector>

namespace framework {

struct Size {
    int Width = 0;
    int Height = 0;
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Text measured with the message form's font, as the window system draws it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The extent of text on one line.
    virtual Size SingleLine(const std::string& text) = 0;
    // The extent of text wrapped at words within maxWidth, tabs expanded; wider
    // than maxWidth only when a single word is.
    virtual Size Wrapped(const std::string& text, int maxWidth) = 0;
};

// Width of each button kind's caption, measured the first time the kind is
// shown and kept for the rest of the process (0 = not measured yet).
using ButtonWidthCache = std::array<int, kButtonKindCount>;
ButtonWidthCache& ProcessButtonWidths();

// The layout of a message box; a window implementation only draws it.
struct tMessageForm {
    struct Button {
        DialogButton Button;
        Rect Bounds;
    };

    std::string Caption;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int Left = 0; // client area centred on the screen
    int Top = 0;
    bool HasImage = false; // the kind's 32 x 32 icon, named "Image"
    Rect Image;
    std::string Text; // the label named "Message"
    Rect Message;
    std::vector<Button> Buttons;
    int DefaultButton = -1;
    int CancelButton = -1;
};

// Lays out the request for the given font and screen.
tMessageForm CreateMessageForm(const MessageRequest& request, TextMeasurer& measurer, Size screen,
                               bool rightToLeft, ButtonWidthCache& buttonWidths);

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

} // namespace framework
