/*
 * Checks how CreateMessageForm lays out a message dialog with FixedFont, a measurer whose sizes
 * are easy to predict. Margins, spacing and button sizes scale from the average character size
 * through MulDiv, which is why MulDiv's rounding is checked first. The text wraps at half the
 * screen width, and the form is centred on the screen. Button caption widths are measured once for
 * each button kind and kept in a ButtonWidthCache that the caller passes in.
 */
#include "framework/message_form.h"
#include "framework/vek_msg.h"

#include <gtest/gtest.h>

using namespace framework;

namespace {

// A fixed font: every character 7 pixels wide, lines 13 high; wraps at blanks.
class FixedFont : public TextMeasurer {
public:
    static constexpr int kChar = 7, kLine = 13;

    Size SingleLine(const std::string& text) override {
        // Counting calls lets the cache test see that a caption whose width is cached is not
        // measured again.
        ++singleLineCalls;
        return {static_cast<int>(text.size()) * kChar, kLine};
    }
    // Greedy wrapping: each line takes at most perLine characters and breaks at the last blank
    // within them. For example, "Weiter?" at width 512 gives one line, 49 by 13.
    Size Wrapped(const std::string& text, int maxWidth) override {
        lastMaxWidth = maxWidth;
        // Never below 1, so even a width under one character moves on through the text.
        const size_t perLine = std::max(1, maxWidth / kChar);
        int lines = 0;
        size_t widest = 0;
        for (size_t pos = 0; pos < text.size(); ++lines) {
            size_t end = std::min(text.size(), pos + perLine);
            if (end < text.size()) {
                const size_t blank = text.rfind(' ', end);
                // A blank at pos or before it would give an empty line, so in that case the line
                // is cut at perLine characters instead.
                if (blank != std::string::npos && blank > pos)
                    end = blank;
            }
            widest = std::max(widest, end - pos);
            // Steps over the blank at the break so the next line does not start with it.
            pos = end < text.size() && text[end] == ' ' ? end + 1 : end;
        }
        // Empty text still counts as one line high.
        return {static_cast<int>(widest) * kChar, std::max(lines, 1) * kLine};
    }

    int lastMaxWidth = 0;
    int singleLineCalls = 0;
};

// The wrap width is half of this, 512.
constexpr Size kScreen{1024, 768};

void ExpectRect(const Rect& r, Rect expected, const char* what) {
    EXPECT_EQ(r.Left, expected.Left) << what;
    EXPECT_EQ(r.Top, expected.Top) << what;
    EXPECT_EQ(r.Width, expected.Width) << what;
    EXPECT_EQ(r.Height, expected.Height) << what;
}

} // namespace

// Worked cases: 10*7/4 = 17.5 becomes 18, and -17.5 becomes -18, whichever operand is negative; a
// divisor of 0 gives -1.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDiv(8, 7, 4), 14);
    EXPECT_EQ(MulDiv(10, 7, 4), 18);
    EXPECT_EQ(MulDiv(10, 13, 8), 16);
    EXPECT_EQ(MulDiv(14, 13, 8), 23);
    EXPECT_EQ(MulDiv(-10, 7, 4), -18);
    EXPECT_EQ(MulDiv(10, 7, -4), -18);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// W = 7, H = 13: margins 14/13, spacing 18/16, buttons at least 88 x 23, 7 apart.
