// What the report pages share: the title band, the date and gage lines under it, the ruled box
// of a plot, the curve colours and the truncation of plot coordinates.
#pragma once

#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <string>

class CQuorvelwDoc;

namespace PageColour {
constexpr Colour BLACK{0, 0, 0};
constexpr Colour RED{255, 0, 0};     // the angle error
constexpr Colour NAVY{0, 0, 128};    // the spindle error; the summary's band of +-U
constexpr Colour BLUE{0, 0, 255};    // the part error; the program title
}  // namespace PageColour

// PROGRAM_TITLE centred in rect with font, in blue; the text colour is set back afterwards.
void DrawTitleBand(DrawingSurface& dc, const LRect& rect, FontHandle font);

// The header lines under the title: "Data Collected on <date>\nGage: <gage>, Grating:<grating>".
std::string ComposeDateAndGageLines(const CQuorvelwDoc& doc);

// Rules the box from p (top-left) to q (bottom-right) into 10 x 36 divisions with the selected
// pen, then draws the centre lines with a heavier black pen (0.25 mm printing, 0.5 mm on
// screen). The divisions truncate, so the last lines may fall short of q.
void DrawGrid(DrawingSurface& dc, LPoint p, LPoint q);

// The calibration summary's fonts, which the page of two measurements shares: the text
// report's heavy title font, and a 0.6 em body face 1.25 % of the page's height on paper
// (1.58 % on screen), or bodyLimit of that height where that is less. Sizes truncate toward
// zero; each width comes from the already truncated height.
FontDescription SummaryTitleFont(const ReportPage& page);
FontDescription SummaryBodyFont(const ReportPage& page, double bodyLimit = 1.0);

// A plot coordinate: truncated toward zero like the conversion itself; only values no int can
// hold (a table value far outside its extremes) are held at the int range, and NaN is 0.
int TruncToInt(double v);
