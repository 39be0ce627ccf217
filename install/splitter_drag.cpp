/*
 * Carries out a splitter drag against the host interface. MouseDown finds the neighbour, fixes the
 * largest size it may take, computes the starting size and split, takes the drawing surface and
 * hooks the keys. MouseMove recomputes a clamped size, lets OnCanResize veto or change it, and
 * then redraws the bar or resizes at once. MouseUp applies the size and ends the drag; Escape ends
 * it without applying. neighbour_ holds the drag state: Dragging is true only while it is set.
 */
#include "install/splitter_drag.h"

#include <algorithm>

namespace install {

// Client and none alignment fall to the horizontal cursor.
tSplitCursor SplitCursorFor(tAlign align) {
    return align == tAlign::alTop || align == tAlign::alBottom ? tSplitCursor::crVSplit
                                                               : tSplitCursor::crHSplit;
}

std::optional<size_t> tSplitterDrag::FindNeighbour() const {
    // The point just outside the splitter on its aligned side.
    const tBounds self = host_.SplitterBounds();
    int x = self.Left;
    int y = self.Top;
    switch (Align) {
    case tAlign::alLeft:
        x = self.Left - 1;
        break;
    case tAlign::alRight:
        x = self.Right();
        break;
    case tAlign::alTop:
        y = self.Top - 1;
        break;
    case tAlign::alBottom:
        y = self.Bottom();
        break;
    // Client or none alignment has no side to probe, so such a splitter never starts a drag.
    default:
        return std::nullopt;
    }
    const bool towardsOrigin = Align == tAlign::alLeft || Align == tAlign::alTop;
    // The first visible, enabled control in the host's order whose bounds hold the probe point
    // wins.
    for (size_t i = 0; i < host_.ControlCount(); ++i) {
        const tAlignedControl control = host_.Control(i);
        if (!control.Visible || !control.Enabled)
            continue;
        // A control without width or height still counts when the point touches it.
        tBounds r = control.Bounds;
        // Example: splitter Left 100, so the probe x is 99; a collapsed neighbour at Left 100 with
        // width 0 becomes Left 99, width 1 and is found.
        if (r.Width == 0) {
            r.Width = 1;
            if (towardsOrigin)
                --r.Left;
        }
        if (r.Height == 0) {
            r.Height = 1;
            if (towardsOrigin)
                --r.Top;
        }
        if (r.Contains(x, y))
            return i;
    }
    return std::nullopt;
}

int tSplitterDrag::ComputeMaxSize() const {
    const bool horizontal = Horizontal();
    // Example: parent 600 wide, MinSize 30, the neighbour 200 wide and one more visible
    // left-aligned control 150 wide gives 600 − 30 − 200 − 150 = 220, and adding the neighbour's
    // 200 back gives a maximum of 420.
    int size = (horizontal ? host_.ParentClientWidth() : host_.ParentClientHeight()) - MinSize;
    // Hidden controls take no room in the parent.
    for (size_t i = 0; i < host_.ControlCount(); ++i) {
        const tAlignedControl control = host_.Control(i);
        if (!control.Visible)
            continue;
        if (horizontal && (control.Align == tAlign::alLeft || control.Align == tAlign::alRight))
            size -= control.Bounds.Width;
        if (!horizontal && (control.Align == tAlign::alTop || control.Align == tAlign::alBottom))
            size -= control.Bounds.Height;
    }
    // The neighbour is visible (FindNeighbour requires it), so the loop subtracted its extent;
    // adding it back makes the result a size for the neighbour itself.
    return size + NeighbourExtent();
}

int tSplitterDrag::NeighbourExtent() const {
    const tBounds bounds = host_.Control(*neighbour_).Bounds;
    return Horizontal() ? bounds.Width : bounds.Height;
}

void tSplitterDrag::CalcSplitSize(int x, int y, int& newSize, int& split) const {
    // The split is the mouse offset since MouseDown. Left or top neighbours grow with it, right or
    // bottom ones shrink.
    split = Horizontal() ? x - downX_ : y - downY_;
    const bool growsWithSplit = Align == tAlign::alLeft || Align == tAlign::alTop;
    const int extent = NeighbourExtent();
    const int wanted = growsWithSplit ? extent + split : extent - split;
    newSize = wanted;
    if (newSize < MinSize)
        newSize = MinSize;
    else if (newSize > maxSize_)
        newSize = maxSize_;
    // Example: left alignment, neighbour 200, MinSize 30, mouse moved by −190: wanted is 10,
    // newSize 30, clampedBy 20, so the split becomes −170 and the bar stops where the neighbour is
    // 30 wide.
    const int clampedBy = newSize - wanted;
    split += growsWithSplit ? clampedBy : -clampedBy;
}

bool tSplitterDrag::CanResize(int& newSize) {
    bool accept = true;
    // The handler may change newSize through the reference or refuse it; a refusal keeps the last
    // accepted size and bar.
    if (OnCanResize)
        OnCanResize(newSize, accept);
    // Unlike a snapping splitter, the neighbour never closes.
    if (accept && newSize <= MinSize)
        newSize = MinSize;
    return accept;
}

tBounds tSplitterDrag::BarBounds() const {
    tBounds bar = host_.SplitterBounds();
    if (Horizontal())
        bar.Left += split_;
    else
        bar.Top += split_;
    return bar;
}

void tSplitterDrag::ToggleBar() {
    barVisible_ = !barVisible_;
    if (barVisible_)
        host_.ShowBar(BarBounds());
    else
        host_.HideBar();
}

void tSplitterDrag::MouseDown(bool leftButton, int x, int y) {
    if (!leftButton || Dragging())
        return;
    neighbour_ = FindNeighbour();
    if (!neighbour_)
        return;
    downX_ = x;
    downY_ = y;
    // −1 is never a size, so the first ApplySize of a drag always sets the bounds.
    appliedSize_ = -1;
    barVisible_ = false;
    maxSize_ = ComputeMaxSize();
    // At the press point the split is 0 and newSize is the neighbour's current extent, unless that
    // extent lies outside MinSize..maxSize_.
    CalcSplitSize(x, y, newSize_, split_);
    host_.TakeLineDC(ResizeStyle == tResizeStyle::rsPattern);
    host_.HookKeys();
}

void tSplitterDrag::MouseMove(bool leftButtonDown, int x, int y) {
    if (!leftButtonDown || !Dragging())
        return;
    int newSize = 0;
    int split = 0;
    CalcSplitSize(x, y, newSize, split);
    if (!CanResize(newSize))
        return;
    const bool drawsBar =
        ResizeStyle == tResizeStyle::rsLine || ResizeStyle == tResizeStyle::rsPattern;
    // The bar is inverted, so it is drawn again at its old place to erase it before the position
    // changes, and then drawn at the new place.
    if (drawsBar && barVisible_)
        ToggleBar();
    newSize_ = newSize;
    split_ = split;
    if (ResizeStyle == tResizeStyle::rsUpdate)
        ApplySize();
    if (drawsBar)
        ToggleBar();
}

void tSplitterDrag::MouseUp() {
    if (!Dragging())
        return;
    if (barVisible_)
        ToggleBar();
    // Only this path applies the final size. Escape goes straight to StopSizing, so with rsUpdate
    // the sizes applied during moves stay, and other styles leave the neighbour unchanged.
    ApplySize();
    StopSizing();
}

bool tSplitterDrag::FocusKeyDown(uint16_t key) {
    if (key != kVkEscape || !Dragging())
        return false;
    StopSizing();
    return true;
}

void tSplitterDrag::ApplySize() {
    if (newSize_ == appliedSize_)
        return;
    tBounds bounds = host_.Control(*neighbour_).Bounds;
    switch (Align) {
    case tAlign::alLeft:
        bounds.Width = newSize_;
        break;
    case tAlign::alTop:
        bounds.Height = newSize_;
        break;
    case tAlign::alRight: // the far edge stays
        // Example: Left 400, Width 200, new size 250 gives Left 350, so the right edge stays at
        // 600.
        bounds.Left += bounds.Width - newSize_;
        bounds.Width = newSize_;
        break;
    case tAlign::alBottom:
        bounds.Top += bounds.Height - newSize_;
        bounds.Height = newSize_;
        break;
    default:
        break;
    }
    host_.SetControlBounds(*neighbour_, bounds);
    appliedSize_ = newSize_;
}

void tSplitterDrag::StopSizing() {
    if (!Dragging())
        return;
    if (barVisible_)
        ToggleBar();
    // Clearing neighbour_ ends Dragging before OnMoved runs, and makes a second StopSizing return
    // at once.
    neighbour_.reset();
    host_.ReleaseLineDC();
    host_.UnhookKeys();
    if (OnMoved)
        OnMoved();
}

} // namespace install
