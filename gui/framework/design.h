#pragma once

#include "framework/font_record.h"

#include <QFont>
#include <QRect>
#include <QSize>

class QApplication;
class QWidget;

// The one place that decides the windows' font and scale. Design sizes are
// pixels at 96 dpi with the design font, "MS Sans Serif" 8 pt, which maps to
// the metric-compatible "Liberation Sans" (fonts-liberation2). On another
// density every size and the font scale by the same factor.
namespace gui {

constexpr const char* kDesignFontName = "MS Sans Serif";
constexpr const char* kMappedFontName = "Liberation Sans";
// 8 points at 96 dpi: a character height of 11 pixels.
constexpr int kDesignFontPixels = 11;

// The dialog frame of the design: outer size = client size + this.
constexpr int kDialogFrameWidth = 6;
constexpr int kDialogFrameHeight = 28;

// Logical pixels per design pixel (1 at 96 dpi).
double DesignScale();
int Design(int pixels);
QSize Design(QSize size);
QRect Design(QRect rect);
// A length on the screen back in design pixels.
int FromScreen(int pixels);

// The design font at the current scale.
QFont DesignFont();
// The system's message font: the platform's font for message boxes, else the
// application's font.
QFont MessageFont();

// Makes the design font the application's font and maps the design font's
// name (as forms and settings give it) to the installed one.
void InstallDesignFont();

// Fonts as the framework keeps them: a negative height is the character
// height in design pixels.
QFont ToQFont(const framework::tFontRecord& record);
framework::tFontRecord ToFontRecord(const QFont& font);

// Scales every child's design geometry of a window loaded from its layout,
// and the window's own size; does nothing at 96 dpi.
void ScaleDesign(QWidget& window);

} // namespace gui
