/*
 * Checks the plot report by recording what DrawPlotReport sends to a surface and sorting the
 * line-tos into plots by pen. A non-black 50-wide pen marks curve points, a 1-wide pen marks grid
 * lines, and any other pen marks centre lines. Draw does that sorting, and the tests compare
 * boxes, grid spacing, pens, captions and fonts with numbers worked out from each device's size in
 * hundredths of a millimetre. Screen and A4 print layouts are both checked, and DrawGrid is also
 * tested alone for how its integer divisions truncate.
 */
#include "reports/DeviceDescription.h"
#include "reports/PagePieces.h"
#include "reports/PlotReport.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ReportDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Black is the pen of grid and centre lines and the colour of body text; Draw tells curve pens
// from the rest by their not being black.
constexpr Colour BLACK{0, 0, 0};
constexpr Colour RED{255, 0, 0};
// Blue is both the second curve's pen and the title's text colour.
constexpr Colour BLUE{0, 0, 255};
constexpr Colour NAVY{0, 0, 128};

// Expected corners of one plot's ruled box in logical units; y grows upward, so bottom is more
// negative than top.
struct Box {
    LPoint topLeft;
    LPoint bottomRight;
};

// 11 horizontal lines bound 10 divisions down the box and 37 vertical lines bound 36 across it;
// the first 11 grid entries are the horizontal ones.
constexpr std::size_t GRID_LINES = 11 + 37;  // 10 divisions across, 36 along
// One horizontal zero line and one vertical middle line, drawn with a heavier pen than the grid.
constexpr std::size_t CENTRE_LINES = 2;

// One plot as it reached the surface: its curve's line-tos, its grid and centre lines.
struct DrawnPlot {
    std::vector<SurfaceCall> curve;
    std::vector<SurfaceCall> grid;
    std::vector<SurfaceCall> centre;
};

// Everything the report drew, split for the tests: plots and texts in drawing order (title,
// header, then one caption per plot), and the move-tos.
struct DrawnReport {
    std::vector<DrawnPlot> plots;
    std::vector<SurfaceCall> texts;
    std::vector<SurfaceCall> moves;
};

// Records a plot report on the caller's surface when one is given, so leftover pens and fonts can
// be inspected afterwards, or else on a local one. A curve line-to starts a new plot when no plot
// exists yet or the last plot already has grid lines, so each curve must come before its grid. A
// grid or centre line before any curve records a failure and returns an empty report.
DrawnReport Draw(const DeviceDescription& device, const CQuorvelwDoc& doc, RecordingSurface* out = nullptr)
{
    RecordingSurface local(device);
    RecordingSurface& dc = out ? *out : local;
    DrawPlotReport(dc, {}, doc);
    DrawnReport r;
    for (const auto& c : dc.Calls()) {
        if (c.op == SurfaceOp::MoveTo)
            r.moves.push_back(c);
        if (c.op == SurfaceOp::DrawText)
            r.texts.push_back(c);
        if (c.op != SurfaceOp::LineTo)
            continue;
        if (c.pen.width == 50 && c.pen.colour != BLACK) {
            // A curve line-to that follows grid lines belongs to the next plot.
            if (r.plots.empty() || !r.plots.back().grid.empty())
                r.plots.emplace_back();
            r.plots.back().curve.push_back(c);
        } else if (r.plots.empty()) {
            ADD_FAILURE() << "a grid or centre line before the first curve: the drawing order changed";
            return {};
        } else if (c.pen.width == 1) {
            r.plots.back().grid.push_back(c);
        } else {
            r.plots.back().centre.push_back(c);
        }
    }
    // Every plot is a curve, then its grid, then its centre lines; anything else leaves no plots,
    // so the tests' size checks fail before they index into a plot.
    for (const DrawnPlot& plot : r.plots) {
        if (plot.curve.empty() || plot.grid.size() != GRID_LINES || plot.centre.size() != CENTRE_LINES) {
            ADD_FAILURE() << "a plot of " << plot.curve.size() << " curve, " << plot.grid.size() << " grid and "
                          << plot.centre.size() << " centre lines: the drawing order changed";
            r.plots.clear();
            break;
        }
    }
    return r;
}