TEST(MessageFormLayout, YesNoQuestion) {
    FixedFont font;
    ButtonWidthCache widths{};
    const tMessageForm form =
        CreateMessageForm(BuildMessageRequest("Weiter?", MessageKind::Confirmation, mbYesNo), font,
                          kScreen, false, widths);
    EXPECT_EQ(font.lastMaxWidth, 512);
    // Block: 49 + 18 + 32 = 99 wide, 32 high; buttons 2 * 88 + 7 = 183.
    EXPECT_EQ(form.ClientWidth, 183 + 2 * 14);
    // Height: icon 32 (taller than the 13 of the text) + spacing 16 + button 23 + margins 2 * 13 =
    // 97.
    EXPECT_EQ(form.ClientHeight, 32 + 23 + 16 + 2 * 13);
    // Centred on the screen: 512 - 105 = 407 across and 384 - 48 = 336 down.
    EXPECT_EQ(form.Left, 512 - 211 / 2);
    EXPECT_EQ(form.Top, 384 - 97 / 2);
    EXPECT_TRUE(form.HasImage);
    ExpectRect(form.Image, {14, 13, 32, 32}, "image");
    // The message starts after icon and spacing, 14 + 32 + 18 = 64.
    ExpectRect(form.Message, {99 - 49 + 14, 13, 49, 13}, "message");
    ASSERT_EQ(form.Buttons.size(), 2u);
    EXPECT_EQ(form.Buttons[0].Button.Name, "Yes");
    ExpectRect(form.Buttons[0].Bounds, {14, 61, 88, 23}, "yes");
    ExpectRect(form.Buttons[1].Bounds, {14 + 88 + 7, 61, 88, 23}, "no");
    EXPECT_EQ(form.DefaultButton, 0);
    EXPECT_EQ(form.CancelButton, 1);
    EXPECT_EQ(form.Caption, BuildMessageRequest("", MessageKind::Confirmation, 0).Caption);
    // The cache keeps, for each button kind, the caption's width in characters times 7 plus 8;
    // both are below the 88 minimum.
    EXPECT_EQ(widths[0], 2 * 7 + 8);
    EXPECT_EQ(widths[1], 4 * 7 + 8);
}

TEST(MessageFormLayout, RightToLeftMirrorsIconAndText) {
    FixedFont font;
    ButtonWidthCache widths{};
    const tMessageForm form =
        CreateMessageForm(BuildMessageRequest("Weiter?", MessageKind::Confirmation, mbYesNo), font,
                          kScreen, true, widths);
    // Mirrored: the icon sits at the right margin, 211 - 14 - 32 = 165, and the text ends 64 from
    // the right edge, at 98 + 49 = 147.
    ExpectRect(form.Message, {211 - 64 - 49, 13, 49, 13}, "message");
    ExpectRect(form.Image, {211 - 14 - 32, 13, 32, 32}, "image");
}

TEST(MessageFormLayout, WideCaptionsWidenEveryButtonAndAreMeasuredOnce) {
    FixedFont font;
    ButtonWidthCache widths{};
    MessageRequest request = BuildMessageRequest("x", MessageKind::Custom, mbOK);
    // 25 characters * 7 = 175, plus 8 = 183, which is wider than the 88 minimum.
    request.Buttons[0].Caption = std::string(25, 'x'); // 175 + 8
    tMessageForm form = CreateMessageForm(request, font, kScreen, false, widths);
    EXPECT_FALSE(form.HasImage);
    EXPECT_EQ(form.Buttons[0].Bounds.Width, 183);
    EXPECT_EQ(form.ClientWidth, 183 + 28);
    // A Custom message has no icon, so the text starts at the margin, 14.
    ExpectRect(form.Message, {7 - 7 + 14, 13, 7, 13}, "message without icon");
    EXPECT_EQ(form.Buttons[0].Bounds.Top, 13 + 13 + 16);

    // The width stays cached for the kind even when its caption changes.
    request.Buttons[0].Caption = "OK";
    const int calls = font.singleLineCalls;
    form = CreateMessageForm(request, font, kScreen, false, widths);
    EXPECT_EQ(form.Buttons[0].Bounds.Width, 183);
    // The second layout finds a width of 183 already in the cache for this kind, so the changed
    // caption is not measured again.
    EXPECT_EQ(font.singleLineCalls, calls + 1); // only the average character size
}

// 1000 characters on a 640 wide screen wrap at 320, that is 45 characters per line, giving far
// more than 10 lines.
TEST(MessageFormLayout, LongTextWrapsAtHalfTheScreenWidth) {
    FixedFont font;
    ButtonWidthCache widths{};
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Wort ";
    const tMessageForm form = CreateMessageForm(BuildMessageRequest(text, MessageKind::Error, mbOK),
                                                font, Size{640, 480}, false, widths);
    EXPECT_EQ(font.lastMaxWidth, 320);
    EXPECT_LE(form.Message.Width, 320);
    EXPECT_GT(form.Message.Height, 13 * 10);
    // Client width is text + spacing 18 + icon 32 + both margins; the single button is centred in
    // it.
    EXPECT_EQ(form.ClientWidth, form.Message.Width + 18 + 32 + 28);
    EXPECT_EQ(form.Buttons[0].Bounds.Left, (form.ClientWidth - 88) / 2);
    EXPECT_EQ(form.Buttons[0].Bounds.Top, form.Message.Height + 13 + 16);
}
