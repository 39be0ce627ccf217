#pragma once

#include <QString>

#include <string>

namespace gui {

// A core text (Windows-1252) as the screen shows it: the core's line breaks
// (CR, CR LF, LF CR) become one line feed.
QString ToQString(const std::string& win1252);
// A text from the screen in the core's Windows-1252.
std::string FromQString(const QString& text);

} // namespace gui
