// Which report a view shows, and drawing it: the one place that decides, for the window,
// the printer, the preview and PDF files alike.
#pragma once

#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <string>
#include <vector>

class CQuorvelwDoc;

// Summary is the calibration summary page; m_nReportMode only ever chooses Plot or Text.
// Combined and Compared are the page of the document's m_twoMeasurementPage (nothing is drawn
// when it holds none, or the other one).
enum class ReportKind { Plot, Text, Summary, Combined, Compared };

// m_nReportMode 1 is the text report; 0 and every other value the plot report.
ReportKind ReportKindOf(const CQuorvelwDoc& doc);

// Draws nothing unless the document holds results that may be shown (m_bDataLoaded).
void DrawReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc, ReportKind kind);

// "Plot Report", "Text Report", "Calibration Summary", "Combined Measurements", "Comparison
// with the Reference".
const char* ReportName(ReportKind kind);
// What a print job or PDF of these pages is called: the document's title, " - ", and the
// pages' names joined by ", " ("example.qvl - Plot Report").
std::string ReportTitle(const std::string& documentTitle, const std::vector<ReportKind>& pages);
