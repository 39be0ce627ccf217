/*
 * Keeps the full text apart from the shown one and elides it again line by line whenever the text
 * or the label's width changes.
 */
#include "gui/install/value_label.h"

#include <QStringList>

namespace gui {

void ValueLabel::SetFullText(const QString& text) {
    fullText_ = text;
    Elide();
}

void ValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ValueLabel::Elide() {
    QStringList lines = fullText_.split('\n');
    for (QString& line : lines)
        line = fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
    setText(lines.join('\n'));
}

} // namespace gui
