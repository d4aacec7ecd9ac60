/*
 * Maps a document to a report kind and hands drawing to the matching report, drawing nothing while
 * no data is loaded. It also gives each kind its name for the titles of print jobs and files.
 */
#include "reports/Report.h"

#include "reports/PlotReport.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/TextReport.h"
#include "reports/SummaryReport.h"
#include "reports/TwoMeasurementReport.h"

ReportKind ReportKindOf(const CQuorvelwDoc& doc)
{
    return doc.m_nReportMode == 1 ? ReportKind::Text : ReportKind::Plot;
}

void DrawReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc, ReportKind kind)
{
    if (doc.m_bDataLoaded == 0)
        return;
    switch (kind) {
    case ReportKind::Text:
        DrawTextReport(dc, view, doc);
        break;
    case ReportKind::Summary:
        DrawSummaryReport(dc, view, doc);
        break;
    case ReportKind::Plot:
        DrawPlotReport(dc, view, doc);
        break;
    case ReportKind::Combined:
    case ReportKind::Compared:
        // One two-measurement page serves both kinds. Its compare flag must match the requested
        // kind, so a comparison page is never drawn as Combined, nor the reverse.
        if (doc.m_twoMeasurementPage && doc.m_twoMeasurementPage->compare == (kind == ReportKind::Compared))
            DrawTwoMeasurementPage(dc, view, *doc.m_twoMeasurementPage);
        break;
    }
}

const char* ReportName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Text:
        return "Text Report";
    case ReportKind::Summary:
        return "Calibration Summary";
    case ReportKind::Combined:
        return "Combined Measurements";
    case ReportKind::Compared:
        return "Comparison with the Reference";
    case ReportKind::Plot:
        // Plot falls through to the final return, which also covers any value outside the
        // enumerators.
        break;
    }
    return "Plot Report";
}

std::string ReportTitle(const std::string& documentTitle, const std::vector<ReportKind>& pages)
{
    // With no pages, the title is the document's title alone. The first name follows " - " and
    // each later one follows ", ".
    std::string title = documentTitle;
    for (std::size_t i = 0; i < pages.size(); ++i)
        title += (i == 0 ? " - " : ", ") + std::string(ReportName(pages[i]));
    return title;
}
