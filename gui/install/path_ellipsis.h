#pragma once

#include <QString>

class QFontMetrics;

namespace gui {

// A path shortened to fit the width: as much of its last part (after the last
// "/" or "\") as possible is kept, and the folders before it lose characters
// from their end, replaced by "...": "/home/ser.../VESTRANO/MAIN.EXE". A last
// part that alone does not fit is cut at its end: ".../VESTRANO Firmw...".
QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width);

} // namespace gui
