/*
 * Shortens a path for a label. It first drops characters from the end of the folder part; when no
 * folder part is short enough, it cuts the end of the last part instead.
 */
#include "gui/install/path_ellipsis.h"

#include <QFontMetrics>

#include <algorithm>

namespace gui {
namespace {

const QString kEllipsis = QStringLiteral("...");

// The advance and the ink, which may reach past it.
bool Fits(const QString& text, const QFontMetrics& metrics, int width) {
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()) <= width;
}

} // namespace

QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (Fits(path, metrics, width))
        return path;
    // Either kind of separator counts; the value is -1 when the path has none.
    const qsizetype separator = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (separator > 0) {
        // The last part keeps its leading separator.
        const QString lastPart = path.mid(separator);
        QString folders = path.left(separator);
        while (!folders.isEmpty()) {
            // One character is dropped per try; once none is left, the folder part is given up.
            folders.chop(1);
            const QString shortened = folders + kEllipsis + lastPart;
            if (Fits(shortened, metrics, width))
                return shortened;
        }
    }
    // The fallback is the last part after an ellipsis, or the whole path when there is no
    // separator. Its end is cut until it fits with a trailing ellipsis, which can leave "..."
    // alone.
    QString head = separator >= 0 ? kEllipsis + path.mid(separator) : path;
    while (!head.isEmpty() && !Fits(head + kEllipsis, metrics, width))
        head.chop(1);
    return head + kEllipsis;
}

} // namespace gui
