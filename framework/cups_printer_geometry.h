#pragma once

#include "framework/printer_geometry.h"

#include <chrono>
#include <memory>

namespace framework {

// How long one question to the printer server may take; a server that has not
// answered by then counts as no printer.
constexpr std::chrono::milliseconds kPrinterQueryTimeLimit{2000};

// The default CUPS destination's default media: paper size and margins, asked
// again at every Remeasure. Raises when there is no default printer, it
// reports no media, or the server does not answer within the time limit.
std::unique_ptr<PrinterGeometry> CupsDefaultPrinterGeometry();

} // namespace framework
