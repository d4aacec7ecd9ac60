// The calibration summary, the annex a lab attaches to a certificate: one page that says what
// was measured, the angle error with its expanded uncertainty and a small plot of it within
// +-U, the largest orders, the orders the set-up cannot see, how the set-ups were turned, the
// noise of each trace, what the compensation leaves, warnings, the method and the evaluation. Drawn on the same
// surface, page set-up and fixed-pitch face as the two reports.
#pragma once

#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <string>
#include <vector>

class CQuorvelwDoc;
struct QualityWarning;

struct SummaryTexts {
    std::string heading;             // in the title font
    std::vector<std::string> head;   // the measurement and the angle error with its uncertainty
    std::string plotCaption;         // over the small plot
    std::vector<std::string> body;   // blind orders, noise, compensation, warnings, version
};

SummaryTexts ComposeSummary(const CQuorvelwDoc& doc);

// Every line of the summary, heading, head, caption and body, in page order.
std::vector<std::string> SummaryLines(const CQuorvelwDoc& doc);

// One warning in words (may be longer than a page line; the page wraps it).
std::string QualityWarningText(const QualityWarning& w, const CQuorvelwDoc& doc);

void DrawSummaryReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc);
