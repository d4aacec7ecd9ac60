/*
 * Tests the page set-up that maps a surface to hundredths of a millimetre with y upward,
 * MappedSurface's rounding conversions, RecordingSurface's pen bookkeeping, the selection guards,
 * and the choice between text and plot report. SetUpReportPage sets the window origin and mapping
 * mode, measures the device, converts a 25 mm offset and then places the viewport origin. On
 * screen that origin is an eighth of the page height down less the scroll; in print it is 25 mm
 * down whatever the scroll. The guard tests check that objects are selected back before they are
 * deleted.
 */
#include "reports/DeviceDescription.h"
#include "reports/MappedSurface.h"
#include "tests/support/RecordingSurface.h"
#include "reports/Report.h"
#include "tests/support/ReportDocuments.h"
#include "reports/ReportPage.h"
#include "reports/SurfaceGuards.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReportPage, ScreenPageIsTheWholeDisplayWithAnEighthAbove)
{
    RecordingSurface dc(Display1920x1080());
    const ReportPage page = SetUpReportPage(dc, {0, 0});
    // 508 mm by 285.75 mm in hundredths of a millimetre; the extent's negative y is what makes
    // logical y grow upward.
    EXPECT_EQ(page.width, 50800);
    EXPECT_EQ(page.height, 28575);
    EXPECT_EQ(page.extent, (LSize{1920, -1080}));
    EXPECT_FALSE(page.printing);
    const auto origins = dc.CallsOf(SurfaceOp::SetViewportOrg);
    ASSERT_EQ(origins.size(), 1u);
    // 1080 / 8 = 135 pixels.
    EXPECT_EQ(origins[0].point, (LPoint{0, 135}));
    // Logical y 0 is 135 pixels down; the display's top is 1/8 of H above it.
    EXPECT_EQ(dc.PointToLogical({0, 0}), (LPoint{0, 3572}));
    // 3572 above is 28575 / 8 = 3571.875 rounded; the right edge on row 135 maps to the full width
    // and y 0.
    EXPECT_EQ(dc.PointToLogical({1920, 135}), (LPoint{50800, 0}));
}

TEST(ReportPage, ScrollingMovesTheReportUp)
{
    RecordingSurface dc(Display1920x1080());
    SetUpReportPage(dc, {0, 200});
    // The scroll is taken in pixels off the origin: 135 - 200 = -65, so the report moves up 200
    // pixels.
    EXPECT_EQ(dc.CallsOf(SurfaceOp::SetViewportOrg)[0].point, (LPoint{0, -65}));
}

TEST(ReportPage, PrintPutsTheBody25mmBelowThePrintableTopWhateverTheScroll)
{
    for (const DeviceDescription& printer : {A4PrinterAt600Dpi(), LetterPrinterAt600Dpi()}) {
        RecordingSurface dc(printer);
        // A scroll of 500 is passed here and must not move the printed origin.
        const ReportPage page = SetUpReportPage(dc, {0, 500});
        EXPECT_TRUE(page.printing);
        EXPECT_EQ(page.width, static_cast<int>(std::lround(printer.widthMm * 100)));
        EXPECT_EQ(page.height, static_cast<int>(std::lround(printer.heightMm * 100)));
        const LPoint origin = dc.CallsOf(SurfaceOp::SetViewportOrg)[0].point;
        EXPECT_EQ(origin.x, 0);
        // 25 mm at 600 dpi, rounded.
        EXPECT_NEAR(origin.y, 25 / 25.4 * 600, 0.5 + 1e-9);
        EXPECT_EQ(dc.PointToLogical({0, origin.y}).y, 0);
    }
}

TEST(ReportPage, SetUpOrderAndMapping)
{
    RecordingSurface dc(A4PrinterAt600Dpi());
    SetUpReportPage(dc, {});
    std::vector<SurfaceOp> ops;
    for (const auto& c : dc.Calls())
        ops.push_back(c.op);
    const std::vector<SurfaceOp> expected = {
        SurfaceOp::SetWindowOrg, SurfaceOp::SetMapMode,   SurfaceOp::GetViewportExt,
        SurfaceOp::SizeToLogical, SurfaceOp::SizeToDevice, SurfaceOp::IsPrinting,
        SurfaceOp::SetViewportOrg};
    // The mapping mode is set before the device is measured, and the 25 mm offset is converted to
    // device units before IsPrinting decides whether it is used.
    EXPECT_EQ(ops, expected);
    EXPECT_EQ(dc.Calls()[1].value, MM_HIMETRIC);
    // 2500 units is the 25 mm offset.
    EXPECT_EQ(dc.Calls()[4].size, (LSize{0, 2500}));
}

TEST(MappedSurface, ConversionsRoundToNearest)
{
    // Halves round away from zero, so 1.5 gives 2 and -1.5 gives -2; 10/3 = 3.33 rounds down; a
    // zero divisor yields 0.
    EXPECT_EQ(MulDivRound(1, 3, 2), 2);
    EXPECT_EQ(MulDivRound(-1, 3, 2), -2);
    EXPECT_EQ(MulDivRound(10, 1, 3), 3);
    EXPECT_EQ(MulDivRound(5, 7, 0), 0);

    RecordingSurface dc(Display1920x1080());
    // Before a mapping mode is set, logical units are pixels.
    EXPECT_EQ(dc.GetViewportExt(), (LSize{1, 1}));
    EXPECT_EQ(dc.SizeToLogical({7, 9}), (LSize{7, 9}));
    dc.SetMapMode(MM_HIMETRIC);
    EXPECT_EQ(dc.GetWindowExt(), (LSize{50800, 28575}));
    // One pixel is 26.458 units; 50 units are 1.89 pixels.
    EXPECT_EQ(dc.SizeToLogical({1, 1}), (LSize{26, 26}));
    EXPECT_EQ(dc.SizeToDevice({50, 50}), (LSize{2, 2}));
    // -1.89 rounds to -2, and 13 units, 0.49 pixels, round to 0.
    EXPECT_EQ(dc.SizeToDevice({-50, 13}), (LSize{-2, 0}));
    // Points: full transform with y up.
    dc.SetViewportOrg({10, 100});
    dc.SetWindowOrg({1000, 0});
    EXPECT_EQ(dc.PointToLogical({10, 100}), (LPoint{1000, 0}));
    // One pixel right and one up from the viewport origin adds about 26 units to each coordinate:
    // device y falls while logical y rises.
    EXPECT_EQ(dc.PointToLogical({11, 99}), (LPoint{1026, 26}));
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 286);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 508);
    // An index the surface does not describe reads as 0.
    EXPECT_EQ(dc.GetDeviceCaps(99), 0);
}

