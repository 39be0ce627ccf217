/*
 * Drives tSplitterDrag through a FakeParent that plays the window holding the splitter: it stores
 * aligned controls, applies their constraints and calls AlignControls after every resize, and logs
 * each drawing and keyboard-hook call as a string. Mouse turns positions in parent coordinates
 * into splitter-relative ones, reading the splitter's bounds at each event because the splitter
 * moves during an rsUpdate drag. LeftHalves builds a 600-pixel-wide parent with a 380-pixel panel,
 * a 3-pixel splitter and a 217-pixel client.
 */
#include "install/splitter_drag.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

using namespace install;

namespace install {
// Lets gtest print tBounds in failure messages as {Left, Top, Width, Height}; it sits in namespace
// install so argument-dependent lookup finds it.
void PrintTo(const tBounds& b, std::ostream* os) {
    *os << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}
} // namespace install

namespace {

// A parent with aligned controls, the splitter among them, that aligns them
// again whenever one is resized and records what the drag asks of it.
class FakeParent : public tSplitterHost {
public:
    FakeParent(int width, int height) : width_(width), height_(height) {}

    // Returns the control's index, which the tests keep as its handle; the bounds given here only
    // hold until Realign places the control.
    size_t Add(tAlign align, tBounds bounds, tConstraints constraints = {}) {
        tAlignedControl control;
        control.Align = align;
        control.Bounds = bounds;
        control.Constraints = constraints;
        controls.push_back(control);
        return controls.size() - 1;
    }
    // Lays out every control over the whole client area and overwrites all stored bounds, so the
    // tests always see the positions a parent would give after aligning.
    void Realign() {
        const std::vector<tBounds> placed = AlignControls({0, 0, width_, height_}, controls);
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i].Bounds = placed[i];
    }
    void Resize(int width) {
        width_ = width;
        Realign();
    }

    tBounds SplitterBounds() const override { return controls[splitter].Bounds; }
    int ParentClientWidth() const override { return width_; }
    int ParentClientHeight() const override { return height_; }
    size_t ControlCount() const override { return controls.size(); }
    tAlignedControl Control(size_t index) const override { return controls[index]; }
    // Clamps the requested size to the control's constraints before storing it, counts the resize
    // and keeps the unclamped request in lastSet, then realigns, so MinWidth and MaxWidth take
    // effect during a drag.
    void SetControlBounds(size_t index, const tBounds& bounds) override {
        const tConstraints& c = controls[index].Constraints;
        controls[index].Bounds = {bounds.Left, bounds.Top,
                                  Constrained(bounds.Width, c.MinWidth, c.MaxWidth),
                                  Constrained(bounds.Height, c.MinHeight, c.MaxHeight)};
        ++resizes;
        lastSet = bounds;
        Realign();
    }
    // Calls are logged in order so a test can compare the whole sequence of DC, bar and hook
    // calls.
    void TakeLineDC(bool pattern) override { calls.push_back(pattern ? "dc pattern" : "dc"); }
    void ReleaseLineDC() override { calls.push_back("release dc"); }
    void ShowBar(const tBounds& bar) override {
        calls.push_back("bar " + std::to_string(bar.Left) + "," + std::to_string(bar.Top));
        barShown = true;
    }
    void HideBar() override {
        calls.push_back("hide bar");
        barShown = false;
    }
    void HookKeys() override { calls.push_back("hook"); }
    void UnhookKeys() override { calls.push_back("unhook"); }

    std::vector<tAlignedControl> controls;
    size_t splitter = 0;
    std::vector<std::string> calls;
    bool barShown = false;
    int resizes = 0;
    tBounds lastSet; // as the drag gave them, before the parent aligned its controls

private:
    int width_;
    int height_;
};

// The mouse in the parent's coordinates, delivered relative to where the
// splitter is at that moment, as a window system delivers it.
struct Mouse {
    FakeParent& parent;
    tSplitterDrag& drag;

