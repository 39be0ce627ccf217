#include "framework/cups_printer_geometry.h"

#include "framework/exception.h"

#include <cups/cups.h>

namespace framework {
namespace {

// Devices report their pixels; CUPS reports lengths. A printer resolution
// keeps the conversion to tenths of a millimetre the same as on a device.
constexpr int kDotsPerInch = 600;

} // namespace

std::unique_ptr<PrinterGeometry> CupsDefaultPrinterGeometry() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        throw Exception("Kein Standarddrucker eingerichtet.");
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    cups_size_t size{};
    const bool found = info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size);
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    if (!found || size.width <= 0 || size.length <= 0)
        throw Exception("Der Standarddrucker meldet kein Papierformat.");
    PaperMeasure paper{size.width, size.length, size.left, size.top, size.right, size.bottom};
    return std::make_unique<PaperGeometry>(paper, kDotsPerInch);
}

} // namespace framework
