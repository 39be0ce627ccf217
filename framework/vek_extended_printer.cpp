/*
 * Reports a printer's page sizes and margins in the logical units of the measuring map mode. Each
 * query remeasures the geometry through Current(). Each device value is then converted by
 * switching to MeasureMapMode, converting and switching back to RestoreMapMode. A margin is stored
 * as an offset from the unprintable edge on its side, and a margin that falls outside the page
 * resets that offset to 0 and is reported through OnMarginReset. Construction throws when no
 * printer geometry is available.
 */
#include "framework/vek_extended_printer.h"

#include "framework/exception.h"
#include "framework/win1252.h"

#include <cstdlib>
#include <string>

namespace framework {

tExtendedPrinter::tExtendedPrinter() : tExtendedPrinter(OpenDefaultPrinterGeometry()) {}

tExtendedPrinter::tExtendedPrinter(std::unique_ptr<PrinterGeometry> geometry)
    : geometry_(std::move(geometry)) {
    if (!geometry_)
        throw Exception("Kein Drucker vorhanden.");
}

void tExtendedPrinter::SetPrnMapMode(int option) {
    int mode;
    if (option == 0)
        mode = MeasureMapMode;
    else if (option == 1)
        mode = RestoreMapMode;
    else
        throw Exception(Win1252("Ungültige Option ") + std::to_string(option) +
                        " (tExtendedPrinter.SetPrnMapMode).");
    // The mode is set only when it differs, so measuring twice in a row changes nothing extra.
    if (geometry_->GetMapMode() != mode)
        geometry_->SetMapMode(mode);
}

int tExtendedPrinter::Measure(int deviceValue, Axis axis) {
    SetPrnMapMode(0);
    // Only the measured axis carries the value and the other coordinate stays 0. std::abs keeps
    // the result non-negative whichever way the logical axis runs.
    int x = axis == Axis::X ? deviceValue : 0;
    int y = axis == Axis::Y ? deviceValue : 0;
    geometry_->DeviceToLogical(x, y);
    SetPrnMapMode(1);
    return std::abs(axis == Axis::X ? x : y);
}

PrinterGeometry& tExtendedPrinter::Current() {
    geometry_->Remeasure();
    return *geometry_;
}

int tExtendedPrinter::PhysicalWidth() {
    return Measure(Current().PhysicalWidth(), Axis::X);
}
int tExtendedPrinter::PhysicalHeight() {
    return Measure(Current().PhysicalHeight(), Axis::Y);
}
int tExtendedPrinter::PhysicalOffsetX() {
    return Measure(Current().PhysicalOffsetX(), Axis::X);
}
int tExtendedPrinter::PhysicalOffsetY() {
    return Measure(Current().PhysicalOffsetY(), Axis::Y);
}
int tExtendedPrinter::PageWidth() {
    return Measure(Current().PageWidth(), Axis::X);
}
int tExtendedPrinter::PageHeight() {
    return Measure(Current().PageHeight(), Axis::Y);
}
int tExtendedPrinter::RightEdgeOf(PrinterGeometry& geometry) {
    // Each term is converted separately. For example, a physical width of 2480, an offset of 100
    // and a page width of 2280 leave a right strip of 100.
    return Measure(geometry.PhysicalWidth(), Axis::X) -
           Measure(geometry.PhysicalOffsetX(), Axis::X) - Measure(geometry.PageWidth(), Axis::X);
}
int tExtendedPrinter::BottomEdgeOf(PrinterGeometry& geometry) {
    return Measure(geometry.PhysicalHeight(), Axis::Y) -
           Measure(geometry.PhysicalOffsetY(), Axis::Y) - Measure(geometry.PageHeight(), Axis::Y);
}
int tExtendedPrinter::RightEdge() {
    return RightEdgeOf(Current());
}
int tExtendedPrinter::BottomEdge() {
    return BottomEdgeOf(Current());
}

// Computed wide so that any margin from a settings file is only reset, never overflows.
void tExtendedPrinter::SetOffset(int32_t& offset, int margin, int edge, int extent, int side) {
    // With a physical left offset of 100, a margin of 150 stores 50. A margin of 80 gives -20, and
    // a margin beyond the page extent also fails the check; either way the offset resets to 0.
    const long long wanted = static_cast<long long>(margin) - edge;
    if (wanted >= 0 && wanted <= extent) {
        offset = static_cast<int32_t>(wanted);
        return;
    }
    offset = 0;
    // The side passed is 0 for left, 1 for top, 2 for right and 3 for bottom.
    if (OnMarginReset)
        OnMarginReset(side);
}

int tExtendedPrinter::GetLeftMargin() {
    // This reverses SetOffset: the unprintable edge plus the stored offset.
    return Measure(Current().PhysicalOffsetX(), Axis::X) + LeftOffset;
}
int tExtendedPrinter::GetTopMargin() {
    return Measure(Current().PhysicalOffsetY(), Axis::Y) + TopOffset;
}
int tExtendedPrinter::GetRightMargin() {
    return RightEdgeOf(Current()) + RightOffset;
}
int tExtendedPrinter::GetBottomMargin() {
    return BottomEdgeOf(Current()) + BottomOffset;
}

void tExtendedPrinter::SetLeftMargin(int m) {
    PrinterGeometry& geometry = Current();
    SetOffset(LeftOffset, m, Measure(geometry.PhysicalOffsetX(), Axis::X),
              Measure(geometry.PageWidth(), Axis::X), 0);
}
void tExtendedPrinter::SetTopMargin(int m) {
    PrinterGeometry& geometry = Current();
    SetOffset(TopOffset, m, Measure(geometry.PhysicalOffsetY(), Axis::Y),
              Measure(geometry.PageHeight(), Axis::Y), 1);
}
void tExtendedPrinter::SetRightMargin(int m) {
    PrinterGeometry& geometry = Current();
    SetOffset(RightOffset, m, RightEdgeOf(geometry), Measure(geometry.PageWidth(), Axis::X), 2);
}
void tExtendedPrinter::SetBottomMargin(int m) {
    PrinterGeometry& geometry = Current();
    SetOffset(BottomOffset, m, BottomEdgeOf(geometry), Measure(geometry.PageHeight(), Axis::Y), 3);
}

} // namespace framework
