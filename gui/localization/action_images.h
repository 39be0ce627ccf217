#pragma once

#include <QIcon>

namespace gui {

// The images of the language editor's four actions, drawn at the design's
// 16 × 16 pixels (scaled with the design).
QIcon SelectLanguagesImage(); // a globe
QIcon SearchImage();          // a magnifying glass
QIcon SaveImage();            // a floppy disk
QIcon CompileImage();         // a page with a cog wheel

} // namespace gui