TEST(PlotReport, ThreeRuledBoxesWithHeavierCentreLines)
{
    const auto doc = CurveDocument(360);
    struct Case {
        const char* device;
        DeviceDescription description;
        int centreWidth;
    };
    // The centre pen is 50 wide on screen and 25 in print, while grid lines stay 1 wide on both.
    for (const Case& c : {Case{"screen", Display1920x1080(), 50}, Case{"print", A4PrinterAt600Dpi(), 25}}) {
        SCOPED_TRACE(c.device);
        RecordingSurface dc(c.description);
        const DrawnReport r = Draw(c.description, *doc, &dc);
        ASSERT_EQ(r.plots.size(), 3u);
        // VERTSIZE is in millimetres, so 9.26 units per millimetre gives the half height of a box:
        // 286 mm on screen gives 2648.36.
        const double halfHeight = 9.26 * dc.GetDeviceCaps(VERTSIZE);
        // Each box is centred this far below the page's y 0, which with y up means negative y: the
        // first box spans 2648.36 above and below -4800.
        const int baselines[] = {4800, 12000, 19200};
        const Colour colours[] = {RED, BLUE, NAVY};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const DrawnPlot& plot = r.plots[k];
            EXPECT_EQ(plot.curve.front().pen.colour, colours[k]);
            ASSERT_EQ(plot.grid.size(), GRID_LINES);
            ASSERT_EQ(plot.centre.size(), CENTRE_LINES);
            // The box spans the curve from its first to its last sample.
            const int left = plot.curve.front().point.x;
            const int right = plot.curve.back().point.x;
            // The cast truncates toward zero: on screen -2151.64 becomes -2151 and -7448.36
            // becomes -7448.
            const int top = static_cast<int>(halfHeight - baselines[k]);
            const int bottom = static_cast<int>(-halfHeight - baselines[k]);
            EXPECT_EQ(plot.grid[0].from, (LPoint{left, top}));
            EXPECT_EQ(plot.grid[0].point.x, right);
            // Integer division truncates the spacing, so the last line may stop short of right or
            // bottom; dy is negative because y grows upward.
            const int dx = (right - left) / 36;
            const int dy = (bottom - top) / 10;
            for (int i = 0; i <= 10; ++i) {
                EXPECT_EQ(plot.grid[i].from, (LPoint{left, top + i * dy}));
                EXPECT_EQ(plot.grid[i].point, (LPoint{right, top + i * dy}));
            }
            for (int j = 0; j <= 36; ++j) {
                EXPECT_EQ(plot.grid[11 + j].from, (LPoint{left + j * dx, top}));
                EXPECT_EQ(plot.grid[11 + j].point, (LPoint{left + j * dx, bottom}));
            }
            for (const auto& line : plot.grid)
                EXPECT_EQ(line.pen, (PenDescription{PS_SOLID, 1, BLACK}));
            // Zero line five divisions down, 18th of 36 columns.
            EXPECT_EQ(plot.centre[0].from, (LPoint{left, top + 5 * dy}));
            EXPECT_EQ(plot.centre[0].point, (LPoint{right, top + 5 * dy}));
            EXPECT_EQ(plot.centre[1].from, (LPoint{left + 18 * dx, top}));
            EXPECT_EQ(plot.centre[1].point, (LPoint{left + 18 * dx, bottom}));
            for (const auto& line : plot.centre)
                EXPECT_EQ(line.pen, (PenDescription{PS_SOLID, c.centreWidth, BLACK}));
        }
        // Pens and fonts are all released, the surface has its own pen back.
        EXPECT_EQ(dc.LivePens(), 1u);
        EXPECT_EQ(dc.LiveFonts(), 1u);
        EXPECT_EQ(dc.SelectedPen(), STOCK_PEN);
        // Exactly seven pens are created on either device, whatever the centre width.
        EXPECT_EQ(dc.CallsOf(SurfaceOp::CreatePen).size(), 4u + 3u);
    }
}

