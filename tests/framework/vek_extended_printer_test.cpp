/*
 * Tests tExtendedPrinter over a PaperGeometry built from an A4 sheet given in hundredths of a
 * millimetre, checking that sizes, edges and margins come back in tenths at every resolution
 * tried. Margins are held as offsets beyond the unprintable edge; values below the edge or past
 * the page are refused, reported through OnMarginReset and replaced by the edge. Subclasses of
 * PaperGeometry log mapping modes and count remeasures, checking that modes switch only when
 * needed and each getter and setter measures afresh. Further tests cover a refused map-mode option
 * and construction through an installed geometry source.
 */
#include "framework/exception.h"
#include "framework/printer_geometry.h"
#include "framework/vek_extended_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using namespace framework;

namespace {

// A4 with 4 mm left and top edges and 5 mm right and bottom edges, in 0.01 mm.
constexpr PaperMeasure kA4{21000, 29700, 400, 400, 500, 500};

// A fresh geometry per call, since tExtendedPrinter takes ownership of the unique_ptr.
std::unique_ptr<PrinterGeometry> A4At(int dpi) {
    return std::make_unique<PaperGeometry>(kA4, dpi);
}

} // namespace

TEST(ExtendedPrinter, MeasuresInTenthsOfAMillimetreAtAnyResolution) {
    for (int dpi : {254, 300, 600, 1200}) {
        tExtendedPrinter printer(A4At(dpi));
        EXPECT_EQ(printer.PhysicalWidth(), 2100) << dpi;
        EXPECT_EQ(printer.PhysicalHeight(), 2970) << dpi;
        EXPECT_EQ(printer.PhysicalOffsetX(), 40) << dpi;
        EXPECT_EQ(printer.PhysicalOffsetY(), 40) << dpi;
        // 2100 minus the 40 left and 50 right edges gives the printable width 2010.
        EXPECT_EQ(printer.PageWidth(), 2010) << dpi;
        EXPECT_EQ(printer.RightEdge(), 50) << dpi;
        EXPECT_EQ(printer.BottomEdge(), 50) << dpi;
    }
}

TEST(ExtendedPrinter, MarginsBeforeAnySettingAreTheEdges) {
    tExtendedPrinter printer(A4At(600));
    // Until a margin is set, each margin equals its edge: 400 and 500 hundredths become 40 and 50
    // tenths.
    EXPECT_EQ(printer.GetLeftMargin(), 40);
    EXPECT_EQ(printer.GetTopMargin(), 40);
    EXPECT_EQ(printer.GetRightMargin(), 50);
    EXPECT_EQ(printer.GetBottomMargin(), 50);
}

TEST(ExtendedPrinter, MarginsAreCheckedAgainstTheEdgeAndThePage) {
    enum Side { Left, Top, Right, Bottom };
    struct Case {
        Side side;
        int margin;
        int offset, result, resetSide;
    };
    // Each row gives side, margin asked for, expected stored offset, margin read back, and the
    // side index passed to OnMarginReset (0 left, 1 top, 2 right, 3 bottom, -1 none). Left 200
    // stores 200 - 40 = 160; 20 lies below the 40 edge, so it resets to 40 with offset 0; 2050 =
    // 40 + 2010 is the largest left margin accepted and 2051 is refused.
    const Case cases[] = {
        {Left, 200, 160, 200, -1},    {Left, 20, 0, 40, 0},        {Left, 40, 0, 40, -1},
        {Left, 2050, 2010, 2050, -1}, {Left, 2051, 0, 40, 0},      {Right, 100, 50, 100, -1},
        {Right, 5000, 0, 50, 2},      {Top, 200, 160, 200, -1},    {Top, INT_MIN, 0, 40, 1},
        {Bottom, INT_MAX, 0, 50, 3},  {Bottom, 200, 150, 200, -1},
    };
    for (const Case& c : cases) {
        // A fresh printer per row, so no offset from an earlier row carries over.
        tExtendedPrinter printer(A4At(600));
        int reset = -1;
        printer.OnMarginReset = [&](int side) { reset = side; };
        int offset = 0, result = 0;
        switch (c.side) {
        case Left:
            printer.SetLeftMargin(c.margin);
            offset = printer.LeftOffset, result = printer.GetLeftMargin();
            break;
        case Top:
            printer.SetTopMargin(c.margin);
            offset = printer.TopOffset, result = printer.GetTopMargin();
            break;
        case Right:
            printer.SetRightMargin(c.margin);
            offset = printer.RightOffset, result = printer.GetRightMargin();
            break;
        case Bottom:
            printer.SetBottomMargin(c.margin);
            offset = printer.BottomOffset, result = printer.GetBottomMargin();
            break;
        }
        EXPECT_EQ(offset, c.offset) << c.side << " " << c.margin;
        EXPECT_EQ(result, c.result) << c.side << " " << c.margin;
        EXPECT_EQ(reset, c.resetSide) << c.side << " " << c.margin;
    }
}

