#pragma once

#include "install/control_align.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace install {

// How a drag shows the new size: not at all until the button is released, an
// inverted bar (line) or a hatched inverted bar (pattern) at the split
// position, or by resizing the neighbour at once (update).
enum class tResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// The cursor a splitter shows over itself.
enum class tSplitCursor { crHSplit, crVSplit };

// Horizontal split for left, right, none and client alignment, vertical split
// for top and bottom.
tSplitCursor SplitCursorFor(tAlign align);

// The key code of Escape as the key handlers see it.
constexpr uint16_t kVkEscape = 27;

// The splitter's parent and the splitter itself as a drag sees them; the
// splitter control implements it.
class tSplitterHost {
public:
    virtual ~tSplitterHost() = default;

    // In the parent's client coordinates.
    virtual tBounds SplitterBounds() const = 0;
    virtual int ParentClientWidth() const = 0;
    virtual int ParentClientHeight() const = 0;
    // The parent's controls in their order, the splitter among them.
    virtual size_t ControlCount() const = 0;
    virtual tAlignedControl Control(size_t index) const = 0;
    // Gives a control new bounds with the parent's alignment suspended, then
    // lets the parent align its controls again.
    virtual void SetControlBounds(size_t index, const tBounds& bounds) = 0;

    // The parent's drawing surface for the bar, taken for the whole drag.
    virtual void TakeLineDC(bool pattern) = 0;
    virtual void ReleaseLineDC() = 0;
    // The inverted bar at the split position.
    virtual void ShowBar(const tBounds& bar) = 0;
    virtual void HideBar() = 0;
    // While hooked, the keys of the form's active control reach FocusKeyDown.
    virtual void HookKeys() = 0;
    virtual void UnhookKeys() = 0;
};

// The drag of a splitter: the left mouse button on the splitter picks the
// neighbour on its aligned side, and moving the mouse resizes that neighbour
// within MinSize and the room the parent has, never closing it.
class tSplitterDrag {
public:
    explicit tSplitterDrag(tSplitterHost& host) : host_(host) {}
    tSplitterDrag(const tSplitterDrag&) = delete;
    tSplitterDrag& operator=(const tSplitterDrag&) = delete;

    tAlign Align = tAlign::alLeft;
    int MinSize = 30;
    tResizeStyle ResizeStyle = tResizeStyle::rsPattern;
    // May refuse a new size during the drag.
    std::function<void(int newSize, bool& accept)> OnCanResize;
    // After every drag, also one ended with Escape.
    std::function<void()> OnMoved;

    // Mouse positions are in the splitter's own coordinates.
    void MouseDown(bool leftButton, int x, int y);
    void MouseMove(bool leftButtonDown, int x, int y);
    void MouseUp();
    // The hooked key handler: Escape ends the drag without applying its size
    // and is taken; other keys are not (the caller passes them on).
    bool FocusKeyDown(uint16_t key);

    bool Dragging() const { return neighbour_.has_value(); }
    std::optional<size_t> Neighbour() const { return neighbour_; }
    int MaxSize() const { return maxSize_; }
    int NewSize() const { return newSize_; }
    int Split() const { return split_; }

private:
    bool Horizontal() const { return Align == tAlign::alLeft || Align == tAlign::alRight; }
    std::optional<size_t> FindNeighbour() const;
    int ComputeMaxSize() const;
    int NeighbourExtent() const;
    void CalcSplitSize(int x, int y, int& newSize, int& split) const;
    bool CanResize(int& newSize);
    tBounds BarBounds() const;
    void ToggleBar();
    void ApplySize();
    void StopSizing();

    tSplitterHost& host_;
    std::optional<size_t> neighbour_;
    int downX_ = 0;
    int downY_ = 0;
    int maxSize_ = 0;
    int newSize_ = 0;
    int split_ = 0;
    int appliedSize_ = -1;
    bool barVisible_ = false;
};

} // namespace install
