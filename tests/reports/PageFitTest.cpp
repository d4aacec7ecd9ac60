// Every report on every paper: what it puts on a page lands inside the paper, and a page that
// fits (portrait A4 and Letter) is laid out as it always was.
#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "reports/DeviceDescription.h"
#include "reports/PageFit.h"
#include "reports/Report.h"
#include "tests/support/RecordingSurface.h"
#include "tests/support/ReportDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// A printable area of the given millimetres at dpi.
DeviceDescription Paper(double widthMm, double heightMm, double dpi)
{
    DeviceDescription d;
    d.widthMm = widthMm;
    d.heightMm = heightMm;
    d.widthPixels = static_cast<int>(std::lround(widthMm / MM_PER_INCH * dpi));
    d.heightPixels = static_cast<int>(std::lround(heightMm / MM_PER_INCH * dpi));
    d.printing = true;
    return d;
}

// A whole evaluation, so that the summary has its uncertainty, band and noise lines.
std::unique_ptr<CQuorvelwDoc> Evaluated()
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel m = RealisticModel(720, 8);
    m.noise = 2e-8;
    m.exactTurn = true;
    EXPECT_TRUE(SynthesizeTraces(m, *doc));
    EXPECT_TRUE(EvaluateMeasurement(*doc).ok());
    doc->m_bDataLoaded = 1;
    return doc;
}

const ReportKind KINDS[] = {ReportKind::Plot, ReportKind::Text, ReportKind::Summary};

std::string Describe(const DeviceDescription& paper, ReportKind kind)
{
    return std::to_string(paper.widthMm) + " x " + std::to_string(paper.heightMm) + " mm, " + ReportName(kind);
}

// The report drawn as the printer draws it, its marks taken to the paper's pixels: the ends
// of every line, and the lines of every text block that show in its rectangle, each as wide
// as its characters in the requested font (a fixed-pitch face). Each mark is checked to lie
// inside the paper; a centred line (a title, a caption) must also fit its rectangle whole.
struct PaperMarks {
    PixelBox all;
    int lines = 0;
    int texts = 0;
};

