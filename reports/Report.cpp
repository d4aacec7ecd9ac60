#include "reports/Report.h"

#include "reports/PlotReport.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/TextReport.h"
#include "reports/SummaryReport.h"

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
    }
}
