#pragma once

#include "framework/component_tree.h"

namespace framework {

// Gives form the main window's font: every attribute of a component's font
// that equals the reference font's (by default the form's own font before the
// change) takes the main window's, so deliberate differences such as a bold
// label survive. Does nothing without form or main window.
void ApplyMainFormFont(tForm* form, const tFontRecord* referenceFont = nullptr);

} // namespace framework
