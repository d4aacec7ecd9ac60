/*
 * Sets up the mapping that every report draws in, and routes all report text through one helper
 * that selects the font.
 */
#include "reports/ReportPage.h"

#include "reports/SurfaceGuards.h"

namespace {

constexpr int TOP_MARGIN = 2500;  // 25 mm, logical units

void DrawTextBlock(DrawingSurface& dc, const LRect& rect, std::string_view text, FontHandle font,
                   unsigned flags)
{
    // The font is selected for this one DrawText call only.
    const FontSelection selection(dc, font);
    dc.DrawText(text, rect, flags);
}

}  // namespace

ReportPage SetUpReportPage(DrawingSurface& dc, const ReportView& view)
{
    dc.SetWindowOrg({0, 0});
    // The mapping mode is set before the extents are read and converted, so width and height come
    // out in 0.01 mm.
    dc.SetMapMode(MM_HIMETRIC);
    ReportPage page;
    page.extent = dc.GetViewportExt();
    // The y extent is negated because y runs up in this mapping; that way height comes out
    // positive.
    const LSize logical = dc.SizeToLogical({page.extent.cx, -page.extent.cy});
    page.width = logical.cx;
    page.height = logical.cy;
    // The margin is converted to device pixels before the origin moves, because the viewport
    // origin is given in pixels.
    const int topMargin = dc.SizeToDevice({0, TOP_MARGIN}).cy;
    page.printing = dc.IsPrinting();
    if (page.printing)
        dc.SetViewportOrg({0, topMargin});
    else
        dc.SetViewportOrg({-view.scrollX, -view.scrollY - page.extent.cy / 8});
    return page;
}

void DrawCenteredText(DrawingSurface& dc, const LRect& rect, std::string_view text, FontHandle font)
{
    DrawTextBlock(dc, rect, text, font, DT_CENTER | DT_VCENTER);
}

void DrawLeftAlignedText(DrawingSurface& dc, const LRect& rect, std::string_view text, FontHandle font)
{
    DrawTextBlock(dc, rect, text, font, DT_VCENTER);
}

FontDescription ReportFont(int height, int width, int weight)
{
    FontDescription f;
    f.height = height;
    f.width = width;
    f.weight = weight;
    f.faceName = "Courier New Bold";
    return f;
}
