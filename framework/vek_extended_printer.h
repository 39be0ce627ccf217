#pragma once

#include "framework/printer_geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace framework {

// The four page margins of printouts, in tenths of a millimetre from the
// paper edge, kept as offsets beyond the printer's non-printable edges and
// checked against the page. Every getter and setter measures the printer
// that is current when it is called.
class tExtendedPrinter {
public:
    // The system's default printer; raises when there is none.
    tExtendedPrinter();
    explicit tExtendedPrinter(std::unique_ptr<PrinterGeometry> geometry);

    int32_t MeasureMapMode = MM_LOMETRIC;
    int32_t RestoreMapMode = MM_LOMETRIC;
    bool Option = true;
    int32_t LeftOffset = 0;
    int32_t RightOffset = 0;
    int32_t TopOffset = 0;
    int32_t BottomOffset = 0;
    // Side 0 left, 1 top, 2 right, 3 bottom.
    std::function<void(int side)> OnMarginReset;

    int PhysicalWidth();
    int PhysicalHeight();
    int PhysicalOffsetX();
    int PhysicalOffsetY();
    int PageWidth();
    int PageHeight();
    int RightEdge();
    int BottomEdge();

    int GetLeftMargin();
    void SetLeftMargin(int m);
    int GetRightMargin();
    void SetRightMargin(int m);
    int GetTopMargin();
    void SetTopMargin(int m);
    int GetBottomMargin();
    void SetBottomMargin(int m);

    // Option 0 selects MeasureMapMode, 1 RestoreMapMode.
    void SetPrnMapMode(int option);

private:
    enum class Axis { X, Y };
    // One length of the printer as last asked, in logical units.
    int Measure(int deviceValue, Axis axis);
    // The printer asked anew, once per getter or setter.
    PrinterGeometry& Current();
    int RightEdgeOf(PrinterGeometry& geometry);
    int BottomEdgeOf(PrinterGeometry& geometry);
    void SetOffset(int32_t& offset, int margin, int edge, int extent, int side);

    std::unique_ptr<PrinterGeometry> geometry_;
};

} // namespace framework