    // With the splitter at Left 380, Down(381, 10) delivers (1, 10) to the drag.
    void Down(int x, int y) {
        const tBounds s = parent.SplitterBounds();
        drag.MouseDown(true, x - s.Left, y - s.Top);
    }
    void Move(int x, int y) {
        const tBounds s = parent.SplitterBounds();
        drag.MouseMove(true, x - s.Left, y - s.Top);
    }
};

// A tree panel on the left, the splitter, the rest of the window as client.
struct LeftHalves {
    FakeParent parent{600, 200};
    size_t panel = parent.Add(tAlign::alLeft, {0, 0, 380, 200});
    size_t splitterIndex = parent.Add(tAlign::alLeft, {380, 0, 3, 200});
    size_t rest = parent.Add(tAlign::alClient, {383, 0, 217, 200});
    tSplitterDrag drag{parent};
    Mouse mouse{parent, drag};
    int moved = 0;

    // The splitter index is set before Realign and before any mouse event, so SplitterBounds reads
    // the right control.
    explicit LeftHalves(tResizeStyle style) {
        parent.splitter = splitterIndex;
        parent.Realign();
        drag.ResizeStyle = style;
        drag.OnMoved = [this] { ++moved; };
    }
    int PanelWidth() const { return parent.controls[panel].Bounds.Width; }
};

} // namespace

TEST(SplitterDrag, TheNeighbourFollowsTheMouseOnEachAlignedSide) {
    // A 600 x 400 parent: a neighbour of 200 pixels on the splitter's aligned
    // side, the splitter, the client area. The mouse grabs the splitter one
    // pixel in and moves 50 pixels in two steps.
    struct Case {
        tAlign align;
        tBounds neighbour, splitter;
        int dx, dy;
        tBounds expected;
    };
    const std::vector<Case> cases = {
        {tAlign::alLeft, {0, 0, 200, 400}, {200, 0, 3, 400}, 50, 0, {0, 0, 250, 400}},
        {tAlign::alLeft, {0, 0, 200, 400}, {200, 0, 3, 400}, -50, 0, {0, 0, 150, 400}},
        // The far edge stays where it is.
        {tAlign::alRight, {400, 0, 200, 400}, {397, 0, 3, 400}, -50, 0, {350, 0, 250, 400}},
        {tAlign::alRight, {400, 0, 200, 400}, {397, 0, 3, 400}, 50, 0, {450, 0, 150, 400}},
        {tAlign::alTop, {0, 0, 600, 200}, {0, 200, 600, 3}, 0, 50, {0, 0, 600, 250}},
        {tAlign::alBottom, {0, 200, 600, 200}, {0, 197, 600, 3}, 0, -50, {0, 150, 600, 250}},
    };
    for (const Case& c : cases) {
        // Combines the alignment and the signed offset so each case gets its own trace.
        SCOPED_TRACE(static_cast<int>(c.align) * 1000 + c.dx + c.dy);
        FakeParent parent(600, 400);
        const size_t neighbour = parent.Add(c.align, c.neighbour);
        parent.splitter = parent.Add(c.align, c.splitter);
        parent.Add(tAlign::alClient, {});
        parent.Realign();
        tSplitterDrag drag(parent);
        drag.Align = c.align;
        drag.ResizeStyle = tResizeStyle::rsUpdate;
        Mouse mouse{parent, drag};
        const int x = c.splitter.Left + 1;
        const int y = c.splitter.Top + 1;
        mouse.Down(x, y);
        ASSERT_EQ(drag.Neighbour(), neighbour);
        // Half the offset first, then the rest: for alLeft grabbed at x 201 and moved to 251 the
        // neighbour ends 250 wide.
        mouse.Move(x + c.dx / 2, y + c.dy / 2);
        mouse.Move(x + c.dx, y + c.dy);
        drag.MouseUp();
        // lastSet matching the final bounds shows the drag asked for exactly that size and
        // realignment changed nothing.
        EXPECT_EQ(parent.lastSet, c.expected);
        EXPECT_EQ(parent.controls[neighbour].Bounds, c.expected);
        EXPECT_FALSE(drag.Dragging());
    }
}

