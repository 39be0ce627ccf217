/*
 * Converts a page measured in hundredths of a millimetre into device pixels at a fixed resolution.
 * Device pixels map to logical units of the metric and English mapping modes. It also picks the
 * source of the default printer's geometry: an installed source, else CUPS.
 */
#include "framework/printer_geometry.h"

#include "framework/cups_printer_geometry.h"

#include <cmath>

namespace framework {
namespace {

PrinterGeometrySource installedSource;

int Rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// Logical units per inch of the metric and English mapping modes.
double UnitsPerInch(int mode) {
    switch (mode) {
    case MM_LOMETRIC:
        return 254.0;
    case MM_HIMETRIC:
        return 2540.0;
    case MM_LOENGLISH:
        return 100.0;
    case MM_HIENGLISH:
        return 1000.0;
    case MM_TWIPS:
        return 1440.0;
    default:
        return 0.0;
    }
}

} // namespace

// A resolution of zero or less falls back to 600 dpi.
PaperGeometry::PaperGeometry(const PaperMeasure& paper, int dotsPerInch)
    : paper_(paper), dpi_(dotsPerInch > 0 ? dotsPerInch : 600) {}

int PaperGeometry::Pixels(int hundredthsMm) const {
    // There are 2540 hundredths of a millimetre in an inch: a width of 21000 at 600 dpi is 4960.6,
    // rounded to 4961.
    return Rounded(static_cast<double>(hundredthsMm) * dpi_ / 2540.0);
}

void PaperGeometry::DeviceToLogical(int& x, int& y) {
    const double perInch = UnitsPerInch(mapMode_);
    // MM_TEXT and any unlisted mode leave the coordinates as device pixels.
    if (perInch == 0.0)
        return;
    // At 600 dpi under MM_LOMETRIC, x = 600 becomes 254 and y = 600 becomes -254.
    x = Rounded(x * perInch / dpi_);
    y = -Rounded(y * perInch / dpi_); // these modes count y upward
}

std::unique_ptr<PrinterGeometry> OpenDefaultPrinterGeometry() {
    // An empty source falls back to CUPS.
    return installedSource ? installedSource() : CupsDefaultPrinterGeometry();
}

void InstallPrinterGeometrySource(PrinterGeometrySource source) {
    installedSource = std::move(source);
}

} // namespace framework
