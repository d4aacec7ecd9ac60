/*
 * Draws the plot report. It puts a blue title and the date and gage lines at the top, then three
 * boxes one below another for the angle, part and spindle error. Each box holds its curve, a grid
 * ruled over the sampled span, and a caption 5 mm above it. The height of a box follows the
 * device's physical height, while the positions of the boxes are fixed logical distances below the
 * origin. The x positions start as device pixels and are converted back to logical units. Captions
 * and plots are paired by index, so both lists must keep the same order.
 */
#include "reports/PlotReport.h"

#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/FormatText.h"
#include "reports/PagePieces.h"
#include "reports/SurfaceGuards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using PageColour::BLACK;
using PageColour::BLUE;
using PageColour::NAVY;
using PageColour::RED;

constexpr int CURVE_PEN_WIDTH = 50;  // 0.5 mm
constexpr int GRID_PEN_WIDTH = 1;
constexpr int CAPTION_BAND = 500;    // 5 mm above each box

// Half height of a box per mm of the device's physical height, logical units: each box is
// 18.52 % of the device tall.
constexpr double HALF_BOX_PER_MM = 9.26;

struct Plot {
    const double* table;
    double max;
    double min;
    int baseline;  // zero line below the report origin, logical units
    PenHandle pen;
};

struct CaptionSpec {
    const char* format;
    double valueFactor;     // table unit -> caption unit
    double divisionFactor;  // valueFactor / 5: a division is a fifth of the half range
};

// The entries are in the same order as the plots array in DrawPlotReport, so plot k uses
// CAPTIONS[k].
const CaptionSpec CAPTIONS[3] = {
    {"angle error (arcsec): max=%6.2f, min=%6.2f, p-p=%6.2f (%f arcsec/div)", ARCSEC_PER_RADIAN,
     41252.96134383007},
    {"part error (uin): max=%6.2f, min=%6.2f, p-p=%6.2f (%f uin/div)", MICRO, MICRO / 5},
    {"spindle error (uin): max=%6.2f, min=%6.2f, p-p=%6.2f (%f uin/div)", MICRO, MICRO / 5},
};

std::string Caption(const CaptionSpec& spec, double max, double min)
{
    // The per-division value uses the larger magnitude because the box's half height maps exactly
    // that magnitude, and the grid's 10 rows give five divisions to each half.
    const double m = std::max(std::fabs(max), std::fabs(min));
    return FormatText(spec.format, max * spec.valueFactor, min * spec.valueFactor,
                      (max - min) * spec.valueFactor, m * spec.divisionFactor);
}

int CurveY(double value, double m, double halfHeight, int baseline)
{
    // A plot whose extremes are both 0 has no scale: its curve is the zero line.
    if (m == 0.0)
        return -baseline;
    // A value equal to m lands on the box's top edge. With halfHeight 2592.8 and baseline 4800,
    // value = m gives -2207 and value = -m gives -7392, both truncated toward zero.
    return TruncToInt(value / m * halfHeight - baseline);
}

}  // namespace

std::array<std::string, 3> ComposePlotCaptions(const CQuorvelwDoc& doc)
{
    return {Caption(CAPTIONS[0], doc.m_angleMax, doc.m_angleMin),
            Caption(CAPTIONS[1], doc.m_partMax, doc.m_partMin),
            Caption(CAPTIONS[2], doc.m_spindleMax, doc.m_spindleMin)};
}

void DrawPlotReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc)
{
    // All four fonts are created, but only the pair that matches page.printing is selected below.
    const SurfaceFont screenTitleFont(dc, ReportFont(600, 300, FW_HEAVY));
    const SurfaceFont printTitleFont(dc, ReportFont(500, 280, FW_HEAVY));
    const SurfaceFont screenTextFont(dc, ReportFont(500, 300, FW_NORMAL));
    const SurfaceFont printTextFont(dc, ReportFont(350, 180, FW_NORMAL));

    const ReportPage page = SetUpReportPage(dc, view);
    const int W = page.width;
    const int H = page.height;
    // VERTSIZE is the device's physical height in millimetres, so the boxes scale with the paper
    // or screen rather than with the logical page.
    const int vertSizeMm = dc.GetDeviceCaps(VERTSIZE);

    const SurfacePen anglePen(dc, {PS_SOLID, CURVE_PEN_WIDTH, RED});
    const SurfacePen spindlePen(dc, {PS_SOLID, CURVE_PEN_WIDTH, NAVY});
    const SurfacePen partPen(dc, {PS_SOLID, CURVE_PEN_WIDTH, BLUE});
    const SurfacePen gridPen(dc, {PS_SOLID, GRID_PEN_WIDTH, BLACK});

    const FontHandle titleFont = page.printing ? printTitleFont : screenTitleFont;
    const FontHandle textFont = page.printing ? printTextFont : screenTextFont;

    DrawTitleBand(dc, {0, static_cast<int>(0.06 * H), W, static_cast<int>(0.04 * H)}, titleFont);

    DrawCenteredText(dc, {0, static_cast<int>(0.04 * H), W, 0}, ComposeDateAndGageLines(doc),
                     textFont);

    // A 280 mm device gives halfHeight = 2592.8 units, so each box is about 52 mm tall.
    const double halfHeight = HALF_BOX_PER_MM * vertSizeMm;

    // The baselines lie 72 mm apart. A box and its 5 mm caption band stay clear of the next box
    // only while 2 * halfHeight + 500 <= 7200, that is for VERTSIZE up to about 361 mm.
    const Plot plots[] = {
        {doc.m_angleErr, doc.m_angleMax, doc.m_angleMin, 4800, anglePen},
        {doc.m_partErr, doc.m_partMax, doc.m_partMin, 12000, partPen},
        {doc.m_spindleErr, doc.m_spindleMax, doc.m_spindleMin, 19200, spindlePen},
    };
    const std::array<std::string, 3> captions = ComposePlotCaptions(doc);

    // The document never holds more than MAX_POINTS; the bound keeps a bad one from reading
    // past the tables.
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    const double extentX = page.extent.cx;
    const auto sampleX = [&](int i) {
        // The samples run from 10 % to 90 % of the viewport's width. The column is computed in
        // pixels and then converted to logical x, so the curves span the device whatever its
        // resolution.
        const int column = static_cast<int>(i * extentX * 0.8 / n + extentX * 0.1);
        return dc.PointToLogical({column, 0}).x;
    };

    PenSelection pens(dc);
    for (std::size_t k = 0; k < 3; ++k) {
        const Plot& plot = plots[k];
        const double m = std::max(std::fabs(plot.max), std::fabs(plot.min));
        pens.Select(plot.pen);

        // top and bottom are computed even when there are no samples, because the caption is
        // placed from top.
        const int top = TruncToInt(halfHeight - plot.baseline);
        const int bottom = TruncToInt(-halfHeight - plot.baseline);
        if (n > 0) {
            const int left = sampleX(0);
            // The loop's first LineTo goes back to this same point, so a single sample still
            // leaves a mark.
            dc.MoveTo({left, CurveY(plot.table[0], m, halfHeight, plot.baseline)});
            int right = left;
            for (int i = 0; i < n; ++i) {
                const int x = i == 0 ? left : sampleX(i);
                dc.LineTo({x, CurveY(plot.table[i], m, halfHeight, plot.baseline)});
                // right ends at the last sample's x, just short of 90 %, so the grid spans exactly
                // the sampled range.
                right = x;
            }
            // The grid is drawn after the curve, so its lines lie over it.
            pens.Select(gridPen);
            DrawGrid(dc, {left, top}, {right, bottom});
        }

        DrawCenteredText(dc, {0, top + CAPTION_BAND, W, top}, captions[k], textFont);
    }
}