TEST(SplitterDrag, SizeIsClampedToMinSizeAndToTheRoomOfTheParent) {
    LeftHalves halves(tResizeStyle::rsUpdate);
    tAlignedControl hidden; // takes no room
    hidden.Align = tAlign::alLeft;
    hidden.Bounds = {0, 0, 50, 200};
    hidden.Visible = false;
    halves.parent.controls.push_back(hidden);
    // Maximum: 600 - 30 (MinSize) - 380 - 3 (the visible left-aligned controls) + 380.
    halves.mouse.Down(381, 10);
    EXPECT_EQ(halves.drag.MaxSize(), 567);
    // From the grab at 381 to x 5 is -376, which would make the panel 4 wide; it is clamped to
    // MinSize 30, so Split reports 30 - 380.
    halves.mouse.Move(5, 10);
    EXPECT_EQ(halves.PanelWidth(), 30);
    EXPECT_EQ(halves.drag.Split(), -350); // corrected by what was clamped
    // 590 - 381 = 209 would give 589, which is clamped to the maximum 567, leaving 600 - 567 - 3 =
    // 30 for the client.
    halves.mouse.Move(590, 10);
    EXPECT_EQ(halves.PanelWidth(), 567);
    EXPECT_EQ(halves.parent.controls[halves.rest].Bounds.Width, 30); // MinSize is left over
    halves.drag.MouseUp();
    // OnMoved fires once for the whole drag, not once per move.
    EXPECT_EQ(halves.moved, 1);
}

TEST(SplitterDrag, LineStyleShowsABarAndResizesOnRelease) {
    // In the logged calls the two styles differ only in the argument given to TakeLineDC.
    for (const tResizeStyle style : {tResizeStyle::rsLine, tResizeStyle::rsPattern}) {
        LeftHalves halves(style);
        halves.mouse.Down(381, 10);
        // The bar's Left is the mouse position less the 1-pixel grab offset: 301 gives 300, then
        // 291 gives 290, and each earlier bar is hidden before the next is shown.
        halves.mouse.Move(301, 10);
        halves.mouse.Move(291, 10);
        EXPECT_EQ(halves.PanelWidth(), 380); // not yet
        EXPECT_TRUE(halves.parent.barShown);
        halves.drag.MouseUp();
        EXPECT_EQ(halves.PanelWidth(), 290);
        EXPECT_EQ(halves.moved, 1);
        const std::string dc = style == tResizeStyle::rsPattern ? "dc pattern" : "dc";
        // No bar is drawn on MouseDown; MouseUp hides the last bar before the DC is released and
        // the keys are unhooked.
        EXPECT_EQ(halves.parent.calls,
                  (std::vector<std::string>{dc, "hook", "bar 300,0", "hide bar", "bar 290,0",
                                            "hide bar", "release dc", "unhook"}));
    }
}

TEST(SplitterDrag, EscapeRestoresWithLineStyleAndKeepsTheSizeWithUpdateStyle) {
    LeftHalves line(tResizeStyle::rsLine);
    line.mouse.Down(381, 10);
    line.mouse.Move(301, 10);
    EXPECT_FALSE(line.drag.FocusKeyDown('A')); // other keys go on to the hooked handler
    EXPECT_TRUE(line.drag.Dragging());
    // With line style the panel was never resized, so Escape only removes the bar and ends the
    // drag; OnMoved still fires once.
    EXPECT_TRUE(line.drag.FocusKeyDown(kVkEscape));
    EXPECT_EQ(line.PanelWidth(), 380);
    EXPECT_FALSE(line.parent.barShown);
    EXPECT_EQ(line.parent.resizes, 0);
    EXPECT_EQ(line.moved, 1);
    EXPECT_EQ(line.parent.calls.back(), "unhook");
    // The drag is over: neither the mouse nor another Escape does anything.
    line.mouse.Move(200, 10);
    line.drag.MouseUp();
    EXPECT_FALSE(line.drag.FocusKeyDown(kVkEscape));
    EXPECT_EQ(line.PanelWidth(), 380);
    EXPECT_EQ(line.moved, 1);

    LeftHalves update(tResizeStyle::rsUpdate);
    update.mouse.Down(381, 10);
    update.mouse.Move(301, 10);
    // With update style the panel is already 300 wide when Escape comes, and it stays so.
    EXPECT_TRUE(update.drag.FocusKeyDown(kVkEscape));
    EXPECT_EQ(update.PanelWidth(), 300);
    EXPECT_EQ(update.moved, 1);
}

