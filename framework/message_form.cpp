/*
 * Works out the layout of a message box from a request, a text measurer and the screen size. It
 * measures the average character size once per call, and MulDiv turns the dialog units into
 * pixels. The wrapped text sits beside an optional icon in one block, with a centred row of
 * equally wide buttons below it. Right-to-left mirrors the text and icon horizontally. The
 * button-width cache is passed in and filled across calls, so the first caption measured for a
 * kind fixes that kind's width from then on.
 */
#include "framework/message_form.h"

#include <algorithm>
#include <cstdint>

namespace framework {
namespace {

// Dialog units of the message box, in quarters of the average character width
// and eighths of the character height.
constexpr int kHorzMargin = 8, kVertMargin = 8, kHorzSpacing = 10, kVertSpacing = 10,
              kButtonWidth = 50, kButtonHeight = 14, kButtonSpacing = 4;
constexpr int kIconSize = 32;
// A button is its caption's width plus this much.
constexpr int kButtonCaptionPadding = 8;

Size AverageCharSize(TextMeasurer& measurer) {
    const Size letters =
        measurer.SingleLine("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Integer division by the 52 letters measured truncates, e.g. a width of 370 gives 7.
    return {letters.Width / 52, letters.Height};
}

} // namespace

ButtonWidthCache& ProcessButtonWidths() {
    static ButtonWidthCache widths{};
    return widths;
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is formed in 64 bits so that two large ints cannot overflow before the division.
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Half the divisor is added to the magnitude, so halves round away from zero: MulDiv(10, 7, 4)
    // is (70 + 2) / 4 = 18, and MulDiv(-10, 7, 4) is -18.
    const int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

tMessageForm CreateMessageForm(const MessageRequest& request, TextMeasurer& measurer, Size screen,
                               bool rightToLeft, ButtonWidthCache& buttonWidths) {
    const Size average = AverageCharSize(measurer);
    // With an average size of 7 x 16, the horizontal margin is 8 * 7 / 4 = 14 and the vertical
    // margin 8 * 16 / 8 = 16.
    const int horzMargin = MulDiv(kHorzMargin, average.Width, 4);
    const int vertMargin = MulDiv(kVertMargin, average.Height, 8);
    const int horzSpacing = MulDiv(kHorzSpacing, average.Width, 4);
    const int vertSpacing = MulDiv(kVertSpacing, average.Height, 8);
    const int buttonHeight = MulDiv(kButtonHeight, average.Height, 8);
    const int buttonSpacing = MulDiv(kButtonSpacing, average.Width, 4);
    int buttonWidth = MulDiv(kButtonWidth, average.Width, 4);
    for (const DialogButton& button : request.Buttons) {
        // The kind indexes the array directly, so it must lie below kButtonKindCount; 0 marks a
        // kind not yet measured.
        int& cached = buttonWidths[static_cast<size_t>(button.Kind)];
        if (cached == 0)
            cached = measurer.SingleLine(button.Caption).Width + kButtonCaptionPadding;
        // All buttons share one width: the widest cached caption, but never less than the
        // dialog-unit default.
        buttonWidth = std::max(buttonWidth, cached);
    }

    // Text wraps at half the screen width.
    const Size text = measurer.Wrapped(request.Text, screen.Width / 2);
    // Every kind except Custom shows the icon.
    const bool hasImage = request.Kind != MessageKind::Custom;
    Size block = text;
    if (hasImage) {
        // The icon stands left of the text with horizontal spacing between them, and the block is
        // at least as tall as the icon.
        block.Width += horzSpacing + kIconSize;
        block.Height = std::max(block.Height, kIconSize);
    }
    const int count = static_cast<int>(request.Buttons.size());
    // For example, 3 buttons 88 wide with spacing 7 give 3 * 88 + 2 * 7 = 278; no buttons give 0.
    const int groupWidth = count == 0 ? 0 : count * buttonWidth + (count - 1) * buttonSpacing;

    tMessageForm form;
    form.Caption = request.Caption;
    // The client area is as wide as the wider of the block and the button row, plus a margin on
    // each side.
    form.ClientWidth = std::max(block.Width, groupWidth) + 2 * horzMargin;
    form.ClientHeight = block.Height + buttonHeight + vertSpacing + 2 * vertMargin;
    form.Left = screen.Width / 2 - form.ClientWidth / 2;
    form.Top = screen.Height / 2 - form.ClientHeight / 2;

    form.HasImage = hasImage;
    if (hasImage)
        form.Image = {horzMargin, vertMargin, kIconSize, kIconSize};
    form.Text = request.Text;
    // The text's left edge is the margin plus the icon and its spacing, or just the margin when
    // there is no icon.
    form.Message = {block.Width - text.Width + horzMargin, vertMargin, text.Width, text.Height};
    if (rightToLeft) {
        // Mirroring keeps each element's distance from the opposite edge: the new left is the
        // client width minus the old left minus the element's width.
        form.Message.Left = form.ClientWidth - form.Message.Left - text.Width;
        form.Image.Left = form.ClientWidth - form.Image.Left - form.Image.Width;
    }

    // The button row is centred; the buttons go left to right in request order in both directions.
    int x = (form.ClientWidth - groupWidth) / 2;
    const int y = block.Height + vertMargin + vertSpacing;
    for (const DialogButton& button : request.Buttons) {
        form.Buttons.push_back({button, {x, y, buttonWidth, buttonHeight}});
        x += buttonWidth + buttonSpacing;
    }
    // Default and cancel indices pass through unchanged.
    form.DefaultButton = request.DefaultButton;
    form.CancelButton = request.CancelButton;
    return form;
}

} // namespace framework
