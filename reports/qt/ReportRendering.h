// Rendering the reports through Qt: the one funnel that the window, printing, the preview,
// PDF export and the command-line tool all draw through.
#pragma once

#include "reports/DeviceDescription.h"
#include "reports/Report.h"
#include "reports/ReportPage.h"

#include <QImage>

#include <string>
#include <vector>

class CQuorvelwDoc;
class QPagedPaintDevice;
class QPainter;
class QScreen;

// Attribute-side metrics of each kind of device.
// The whole display (not the window): its size in device-independent pixels and millimetres.
DeviceDescription DescribeScreen(const QScreen& screen);
// A printer, preview printer or PDF writer: its printable area, printing.
DeviceDescription DescribePage(const QPagedPaintDevice& device);

// Draws one report through a painter already active on the output device; nothing when the
// document holds no results to show. For a window, pass DescribeScreen and the scroll position.
void RenderReport(QPainter& painter, const DeviceDescription& attribute, const CQuorvelwDoc& doc,
                  ReportKind kind, const ReportView& view = {});

// Draws one report on a page of paper, through a painter whose device pixels are the paper's
// (the printable area's): fitted to it as FitReportToPaper says.
void RenderReportOnPaper(QPainter& painter, const DeviceDescription& paper, const CQuorvelwDoc& doc,
                         ReportKind kind);

struct RenderResult {
    bool ok = false;
    std::string message;  // why not, for the operator; empty on success
};

// One page per entry of pages, on a device the caller has set up (paper, orientation, margins,
// resolution): begins a painter on it, draws, starts a new page between reports, ends. The
// preview's paintRequested printer goes here as well. Pages stay blank while the document
// holds no results, as a print of an empty view does. A report that needs more room than the
// printable area has is scaled down to fit it (FitReportToPaper); on portrait A4 and Letter
// every report fits as it is.
RenderResult RenderReportPages(QPagedPaintDevice& device, const CQuorvelwDoc& doc,
                               const std::vector<ReportKind>& pages);

enum class PaperSize { A4, Letter };
enum class PageOrientation { Portrait, Landscape };

// Writes the pages to a PDF file, 5 mm margins, titled title (empty: "Quorvel report"). The file appears only when all of
// it could be written: the PDF is made in memory and written through WriteFileAtomically (a
// temporary file in the same folder, which then replaces the target; a device in place). Refuses a document without results.
RenderResult WriteReportPdf(const std::string& path, const CQuorvelwDoc& doc,
                            const std::vector<ReportKind>& pages, PaperSize paper = PaperSize::A4,
                            PageOrientation orientation = PageOrientation::Portrait,
                            const std::string& title = std::string());

// A white image of the device's pixel size with one report drawn on it.
QImage RenderReportImage(const CQuorvelwDoc& doc, ReportKind kind, const DeviceDescription& attribute,
                         const ReportView& view = {});