TEST(SplitterDrag, NoStyleResizesOnlyOnRelease) {
    LeftHalves halves(tResizeStyle::rsNone);
    halves.mouse.Down(381, 10);
    halves.mouse.Move(301, 10);
    EXPECT_EQ(halves.PanelWidth(), 380);
    halves.drag.MouseUp();
    EXPECT_EQ(halves.PanelWidth(), 300);
    // Without a style no bar is drawn and nothing is resized during the drag; the size from the
    // last move, 301 - 1, is applied on release.
    EXPECT_EQ(halves.parent.calls,
              (std::vector<std::string>{"dc", "hook", "release dc", "unhook"}));
}

TEST(SplitterDrag, OnCanResizeRefusesSizes) {
    LeftHalves halves(tResizeStyle::rsUpdate);
    std::vector<int> asked;
    // Called with each candidate size; setting accept to false keeps the last accepted size.
    halves.drag.OnCanResize = [&](int newSize, bool& accept) {
        asked.push_back(newSize);
        accept = newSize <= 350;
    };
    halves.mouse.Down(381, 10);
    halves.mouse.Move(341, 10);
    EXPECT_EQ(halves.PanelWidth(), 340);
    halves.mouse.Move(401, 10); // refused: the last accepted size stays
    EXPECT_EQ(halves.PanelWidth(), 340);
    EXPECT_EQ(halves.drag.NewSize(), 340);
    halves.drag.MouseUp();
    EXPECT_EQ(halves.PanelWidth(), 340);
    // MouseUp asks no more: only the two moves reached the handler.
    EXPECT_EQ(asked, (std::vector<int>{340, 400}));
    EXPECT_EQ(halves.moved, 1);
}

TEST(SplitterDrag, TheNeighbourNeverClosesEvenWhereTheParentHasNoRoomForMinSize) {
    FakeParent parent(100, 50);
    const size_t panel = parent.Add(tAlign::alLeft, {0, 0, 60, 50});
    parent.splitter = parent.Add(tAlign::alLeft, {60, 0, 3, 50});
    parent.Add(tAlign::alClient, {63, 0, 37, 50});
    tSplitterDrag drag(parent);
    drag.MinSize = 50;
    drag.ResizeStyle = tResizeStyle::rsUpdate;
    Mouse mouse{parent, drag};
    mouse.Down(61, 5);
    EXPECT_EQ(drag.MaxSize(), 47); // 100 - 50 - 63 + 60: less than MinSize
    // MinSize wins over the smaller maximum: a move far right and one far left both leave the
    // panel at 50.
    mouse.Move(95, 5);
    EXPECT_EQ(parent.controls[panel].Bounds.Width, 50);
    mouse.Move(2, 5);
    EXPECT_EQ(parent.controls[panel].Bounds.Width, 50);
    drag.MouseUp();
}

