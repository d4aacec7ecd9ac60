// What the report pages share: the title band, the date and gage lines under it, the ruled box
// of a plot, the curve colours and the truncation of plot coordinates.
#pragma once

#include "reports/DrawingSurface.h"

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

// A plot coordinate: truncated toward zero like the conversion itself; only values no int can
// hold (a table value far outside its extremes) are held at the int range, and NaN is 0.
int TruncToInt(double v);
