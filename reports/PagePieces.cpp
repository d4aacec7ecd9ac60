/*
 * Shared helpers for the report pages: fonts sized from the page's height, the blue title band,
 * the date and gage header text, a ruled plot box, and a conversion from double to int that
 * saturates. The drawing helpers work in whatever mapping the caller has set up; the reports shown
 * call them after SetUpReportPage.
 */
#include "reports/PagePieces.h"

#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/ReportPage.h"
#include "reports/SurfaceGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

FontDescription SummaryTitleFont(const ReportPage& page)
{
    // A printed page with H = 27000 gets a 486-unit title, whose width, 272, comes from that
    // truncated height.
    const int height = static_cast<int>(page.height * (page.printing ? 0.018 : 0.025));
    return ReportFont(height, static_cast<int>(height * (page.printing ? 0.56 : 0.6)), FW_HEAVY);
}

FontDescription SummaryBodyFont(const ReportPage& page, double bodyLimit)
{
    const int height = static_cast<int>(page.height * std::min(page.printing ? 0.0125 : 0.0158, bodyLimit));
    return ReportFont(height, static_cast<int>(height * 0.6), FW_NORMAL);
}

void DrawTitleBand(DrawingSurface& dc, const LRect& rect, FontHandle font)
{
    const Colour previousColour = dc.SetTextColour(PageColour::BLUE);
    DrawCenteredText(dc, rect, PROGRAM_TITLE, font);
    dc.SetTextColour(previousColour);
}

std::string ComposeDateAndGageLines(const CQuorvelwDoc& doc)
{
    std::string out = "Data Collected on ";
    out += doc.m_strDate;
    out += "\nGage: ";
    out += doc.m_strGageInfo;
    out += ", Grating:";
    out += doc.m_strGratingInfo;
    return out;
}

void DrawGrid(DrawingSurface& dc, LPoint p, LPoint q)
{
    // The steps truncate. A box 1000 units wide gets dx = 27, so its last vertical line falls at
    // 972.
    const int dx = (q.x - p.x) / 36;
    const int dy = (q.y - p.y) / 10;
    for (int i = 0; i <= 10; ++i) {
        dc.MoveTo({p.x, p.y + i * dy});
        dc.LineTo({q.x, p.y + i * dy});
    }
    for (int j = 0; j <= 36; ++j) {
        dc.MoveTo({p.x + j * dx, p.y});
        dc.LineTo({p.x + j * dx, q.y});
    }
    // The centre lines, at row 5 of 10 and column 18 of 36, are drawn again over the thin ones
    // with this heavier pen.
    const SurfacePen centrePen(dc, {PS_SOLID, dc.IsPrinting() ? 25 : 50, PageColour::BLACK});
    const PenSelection selection(dc, centrePen);
    dc.MoveTo({p.x, p.y + 5 * dy});
    dc.LineTo({q.x, p.y + 5 * dy});
    dc.MoveTo({p.x + 18 * dx, p.y});
    dc.LineTo({p.x + 18 * dx, q.y});
}

int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // The clamp comes first because converting a double outside int's range to int is undefined
    // behaviour.
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
