// The text report: every numeric result of the error separation on one page.
#pragma once

#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <string>

class CQuorvelwDoc;

// The six text areas, each composed whole.
struct TextReportAreas {
    std::string title;
    std::string subtitle;
    std::string upperLeft;   // angle error orders 1..25
    std::string upperRight;  // angle error orders 26..30, extremes, eccentricities
    std::string lowerLeft;   // part error orders 1..25
    std::string lowerRight;  // spindle error orders 1..25
};

// The subtitle is the header lines every page has (ComposeDateAndGageLines).
TextReportAreas ComposeTextReport(const CQuorvelwDoc& doc);

void DrawTextReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc);
