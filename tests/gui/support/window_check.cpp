/*
 * Checks window layouts and saves screenshots for window tests. LayoutProblems walks the controls
 * recursively through CheckChildren, which tests containment, sibling overlap and text fit;
 * CheckText measures text against the room the label or style leaves. SaveScreenshot paints a
 * drawn title bar above the grabbed client area and writes a PNG named from WindowClass and the
 * case name. CheckWindow reports each problem as a test failure, saves the screenshot and marks
 * the window checked.
 */
#include "tests/gui/support/window_check.h"

#include "tests/gui/support/window_test.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace testgui {
namespace {

// Height in pixels of the drawn title bar; the saved image is this much taller than the window.
constexpr int kTitleBarHeight = 22;

std::string Describe(const QWidget& widget) {
    const QString name =
        widget.objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget.objectName();
    return (name + " (" + widget.metaObject()->className() + ")").toStdString();
}

std::string Describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
           std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

// Widgets whose children are controls of the layout; other widgets place
// their own inner parts.
bool HoldsControls(const QWidget& widget) {
    // The meta-object is compared exactly, so only plain QWidget and QFrame count, not subclasses
    // such as QLabel. Group boxes and splitters count with their subclasses.
    const QMetaObject* type = widget.metaObject();
    return widget.isWindow() || type == &QWidget::staticMetaObject ||
           type == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(&widget) ||
           qobject_cast<const QSplitter*>(&widget);
}

std::vector<const QWidget*> Controls(const QWidget& parent) {
    std::vector<const QWidget*> controls;
    // Only direct children are taken. Visibility is judged relative to the parent, so it holds
    // before the window is on screen. Objects named with Qt's internal qt_ prefix are left out.
    for (const QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && !widget->isWindow() && widget->isVisibleTo(&parent) &&
            !widget->objectName().startsWith("qt_"))
            controls.push_back(widget);
    }
    return controls;
}

// The room the style leaves a button's text.
QRect TextRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // Each button kind asks the style for its own contents rect. Push buttons get the default
    // flags because the style may reserve extra frame for them.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    return button.style()->subElementRect(element, &option, &button);
}

void CheckText(const QWidget& widget, std::vector<std::string>& problems) {
    QString text;
    QRect room;
    int flags = Qt::TextShowMnemonic;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (!label->pixmap().isNull())
            return;
        text = label->text();
        room = label->contentsRect();
        // Word wrap lets the text use more lines within the width. The ampersand acts as a
        // mnemonic only when the label has a buddy.
        flags = Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0) |
                (label->buddy() ? Qt::TextShowMnemonic : 0);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
        room = TextRoom(*button);
    }
    if (text.isEmpty())
        return;
    // The bounding rect can grow past the room; for example, a text needing 72 x 16 in a room of
    // 60 x 16 is reported as too wide.
    const QRect needed = widget.fontMetrics().boundingRect(room, flags, text);
    if (needed.width() > room.width() || needed.height() > room.height())
        problems.push_back(Describe(widget) + ": its text \"" + text.toStdString() + "\" needs " +
                           std::to_string(needed.width()) + " x " +
                           std::to_string(needed.height()) + " but has " +
                           std::to_string(room.width()) + " x " + std::to_string(room.height()));
}

void CheckChildren(const QWidget& parent, std::vector<std::string>& problems) {
    const std::vector<const QWidget*> controls = Controls(parent);
    for (size_t i = 0; i < controls.size(); ++i) {
        const QWidget& control = *controls[i];
        // Geometry is in parent coordinates, so it is compared with parent.rect(), which starts at
        // (0, 0).
        if (!parent.rect().contains(control.geometry()))
            problems.push_back(Describe(control) + " at " + Describe(control.geometry()) +
                               " lies outside " + Describe(parent) + " " + Describe(parent.rect()));
        // Each pair is compared once. Rectangles that only share an edge do not intersect under
        // QRect, so adjacent controls pass.
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (control.geometry().intersects(controls[j]->geometry()))
                problems.push_back(Describe(control) + " at " + Describe(control.geometry()) +
                                   " overlaps " + Describe(*controls[j]) + " at " +
                                   Describe(controls[j]->geometry()));
        CheckText(control, problems);
        // Only layout containers are descended into; a combo box is checked itself but not its
        // inner parts.
        if (HoldsControls(control))
            CheckChildren(control, problems);
    }
}

QString ScreenshotFolder() {
    const QString folder = QStringLiteral(KELVOR_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString WindowClass(const QWidget& window) {
    const QString name = window.metaObject()->className();
    // Takes everything after the last colon, so a::b::Dialog gives Dialog. A name without a
    // namespace gives -1 + 1 = 0, so the whole name.
    return name.mid(name.lastIndexOf(':') + 1);
}

std::vector<std::string> LayoutProblems(const QWidget& window) {
    std::vector<std::string> problems;
    CheckChildren(window, problems);
    return problems;
}

QString SaveScreenshot(QWidget& window, const std::string& caseName) {
    const QPixmap client = window.grab();
    QImage image(client.width(), client.height() + kTitleBarHeight, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    QPainter painter(&image);
    QFont titleFont = window.font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(4, 0, client.width() - 8, kTitleBarHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawPixmap(0, kTitleBarHeight, client);
    painter.end();
    const QString path = ScreenshotFolder() + "/" + WindowClass(window) + "-" +
                         QString::fromStdString(caseName) + ".png";
    // A failed save fails the test with the path, but the path is still returned.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

void CheckWindow(QWidget& window, const std::string& caseName) {
    for (const std::string& problem : LayoutProblems(window))
        ADD_FAILURE() << WindowClass(window).toStdString() << "-" << caseName << ": " << problem;
    SaveScreenshot(window, caseName);
    MarkChecked(window);
}

} // namespace testgui
