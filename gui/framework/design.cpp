/*
 * Scales design sizes by the primary screen's logical dpi over 96: Design multiplies and rounds,
 * FromScreen divides and rounds. At 144 dpi the scale is 1.5, so Design(11) = lround(16.5) = 17
 * and FromScreen(17) = lround(11.33) = 11. Fonts are converted between tFontRecord and QFont, and
 * a design font name is mapped to the installed font.
 */
#include "gui/framework/design.h"

#include "framework/win1252.h"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace gui {
namespace {

constexpr double kDesignDpi = 96.0;

QString FamilyOf(const std::string& name) {
    // Both names map to the installed font; any other name is converted from Win1252 to UTF-8.
    if (name == kDesignFontName || name == "Microsoft Sans Serif")
        return kMappedFontName;
    return QString::fromStdString(framework::Utf8(name));
}

} // namespace

double DesignScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the scale is 1.
    return screen ? screen->logicalDotsPerInchY() / kDesignDpi : 1.0;
}

int Design(int pixels) {
    return static_cast<int>(std::lround(pixels * DesignScale()));
}

QSize Design(QSize size) {
    return {Design(size.width()), Design(size.height())};
}

QRect Design(QRect rect) {
    return {Design(rect.left()), Design(rect.top()), Design(rect.width()), Design(rect.height())};
}

int FromScreen(int pixels) {
    return static_cast<int>(std::lround(pixels / DesignScale()));
}

QFont DesignFont() {
    QFont font(kMappedFontName);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Design(kDesignFontPixels));
    return font;
}

QFont MessageFont() {
    return QApplication::font("QMessageBox");
}

void InstallDesignFont() {
    QFont::insertSubstitution(kDesignFontName, kMappedFontName);
    QApplication::setFont(DesignFont());
}

QFont ToQFont(const framework::tFontRecord& record) {
    QFont font(FamilyOf(record.Name));
    // A positive height is the cell height; the character takes about 8 of its 9 parts.
    const int pixels = record.Height < 0 ? -record.Height : record.Height * 8 / 9;
    // A Height of 0 would give 0 pixels; the max keeps it at 1.
    font.setPixelSize(std::max(1, Design(pixels)));
    font.setBold(record.Style & framework::fsBold);
    font.setItalic(record.Style & framework::fsItalic);
    font.setUnderline(record.Style & framework::fsUnderline);
    font.setStrikeOut(record.Style & framework::fsStrikeOut);
    return font;
}

framework::tFontRecord ToFontRecord(const QFont& font) {
    framework::tFontRecord record;
    record.Name = framework::Win1252(font.family().toStdString());
    // A font set in points has pixelSize -1, so the size actually resolved by QFontInfo is used.
    const int pixels = font.pixelSize() > 0
                           ? font.pixelSize()
                           : static_cast<int>(std::lround(QFontInfo(font).pixelSize()));
    // Stored negative, as a character height in design pixels; the color is always 0.
    record.Height = -FromScreen(pixels);
    record.Color = 0;
    record.Style = static_cast<framework::FontStyles>(
        (font.bold() ? framework::fsBold : 0) | (font.italic() ? framework::fsItalic : 0) |
        (font.underline() ? framework::fsUnderline : 0) |
        (font.strikeOut() ? framework::fsStrikeOut : 0));
    return record;
}

void ScaleDesign(QWidget& window) {
    // At 96 dpi DesignScale is exactly 1.0, so nothing needs moving.
    if (DesignScale() == 1.0)
        return;
    // The layout's controls only: a control places its own inner widgets.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (!child->isWindow() && !child->objectName().isEmpty() &&
            !child->objectName().startsWith("qt_"))
            child->setGeometry(Design(child->geometry()));
    window.resize(Design(window.size()));
}

} // namespace gui
