#pragma once

#include <functional>
#include <memory>

namespace framework {

// Mapping modes of a printer's device context.
enum MapMode : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2, // 0.1 mm, y upward
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
};

// The page geometry of a printer as its device context reports it.
class PrinterGeometry {
public:
    virtual ~PrinterGeometry() = default;

    // In device pixels.
    virtual int PhysicalWidth() = 0;
    virtual int PhysicalHeight() = 0;
    virtual int PhysicalOffsetX() = 0;
    virtual int PhysicalOffsetY() = 0;
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;

    virtual int GetMapMode() = 0;
    virtual void SetMapMode(int mode) = 0;
    // Device pixels to logical units of the current mapping mode.
    virtual void DeviceToLogical(int& x, int& y) = 0;

    // Asks the printer again, so that the values above are those of the
    // printer that is current now. A printer that does not answer leaves the
    // last values. Does nothing for a fixed page.
    virtual void Remeasure() {}
};

// A page measured in hundredths of a millimetre, printed at a fixed resolution.
struct PaperMeasure {
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class PaperGeometry : public PrinterGeometry {
public:
    PaperGeometry(const PaperMeasure& paper, int dotsPerInch);

    int PhysicalWidth() override { return Pixels(paper_.width); }
    int PhysicalHeight() override { return Pixels(paper_.length); }
    int PhysicalOffsetX() override { return Pixels(paper_.left); }
    int PhysicalOffsetY() override { return Pixels(paper_.top); }
    int PageWidth() override { return Pixels(paper_.width - paper_.left - paper_.right); }
    int PageHeight() override { return Pixels(paper_.length - paper_.top - paper_.bottom); }
    int GetMapMode() override { return mapMode_; }
    void SetMapMode(int mode) override { mapMode_ = mode; }
    void DeviceToLogical(int& x, int& y) override;

protected:
    void SetPaper(const PaperMeasure& paper) { paper_ = paper; }

private:
    int Pixels(int hundredthsMm) const;

    PaperMeasure paper_;
    int dpi_;
    int mapMode_ = MM_TEXT;
};

// Where the printer geometry comes from: the default printer of the system,
// asked anew at every Remeasure. Raises when there is no usable printer.
using PrinterGeometrySource = std::function<std::unique_ptr<PrinterGeometry>()>;
std::unique_ptr<PrinterGeometry> OpenDefaultPrinterGeometry();
// Replaces the source (tests, a program with its own printer choice); empty restores CUPS.
void InstallPrinterGeometrySource(PrinterGeometrySource source);

} // namespace framework
