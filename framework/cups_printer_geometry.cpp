#include "framework/cups_printer_geometry.h"

#include "framework/exception.h"

#include <cups/cups.h>

namespace framework {
namespace {

using Clock = std::chrono::steady_clock;

// Devices report their pixels; CUPS reports lengths. A printer resolution
// keeps the conversion to tenths of a millimetre the same as on a device.
constexpr int kDotsPerInch = 600;
// How often a wait for the server looks at the deadline, in seconds.
constexpr double kDeadlineCheckInterval = 0.1;

int KeepWaiting(http_t*, void* deadline) {
    return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
}

// Frees what CUPS handed out, however the question ends.
struct Query {
    http_t* http = nullptr;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    ~Query() {
        cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
        if (http)
            httpClose(http);
    }
};

// The default printer's default paper, asked within the time limit.
PaperMeasure AskDefaultPaper() {
    Clock::time_point deadline = Clock::now() + kPrinterQueryTimeLimit;
    Query query;
    query.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(kPrinterQueryTimeLimit.count()), nullptr);
    if (!query.http)
        throw Exception("Der Druckserver ist nicht erreichbar.");
    httpSetTimeout(query.http, kDeadlineCheckInterval, &KeepWaiting, &deadline);
    query.dest = cupsGetNamedDest(query.http, nullptr, nullptr);
    if (!query.dest)
        throw Exception("Kein Standarddrucker eingerichtet.");
    query.info = cupsCopyDestInfo(query.http, query.dest);
    cups_size_t size{};
    if (!query.info || !cupsGetDestMediaDefault(query.http, query.dest, query.info, 0, &size) ||
        size.width <= 0 || size.length <= 0)
        throw Exception("Der Standarddrucker meldet kein Papierformat.");
    return {size.width, size.length, size.left, size.top, size.right, size.bottom};
}

class CupsPrinterGeometry : public PaperGeometry {
public:
    explicit CupsPrinterGeometry(const PaperMeasure& paper) : PaperGeometry(paper, kDotsPerInch) {}

    void Remeasure() override {
        try {
            SetPaper(AskDefaultPaper());
        } catch (const Exception&) {
            // The last answer stands.
        }
    }
};

} // namespace

std::unique_ptr<PrinterGeometry> CupsDefaultPrinterGeometry() {
    return std::make_unique<CupsPrinterGeometry>(AskDefaultPaper());
}

} // namespace framework