TEST(RecordingSurface, ObjectsSelectBackAndCannotBeDeletedWhileSelected)
{
    RecordingSurface dc(Display1920x1080());
    const PenHandle pen = dc.CreatePen({PS_SOLID, 50, {255, 0, 0}});
    // SelectPen returns the pen it replaces, starting from the surface's stock pen.
    EXPECT_EQ(dc.SelectPen(pen), STOCK_PEN);
    // A selected pen cannot be deleted; deletion succeeds only after the stock pen is selected
    // back, and only once.
    EXPECT_FALSE(dc.DeletePen(pen));
    EXPECT_EQ(dc.SelectPen(STOCK_PEN), pen);
    EXPECT_TRUE(dc.DeletePen(pen));
    EXPECT_FALSE(dc.DeletePen(pen));
    EXPECT_FALSE(dc.DeletePen(STOCK_PEN));
    EXPECT_EQ(dc.SelectPen(pen), PenHandle{});  // deleted: nothing changes
    EXPECT_EQ(dc.SelectedPen(), STOCK_PEN);
    // SetTextColour returns the colour it replaces, starting from black.
    EXPECT_EQ(dc.SetTextColour({0, 0, 255}), (Colour{0, 0, 0}));
    EXPECT_EQ(dc.SetTextColour({0, 0, 0}), (Colour{0, 0, 255}));
}

TEST(SurfaceGuards, SelectBackTheFirstPreviousThenReleaseTheirOwn)
{
    RecordingSurface dc(Display1920x1080());
    const PenHandle outer = dc.CreatePen({PS_SOLID, 1, {0, 0, 0}});
    dc.SelectPen(outer);
    {
        const SurfacePen red(dc, {PS_SOLID, 50, {255, 0, 0}});
        const SurfacePen blue(dc, {PS_SOLID, 50, {0, 0, 255}});
        const SurfaceFont font(dc, ReportFont(500, 300, FW_NORMAL));
        // The selection remembers only what was selected before its first Select, so the outer
        // pen, not red, comes back when the selection ends.
        PenSelection pens(dc);
        pens.Select(red);
        pens.Select(blue);
        const FontSelection fonts(dc, font);
        EXPECT_EQ(dc.SelectedPen(), blue.handle());
        EXPECT_EQ(dc.SelectedFont(), font.handle());
        // Stock, outer, red and blue.
        EXPECT_EQ(dc.LivePens(), 4u);
    }
    // The pen selected before the first Select is back, and every object the guards made is gone.
    EXPECT_EQ(dc.SelectedPen(), outer);
    EXPECT_EQ(dc.SelectedFont(), STOCK_FONT);
    // Guards end in reverse order of declaration, so both selections put the old objects back
    // before the font and the two pens are deleted; the stock and outer pens remain.
    EXPECT_EQ(dc.LivePens(), 2u);
    EXPECT_EQ(dc.LiveFonts(), 1u);

    // A selection that never selected, or whose first object the surface did not know, puts
    // nothing back.
    const auto selectsBefore = dc.CallsOf(SurfaceOp::SelectPen).size();
    { const PenSelection none(dc); }
    { const PenSelection unknown(dc, PenHandle{99}); }
    // The one extra SelectPen is the attempt to select handle 99; neither guard selects anything
    // back.
    EXPECT_EQ(dc.CallsOf(SurfaceOp::SelectPen).size(), selectsBefore + 1);
    EXPECT_EQ(dc.SelectedPen(), outer);
}

TEST(Report, DrawsOnlyALoadedDocumentAndPicksTheKindByReportMode)
{
    auto doc = SmallDocument();
    struct Case {
        int loaded;
        int mode;
        int expectedTexts;  // text report 6 areas, plot report 5 (title, header, 3 captions)
    };
    // Mode 1 picks the text report; 0, 2 and -1 all fall to the plot report.
    for (const Case c : {Case{0, 1, 0}, Case{0, 0, 0}, Case{1, 1, 6}, Case{1, 0, 5}, Case{1, 2, 5},
                         Case{1, -1, 5}}) {
        doc->m_bDataLoaded = c.loaded;
        doc->m_nReportMode = c.mode;
        RecordingSurface dc(Display1920x1080());
        DrawReport(dc, {}, *doc, ReportKindOf(*doc));
        EXPECT_EQ(dc.CallsOf(SurfaceOp::DrawText).size(), static_cast<size_t>(c.expectedTexts))
            << "loaded " << c.loaded << " mode " << c.mode;
        if (c.loaded == 0) {
            // An unloaded document produces no surface call at all, not even the page set-up.
            EXPECT_TRUE(dc.Calls().empty());
        }
    }
}

}  // namespace
