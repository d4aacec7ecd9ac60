// Putting a report on paper that is smaller than its layout needs.
//
// The reports place most of a page at fractions of its width and height, but some of it at
// fixed millimetres (the plot report's boxes and captions, the 25 mm above the body). On a
// portrait A4 or Letter page everything lies inside; on landscape or small paper the fixed
// parts run off the bottom or out of the sides, and on a very narrow sheet the titles (sized by
// the page's height) are wider than it. Such a report is laid out on a page larger than the
// paper, across or down as it needs, drawn uniformly smaller so that it fits the paper, and
// centred on it. Whatever the enlargement cannot bring in (a title above the paper on a very
// tall sheet) is then shrunk in with the whole page, centred. A page that fits is drawn exactly
// as it always was.
#pragma once

#include "reports/DeviceDescription.h"
#include "reports/Report.h"

class CQuorvelwDoc;

// A box in device pixels of a page, y down.
struct PixelBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool empty = true;

    void Add(double x1, double y1, double x2, double y2);
    void Add(const PixelBox& other);
};

// What one report marks on a page, in its device pixels: lines with their pen's width, text
// blocks with the lines that show in their rectangle, each line as wide as its characters in
// the selected font. needed leaves each line its whole width, drawn cuts it at its rectangle,
// as the surfaces do.
struct ReportMarks {
    PixelBox needed;
    PixelBox drawn;
};

ReportMarks MeasureReport(const DeviceDescription& page, const CQuorvelwDoc& doc, ReportKind kind);

struct PageFit {
    // The page the report is laid out on, with the paper's printing flag: the paper's size or
    // larger, across and down apart, in as many pixels as it takes on the paper.
    DeviceDescription layout;
    double enlargement = 1.0;  // the larger of the two: the page is drawn this many times smaller
    // Then, in the paper's device pixels: x' = offsetX + scale * x, y' = offsetY + scale * y.
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    bool Unchanged() const { return enlargement == 1.0 && scale == 1.0 && offsetX == 0.0 && offsetY == 0.0; }
};

// The paper's own page when the report fits it (and always on screen); otherwise the larger
// page, centred, and the shrink that bring every mark inside the paper.
PageFit FitReportToPaper(const DeviceDescription& paper, const CQuorvelwDoc& doc, ReportKind kind);
