#include "framework/vek_extended_printer.h"

#include "framework/exception.h"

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
        throw Exception("Ung\xFCltige Option " + std::to_string(option) +
                        " (tExtendedPrinter.SetPrnMapMode).");
    if (geometry_->GetMapMode() != mode)
        geometry_->SetMapMode(mode);
}

int tExtendedPrinter::Measure(int deviceValue, Axis axis) {
    SetPrnMapMode(0);
    int x = axis == Axis::X ? deviceValue : 0;
    int y = axis == Axis::Y ? deviceValue : 0;
    geometry_->DeviceToLogical(x, y);
    SetPrnMapMode(1);
    return std::abs(axis == Axis::X ? x : y);
}

int tExtendedPrinter::PhysicalWidth() {
    return Measure(geometry_->PhysicalWidth(), Axis::X);
}
int tExtendedPrinter::PhysicalHeight() {
    return Measure(geometry_->PhysicalHeight(), Axis::Y);
}
int tExtendedPrinter::PhysicalOffsetX() {
    return Measure(geometry_->PhysicalOffsetX(), Axis::X);
}
int tExtendedPrinter::PhysicalOffsetY() {
    return Measure(geometry_->PhysicalOffsetY(), Axis::Y);
}
int tExtendedPrinter::PageWidth() {
    return Measure(geometry_->PageWidth(), Axis::X);
}
int tExtendedPrinter::PageHeight() {
    return Measure(geometry_->PageHeight(), Axis::Y);
}
int tExtendedPrinter::RightEdge() {
    return PhysicalWidth() - PhysicalOffsetX() - PageWidth();
}
int tExtendedPrinter::BottomEdge() {
    return PhysicalHeight() - PhysicalOffsetY() - PageHeight();
}

// Computed wide so that any margin from a settings file is only reset, never overflows.
void tExtendedPrinter::SetOffset(int32_t& offset, int margin, int edge, int extent, int side) {
    const long long wanted = static_cast<long long>(margin) - edge;
    if (wanted >= 0 && wanted <= extent) {
        offset = static_cast<int32_t>(wanted);
        return;
    }
    offset = 0;
    if (OnMarginReset)
        OnMarginReset(side);
}

int tExtendedPrinter::GetLeftMargin() {
    return PhysicalOffsetX() + LeftOffset;
}
int tExtendedPrinter::GetTopMargin() {
    return PhysicalOffsetY() + TopOffset;
}
int tExtendedPrinter::GetRightMargin() {
    return RightEdge() + RightOffset;
}
int tExtendedPrinter::GetBottomMargin() {
    return BottomEdge() + BottomOffset;
}

void tExtendedPrinter::SetLeftMargin(int m) {
    SetOffset(LeftOffset, m, PhysicalOffsetX(), PageWidth(), 0);
}
void tExtendedPrinter::SetTopMargin(int m) {
    SetOffset(TopOffset, m, PhysicalOffsetY(), PageHeight(), 1);
}
void tExtendedPrinter::SetRightMargin(int m) {
    SetOffset(RightOffset, m, RightEdge(), PageWidth(), 2);
}
void tExtendedPrinter::SetBottomMargin(int m) {
    SetOffset(BottomOffset, m, BottomEdge(), PageHeight(), 3);
}

} // namespace framework