TEST(PlotReport, BoxesAtTheirNominalPlaceOnScreenAndInPrint)
{
    struct Case {
        const char* device;
        DeviceDescription description;
        Box boxes[3];
    };
    const Case cases[] = {
        // 1920 x 1080 at 96 dpi: VERTSIZE 286 mm, so the half height is 2648.36 units; the curve
        // runs from pixel 192 (5080 units) to pixel 1723 (45588 units) for 360 samples.
        {"screen",
         Display1920x1080(),
         {{{5080, -2151}, {45588, -7448}}, {{5080, -9351}, {45588, -14648}}, {{5080, -16551}, {45588, -21848}}}},
        // A4 at 600 dpi less 5 mm borders: VERTSIZE 287 mm, so the half height is 2657.62 units;
        // 200 mm across, the curve runs from 1998 to 17955 units for 360 samples.
        {"print",
         A4PrinterAt600Dpi(),
         {{{1998, -2142}, {17955, -7457}}, {{1998, -9342}, {17955, -14657}}, {{1998, -16542}, {17955, -21857}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const auto r = Draw(c.description, *CurveDocument(360));
        ASSERT_EQ(r.plots.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // Only the top-left corner, the first vertical line's lower end and the first
            // horizontal line's right end are compared; together they fix all four sides.
            EXPECT_EQ(r.plots[k].grid[0].from, c.boxes[k].topLeft);
            EXPECT_EQ(r.plots[k].grid[11].point.y, c.boxes[k].bottomRight.y);
            EXPECT_EQ(r.plots[k].grid[0].point.x, c.boxes[k].bottomRight.x);
        }
    }
}

TEST(PlotReport, CurveHasOnePointPerSampleAndItsLargerExtremeTouchesTheBox)
{
    // 360 and 7200 samples, and the single-sample case where the curve has no width.
    for (const int n : {360, 7200, 1}) {
        SCOPED_TRACE(n);
        const auto doc = CurveDocument(n);
        const auto r = Draw(Display1920x1080(), *doc);
        ASSERT_EQ(r.plots.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const DrawnPlot& plot = r.plots[k];
            ASSERT_EQ(plot.curve.size(), static_cast<size_t>(n));
            // The move to sample 0 comes right before the curve, and the first line-to goes there too.
            EXPECT_EQ(plot.curve[0].from, plot.curve[0].point);
            // ASSERT stops at the first backward step, so a broken curve gives one failure rather
            // than thousands.
            for (size_t i = 1; i < plot.curve.size(); ++i)
                ASSERT_LE(plot.curve[i - 1].point.x, plot.curve[i].point.x);
            if (n == 1) {
                // A single point: the box collapses to a vertical line.
                EXPECT_EQ(plot.grid[0].from.x, plot.grid[0].point.x);
                continue;
            }
            const int top = plot.grid[0].from.y;
            const int bottom = plot.grid[11].point.y;
            // y grows upward, so highest is the largest y and lowest the smallest.
            int highest = plot.curve[0].point.y;
            int lowest = highest;
            for (const auto& c : plot.curve) {
                highest = std::max(highest, c.point.y);
                lowest = std::min(lowest, c.point.y);
            }
            // Each curve is scaled by the larger of |max| and |min| to half the box height around
            // the zero line. The caption test shows the part error running from -10 to 4, so its
            // minimum reaches the bottom and its maximum sits 4/10 of the half height above the
            // centre.
            if (k == 1) {  // part error: |min| > |max|, the scale comes from the minimum
                EXPECT_EQ(lowest, bottom);
                EXPECT_GT(highest, (top + bottom) / 2);
                EXPECT_LT(highest, top);
            } else {
                // For the other two curves the maximum is the larger extreme, so it lands exactly
                // on the top edge.
                EXPECT_EQ(highest, top);
                EXPECT_GE(lowest, bottom);
            }
        }
    }
}

TEST(PlotReport, CaptionsGiveTheirExtremesAndTheValueOfADivision)
{
    const auto doc = CurveDocument(360);
    const auto r = Draw(Display1920x1080(), *doc);
    // Texts come as title, header, then one caption per plot in box order.
    ASSERT_EQ(r.texts.size(), 5u);
    // The division value is the larger extreme spread over the five divisions between zero line
    // and edge: part error 10 / 5 = 2, spindle error 2 / 5 = 0.4.
    EXPECT_EQ(r.texts[2].text, "angle error (arcsec): max=  1.03, min= -0.62, p-p=  1.65 (0.206265 arcsec/div)");
    EXPECT_EQ(r.texts[3].text, "part error (uin): max=  4.00, min=-10.00, p-p= 14.00 (2.000000 uin/div)");
    EXPECT_EQ(r.texts[4].text, "spindle error (uin): max=  2.00, min= -2.00, p-p=  4.00 (0.400000 uin/div)");
    // Each caption is centred in a 5 mm band right above its box.
    ASSERT_EQ(r.plots.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const int top = r.plots[k].grid[0].from.y;
        // 500 units is 5 mm; the band spans the full 50800-unit screen width, so the caption is
        // centred on the page rather than on the box.
        EXPECT_EQ(r.texts[2 + k].rect, (LRect{0, top + 500, 50800, top}));
        EXPECT_EQ(r.texts[2 + k].flags, DT_CENTER | DT_VCENTER);
    }
}

TEST(PlotReport, BlueTitleAndHeaderWithScreenOrPrintFonts)
{
    const auto doc = CurveDocument(360);
    struct Case {
        const char* device;
        DeviceDescription description;
        int width, height;
        FontDescription title, text;
    };
    // Fonts and page size differ by device: the screen page is 50800 by 28575 units, the A4
    // printable area 20000 by 28700.
    for (const Case& c : {Case{"screen", Display1920x1080(), 50800, 28575, ReportFace(600, 300, 900), ReportFace(500, 300, 400)},
                          Case{"print", A4PrinterAt600Dpi(), 20000, 28700, ReportFace(500, 280, 900), ReportFace(350, 180, 400)}}) {
        SCOPED_TRACE(c.device);
        const auto r = Draw(c.description, *doc);
        ASSERT_EQ(r.texts.size(), 5u);
        EXPECT_EQ(r.texts[0].text, "Pellmoor Corporation Quorvel Program");
        EXPECT_EQ(r.texts[0].colour, BLUE);
        EXPECT_EQ(r.texts[0].font, c.title);
        // The title sits between 6 % and 4 % of the page height above y 0, and the header between
        // 4 % and 0, so both lie above the first box.
        EXPECT_EQ(r.texts[0].rect,
                  (LRect{0, static_cast<int>(0.06 * c.height), c.width, static_cast<int>(0.04 * c.height)}));
        EXPECT_EQ(r.texts[1].text,
                  "Data Collected on Tue Mar 05 14:07:09 2024\nGage: Gage 7, probe 2, Grating:RG-114");
        EXPECT_EQ(r.texts[1].rect, (LRect{0, static_cast<int>(0.04 * c.height), c.width, 0}));
        // Only the title is blue and in the title font; the header and all three captions share
        // the black body font.
        for (size_t i = 1; i < r.texts.size(); ++i) {
            EXPECT_EQ(r.texts[i].colour, BLACK);
            EXPECT_EQ(r.texts[i].font, c.text);
        }
    }
}

TEST(PlotReport, FlatPlotDrawsItsZeroLineAndCaption)
{
    auto doc = CurveDocument(360);
    // With every spindle sample and both extremes at zero, the scale has no size; the curve must
    // still be drawn and the caption must read a division of zero.
    std::fill(doc->m_spindleErr, doc->m_spindleErr + 360, 0.0);
    doc->m_spindleMax = 0.0;
    doc->m_spindleMin = 0.0;
    const auto r = Draw(Display1920x1080(), *doc);
    ASSERT_EQ(r.plots.size(), 3u);
    ASSERT_EQ(r.plots[2].curve.size(), 360u);
    // -19200 is the third box's centre depth, where its zero line runs.
    for (const auto& c : r.plots[2].curve)
        ASSERT_EQ(c.point.y, -19200);
    EXPECT_EQ(r.texts.back().text,
              "spindle error (uin): max=  0.00, min=  0.00, p-p=  0.00 (0.000000 uin/div)");
}

TEST(PlotReport, LongGageTextIsNotCut)
{
    auto doc = CurveDocument(360);
    // 300 characters, far longer than one line, must reach the header unshortened.
    doc->m_strGageInfo = std::string(300, 'g');
    const auto r = Draw(Display1920x1080(), *doc);
    EXPECT_EQ(r.texts[1].text, "Data Collected on Tue Mar 05 14:07:09 2024\nGage: " +
                                   std::string(300, 'g') + ", Grating:RG-114");
}

TEST(DrawGrid, DivisionsTruncateSoTheLastLinesMayFallShort)
{
    RecordingSurface dc(Display1920x1080());
    // The box is 394 wide and 109 down, so neither side divides evenly by 36 or by 10.
    DrawGrid(dc, {0, 0}, {359 + 35, -109});
    const auto lines = dc.CallsOf(SurfaceOp::LineTo);
    // 48 grid lines plus 2 centre lines.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[10].point.y, -100);  // dy = -10, 9 short of -109
    EXPECT_EQ(lines[47].point.x, 360);   // dx = 10, 34 short of 394
    // lines[48] is the first centre line, 50 wide on a screen surface.
    EXPECT_EQ(lines[48].pen.width, 50);
}

}  // namespace