PaperMarks CheckMarksOnPaper(const DeviceDescription& paper, const CQuorvelwDoc& doc, ReportKind kind)
{
    const PageFit fit = FitReportToPaper(paper, doc, kind);
    RecordingSurface dc(fit.layout);
    DrawReport(dc, {}, doc, kind);
    const double unitsPerPixelX = fit.layout.widthMm * 100 / fit.layout.widthPixels;
    const double unitsPerPixelY = fit.layout.heightMm * 100 / fit.layout.heightPixels;
    const auto px = [&](double deviceX) { return fit.offsetX + fit.scale * deviceX; };
    const auto py = [&](double deviceY) { return fit.offsetY + fit.scale * deviceY; };
    const double slack = 1.0;  // rounding to whole pixels
    PaperMarks marks;
    const auto expectInside = [&](double x1, double y1, double x2, double y2, const std::string& what) {
        EXPECT_GE(std::min(x1, x2), -slack) << what;
        EXPECT_GE(std::min(y1, y2), -slack) << what;
        EXPECT_LE(std::max(x1, x2), paper.widthPixels + slack) << what;
        EXPECT_LE(std::max(y1, y2), paper.heightPixels + slack) << what;
        marks.all.Add(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    };
    const std::string where = Describe(paper, kind);

    for (const SurfaceCall& c : dc.CallsOf(SurfaceOp::LineTo)) {
        const double half = std::max(0.5, c.pen.width / unitsPerPixelX / 2);
        for (const LPoint p : {c.from, c.point}) {
            const double x = dc.DeviceXOf(p.x);
            const double y = dc.DeviceYOf(p.y);
            expectInside(px(x - half), py(y - half), px(x + half), py(y + half), where + ": a line");
        }
        ++marks.lines;
    }
    for (const SurfaceCall& c : dc.CallsOf(SurfaceOp::DrawText)) {
        const double left = dc.DeviceXOf(c.rect.left);
        const double right = dc.DeviceXOf(c.rect.right);
        const double top = dc.DeviceYOf(c.rect.top);
        const double bottom = dc.DeviceYOf(c.rect.bottom);
        const double cell = c.font.height / unitsPerPixelY;
        const double charWidth = c.font.width / unitsPerPixelX;
        double y = top;
        std::size_t start = 0;
        while (y < bottom) {
            const std::size_t end = std::min(c.text.find('\n', start), c.text.size());
            const std::string line = c.text.substr(start, end - start);
            const double width = static_cast<double>(line.size()) * charWidth;
            if (!line.empty()) {
                const double x = (c.flags & DT_CENTER) ? (left + right - width) / 2 : left;
                if (c.flags & DT_CENTER) {
                    EXPECT_LE(width, right - left + slack) << where << ": \"" << line << "\" is cut";
                }
                expectInside(px(std::max(x, left)), py(y), px(std::min(x + width, right)),
                             py(std::min(y + cell, bottom)), where + ": \"" + line + "\"");
            }
            if (end == c.text.size())
                break;
            start = end + 1;
            y += cell;
        }
        ++marks.texts;
    }
    return marks;
}

TEST(PageFit, PortraitA4AndLetterAreLaidOutAsAlways)
{
    const auto curves = CurveDocument(3600);
    const auto evaluated = Evaluated();
    for (const DeviceDescription& paper : {A4PrinterAt600Dpi(), LetterPrinterAt600Dpi()})
        for (const CQuorvelwDoc* doc : {curves.get(), evaluated.get()})
            for (const ReportKind kind : KINDS) {
                const PageFit fit = FitReportToPaper(paper, *doc, kind);
                EXPECT_TRUE(fit.Unchanged()) << Describe(paper, kind) << ": enlarged " << fit.enlargement
                                             << ", scaled " << fit.scale;
                EXPECT_EQ(fit.layout.widthMm, paper.widthMm);
                EXPECT_EQ(fit.layout.heightMm, paper.heightMm);
                EXPECT_EQ(fit.offsetX, 0.0);
                EXPECT_EQ(fit.offsetY, 0.0);
                CheckMarksOnPaper(paper, *doc, kind);
            }
}

TEST(PageFit, EveryMarkOfEveryReportLandsOnSmallerPaper)
{
    struct Case {
        const char* name;
        DeviceDescription paper;
        bool plotNeedsMore;  // the plot report's fixed boxes run off this paper at its own size
    };
    const Case cases[] = {
        {"A4 landscape", Paper(287, 200, 600), true},
        {"Letter landscape", Paper(269.4, 205.9, 600), true},
        {"A6 portrait", Paper(95, 138, 300), true},
        {"narrow strip", Paper(60, 250, 300), true},
        // Taller than the 25 mm above the body leaves room for: the titles, placed at fractions
        // of the height, would start above the paper.
        {"tall roll", Paper(200, 800, 150), true},
    };
    const auto evaluated = Evaluated();
    for (const Case& c : cases)
        for (const ReportKind kind : KINDS) {
            SCOPED_TRACE(c.name);
            const PaperMarks marks = CheckMarksOnPaper(c.paper, *evaluated, kind);
            EXPECT_EQ(marks.lines > 0, kind != ReportKind::Text);
            EXPECT_GE(marks.texts, 3);
            if (kind == ReportKind::Plot) {
                const PageFit fit = FitReportToPaper(c.paper, *evaluated, kind);
                EXPECT_EQ(!fit.Unchanged(), c.plotNeedsMore);
                // Fitted, not shrunk further than it must be: the plot still spans most of the
                // paper's width or height.
                EXPECT_GT(std::max((marks.all.right - marks.all.left) / c.paper.widthPixels,
                                   (marks.all.bottom - marks.all.top) / c.paper.heightPixels),
                          0.75);
            }
        }
}

TEST(PageFit, TheScreenAndAnEmptyDocumentAreLeftAlone)
{
    const auto doc = CurveDocument(360);
    DeviceDescription screen = Display1920x1080();
    EXPECT_TRUE(FitReportToPaper(screen, *doc, ReportKind::Plot).Unchanged());
    auto empty = CurveDocument(360);
    empty->m_bDataLoaded = 0;
    EXPECT_TRUE(FitReportToPaper(Paper(287, 200, 600), *empty, ReportKind::Plot).Unchanged());
    EXPECT_TRUE(MeasureReport(Paper(287, 200, 600), *empty, ReportKind::Plot).needed.empty);
}

TEST(ReportTitle, DocumentTitleAndPageNames)
{
    EXPECT_EQ(ReportTitle("example.qvl", {ReportKind::Plot}), "example.qvl - Plot Report");
    EXPECT_EQ(ReportTitle("Untitled", {ReportKind::Text}), "Untitled - Text Report");
    EXPECT_EQ(ReportTitle("run.qvl", {ReportKind::Plot, ReportKind::Text, ReportKind::Summary}),
              "run.qvl - Plot Report, Text Report, Calibration Summary");
}

}  // namespace