TEST(SplitterDrag, WithoutAVisibleEnabledNeighbourNothingHappens) {
    // Each variant removes one condition for a drag: a hidden or disabled neighbour, a press that
    // is not the left button, or a splitter aligned alClient; in each, none of the later mouse or
    // key events reach the host.
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        LeftHalves halves(tResizeStyle::rsUpdate);
        if (variant == 0) // the splitter at the parent's edge
            halves.parent.controls[halves.panel].Visible = false;
        if (variant == 1)
            halves.parent.controls[halves.panel].Enabled = false;
        if (variant == 2)
            halves.mouse.drag.MouseDown(false, 1, 10); // not the left button
        if (variant == 3)
            halves.drag.Align = tAlign::alClient;
        // After the panel is hidden, realigning moves the splitter to the parent's left edge, so
        // the press below is computed from its new position.
        halves.parent.Realign();
        if (variant != 2)
            halves.mouse.Down(halves.parent.SplitterBounds().Left + 1, 10);
        EXPECT_FALSE(halves.drag.Dragging());
        halves.mouse.Move(100, 10);
        halves.drag.MouseUp();
        EXPECT_FALSE(halves.drag.FocusKeyDown(kVkEscape));
        EXPECT_TRUE(halves.parent.calls.empty());
        EXPECT_EQ(halves.parent.resizes, 0);
        EXPECT_EQ(halves.moved, 0);
    }
}

TEST(SplitterDrag, AnEmptyNeighbourIsStillFound) {
    FakeParent parent(600, 200);
    const size_t panel = parent.Add(tAlign::alLeft, {0, 0, 0, 200});
    parent.splitter = parent.Add(tAlign::alLeft, {0, 0, 3, 200});
    parent.Add(tAlign::alClient, {});
    parent.controls[panel].Bounds.Left = 10; // a panel of no width just left of the splitter
    parent.controls[parent.splitter].Bounds.Left = 10;
    tSplitterDrag drag(parent);
    // No Realign runs, so the hand-set bounds stay; the press at (1, 5) still finds the zero-width
    // panel as neighbour.
    drag.MouseDown(true, 1, 5);
    EXPECT_EQ(drag.Neighbour(), panel);
}

TEST(SplitterDrag, TheWindowsHalvesKeepTheirMinimumWidths) {
    // The tree panel's minimum 256 and a maximum that leaves 260 pixels to
    // the right, as the installation window sets them on every resize.
    LeftHalves halves(tResizeStyle::rsUpdate);
    auto& constraints = halves.parent.controls[halves.panel].Constraints;
    constraints.MinWidth = 256;
    constraints.MaxWidth = 600 - 260;
    // Realign applies MaxWidth 340, shrinking the panel from 380, so the grab below is at 341.
    halves.parent.Realign();
    EXPECT_EQ(halves.PanelWidth(), 340);
    halves.mouse.Down(341, 10);
    // 340 + (20 - 341) = 19 is raised to MinWidth 256 by the parent's constraints, and the later
    // move to 590 is capped at MaxWidth 340.
    halves.mouse.Move(20, 10);
    EXPECT_EQ(halves.PanelWidth(), 256);
    halves.mouse.Move(590, 10);
    EXPECT_EQ(halves.PanelWidth(), 340);
    EXPECT_EQ(600 - halves.PanelWidth(), 260);
    halves.drag.MouseUp();
}

TEST(SplitterDrag, CursorByAlignment) {
    // Left, right, none and client alignments get the horizontal split cursor; only top and bottom
    // get the vertical one.
    EXPECT_EQ(SplitCursorFor(tAlign::alLeft), tSplitCursor::crHSplit);
    EXPECT_EQ(SplitCursorFor(tAlign::alRight), tSplitCursor::crHSplit);
    EXPECT_EQ(SplitCursorFor(tAlign::alNone), tSplitCursor::crHSplit);
    EXPECT_EQ(SplitCursorFor(tAlign::alClient), tSplitCursor::crHSplit);
    EXPECT_EQ(SplitCursorFor(tAlign::alTop), tSplitCursor::crVSplit);
    EXPECT_EQ(SplitCursorFor(tAlign::alBottom), tSplitCursor::crVSplit);
}
