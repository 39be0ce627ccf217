#pragma once

#include <QLabel>

namespace gui {

// A label for a value that may be longer than the label: each line that
// does not fit ends in "…"; the full text stays for the hint.
class ValueLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void SetFullText(const QString& text);
    const QString& FullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString fullText_;
};

} // namespace gui
