// The plot report: angle, part and spindle error curves, each in a ruled box under a caption.
#pragma once

#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <array>
#include <string>

class CQuorvelwDoc;

// The captions over the three boxes, top to bottom: angle, part, spindle error, each with its
// maximum, minimum, peak-to-peak and per-division value.
std::array<std::string, 3> ComposePlotCaptions(const CQuorvelwDoc& doc);

void DrawPlotReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc);