namespace {
// Remembers every mapping mode it is given.
class ModeLog : public PaperGeometry {
public:
    ModeLog() : PaperGeometry(kA4, 600) {}
    // Logs each mode, then passes it on to the base geometry.
    void SetMapMode(int mode) override {
        modes->push_back(mode);
        PaperGeometry::SetMapMode(mode);
    }
    // Shared so the log stays readable after the printer takes ownership of the geometry.
    std::shared_ptr<std::vector<int>> modes = std::make_shared<std::vector<int>>();
};
} // namespace

TEST(ExtendedPrinter, MapModeIsSetOnlyWhenItDiffers) {
    auto geometry = std::make_unique<ModeLog>();
    auto modes = geometry->modes;
    tExtendedPrinter printer(std::move(geometry));
    printer.RestoreMapMode = MM_TEXT;
    EXPECT_EQ(printer.PhysicalOffsetX(), 40);
    EXPECT_EQ(printer.PhysicalOffsetY(), 40);
    // Each physical offset query switches to MM_LOMETRIC and back to RestoreMapMode, so two
    // queries give four entries.
    EXPECT_EQ(*modes, (std::vector<int>{MM_LOMETRIC, MM_TEXT, MM_LOMETRIC, MM_TEXT}));
    printer.SetPrnMapMode(1);
    // Option 1 adds no further SetMapMode call.
    EXPECT_EQ(modes->size(), 4u);
}

TEST(ExtendedPrinter, UnknownMapModeOptionIsRefused) {
    tExtendedPrinter printer(A4At(600));
    try {
        printer.SetPrnMapMode(7);
        FAIL();
    } catch (const Exception& e) {
        // The message names the refused option value and the method.
        EXPECT_EQ(e.Message, "Ung\xFCltige Option 7 (tExtendedPrinter.SetPrnMapMode).");
    }
}

TEST(ExtendedPrinter, ConstructionFailsWithoutAPrinter) {
    InstallPrinterGeometrySource([]() -> std::unique_ptr<PrinterGeometry> {
        throw Exception("Kein Standarddrucker eingerichtet.");
    });
    // The default constructor takes its geometry from the installed source, so a throwing source
    // makes construction throw.
    EXPECT_THROW(tExtendedPrinter printer, Exception);
    InstallPrinterGeometrySource([] { return A4At(300); });
    // At 300 dpi the page height is 2970 - 40 - 50 = 2880.
    EXPECT_EQ(tExtendedPrinter().PageHeight(), 2880);
    // Clears the source so later tests do not inherit it; an explicit null geometry is refused as
    // well.
    InstallPrinterGeometrySource(nullptr);
    EXPECT_THROW(tExtendedPrinter printer(nullptr), Exception);
}

namespace {
// A printer whose paper the test changes between calls; counts how often it is asked.
class SwitchablePrinter : public PaperGeometry {
public:
    explicit SwitchablePrinter(std::shared_ptr<PaperMeasure> paper)
        : PaperGeometry(*paper, 600), paper_(std::move(paper)) {}
    // Runs on each remeasure: counts the call, then reloads whatever paper the test has set.
    void Remeasure() override {
        ++*asked;
        SetPaper(*paper_);
    }
    std::shared_ptr<int> asked = std::make_shared<int>(0);

private:
    std::shared_ptr<PaperMeasure> paper_;
};
} // namespace

// Every getter and setter measures the printer of the moment, once.
TEST(ExtendedPrinter, EveryCallMeasuresThePrinterOfTheMoment) {
    auto paper = std::make_shared<PaperMeasure>(kA4);
    auto geometry = std::make_unique<SwitchablePrinter>(paper);
    auto asked = geometry->asked;
    // once checks that a single call asks the geometry exactly one time.
    tExtendedPrinter printer(std::move(geometry));
    const auto once = [&](const auto& call) {
        const int before = *asked;
        call();
        EXPECT_EQ(*asked, before + 1);
    };
    once([&] { EXPECT_EQ(printer.GetLeftMargin(), 40); });
    once([&] { printer.SetLeftMargin(200); });
    // The stored offset is 200 - 40 = 160.
    EXPECT_EQ(printer.LeftOffset, 160);
    paper->left = 600; // another printer: 6 mm left edge, 10 mm right edge
    paper->right = 1000;
    // The offset stays 160 while the left edge grows to 60, so the margin read back is 60 + 160 =
    // 220.
    once([&] { EXPECT_EQ(printer.GetLeftMargin(), 220); });
    once([&] { EXPECT_EQ(printer.GetRightMargin(), 100); });
    once([&] { EXPECT_EQ(printer.RightEdge(), 100); });
    // 2100 - 60 - 100 = 1940 with the new edges.
    once([&] { EXPECT_EQ(printer.PageWidth(), 1940); });
    once([&] { printer.SetRightMargin(150); });
    // 150 - 100 = 50 against the new right edge.
    EXPECT_EQ(printer.RightOffset, 50);
    paper->top = 0;
    // With no top edge the margin is just the unchanged offset 0.
    once([&] { EXPECT_EQ(printer.GetTopMargin(), 0); });
    once([&] { EXPECT_EQ(printer.BottomEdge(), 50); });
}
