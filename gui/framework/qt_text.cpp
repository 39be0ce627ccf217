/*
 * Converts between the core's Windows-1252 strings and QString by way of UTF-8, and normalises the
 * core's line breaks on the way in.
 */
#include "gui/framework/qt_text.h"

#include "framework/win1252.h"

namespace gui {

QString ToQString(const std::string& win1252) {
    QString text = QString::fromStdString(framework::Utf8(win1252));
    // CR LF and LF CR are replaced before a lone CR, so each pair stays one break. For example,
    // "a\r\nb" becomes "a\nb" and not "a\n\nb".
    text.replace("\r\n", "\n").replace("\n\r", "\n").replace('\r', '\n');
    return text;
}

std::string FromQString(const QString& text) {
    return framework::Win1252(text.toStdString());
}

} // namespace gui
