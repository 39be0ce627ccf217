/*
 * Docks controls to their parent's edges. AlignControls goes through the alignments in a fixed
 * order and sorts each group with OrderKey. Place then cuts each control's room off one shared
 * free rectangle, so later controls fit into what earlier ones left.
 */
#include "install/control_align.h"

#include <algorithm>

namespace install {
namespace {

// The sort key that lines controls of one alignment up from the edge inwards.
int OrderKey(const tAlignedControl& control) {
    switch (control.Align) {
    case tAlign::alTop:
        return control.Bounds.Top;
    case tAlign::alBottom:
        // Negating the edge sorts the lowest bottom edge first. For bottoms at 100 and 80 the keys
        // are -100 and -80, so the control at 100 sits nearest the parent's bottom.
        return -control.Bounds.Bottom();
    case tAlign::alLeft:
        return control.Bounds.Left;
    case tAlign::alRight:
        return -control.Bounds.Right();
    default:
        // Client-aligned controls all get key 0 and keep their list order through the stable sort.
        return 0;
    }
}

// Places one control in the free rectangle and takes its room from it.
tBounds Place(const tAlignedControl& control, tBounds& free) {
    const tConstraints& c = control.Constraints;
    const int width = Constrained(control.Bounds.Width, c.MinWidth, c.MaxWidth);
    const int height = Constrained(control.Bounds.Height, c.MinHeight, c.MaxHeight);
    // An edge-docked control spans the free rectangle's whole other side, clipped by its
    // constraints.
    const int fullWidth = Constrained(free.Width, c.MinWidth, c.MaxWidth);
    const int fullHeight = Constrained(free.Height, c.MinHeight, c.MaxHeight);
    tBounds placed;
    switch (control.Align) {
    case tAlign::alTop:
        placed = {free.Left, free.Top, fullWidth, height};
        free.Top += height;
        free.Height -= height;
        break;
    case tAlign::alBottom:
        // The free rectangle's top stays put, so shrinking its height alone removes the room at
        // the bottom.
        placed = {free.Left, free.Bottom() - height, fullWidth, height};
        free.Height -= height;
        break;
    case tAlign::alLeft:
        placed = {free.Left, free.Top, width, fullHeight};
        free.Left += width;
        free.Width -= width;
        break;
    case tAlign::alRight:
        placed = {free.Right() - width, free.Top, width, fullHeight};
        free.Width -= width;
        break;
    default:
        // The free rectangle is not reduced, so several client-aligned controls would cover the
        // same area.
        placed = {free.Left, free.Top, fullWidth, fullHeight};
        break;
    }
    return placed;
}

} // namespace

int Constrained(int size, int minSize, int maxSize) {
    // The minimum is applied after the maximum and so wins. For size 50, minimum 80 and maximum
    // 60, the size becomes 60 and then 80.
    if (maxSize > 0 && size > maxSize)
        size = maxSize;
    if (minSize > 0 && size < minSize)
        size = minSize;
    return size;
}

std::vector<tBounds> AlignControls(const tBounds& client,
                                   const std::vector<tAlignedControl>& controls) {
    // Each result starts from the control's own bounds. Hidden and alNone controls never enter a
    // group, so they keep them.
    std::vector<tBounds> bounds(controls.size());
    for (size_t i = 0; i < controls.size(); ++i)
        bounds[i] = controls[i].Bounds;
    tBounds free = client;
    for (const tAlign align :
         {tAlign::alTop, tAlign::alBottom, tAlign::alLeft, tAlign::alRight, tAlign::alClient}) {
        std::vector<size_t> order;
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].Visible && controls[i].Align == align)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return OrderKey(controls[a]) < OrderKey(controls[b]);
        });
        for (const size_t i : order)
            bounds[i] = Place(controls[i], free);
    }
    return bounds;
}

} // namespace install
