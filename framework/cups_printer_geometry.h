#pragma once

#include "framework/printer_geometry.h"

#include <memory>

namespace framework {

// The default CUPS destination's default media: paper size and margins.
// Raises when there is no default printer or it reports no media.
std::unique_ptr<PrinterGeometry> CupsDefaultPrinterGeometry();

} // namespace framework
