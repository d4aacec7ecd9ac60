/*
 * Builds the device descriptions the surface maps with, and sends every report drawing through a
 * QPainterSurface over the caller's painter. RenderReportOnPaper fits a report to the printable
 * area by translating and scaling the painter, then draws it with the fitted layout as its device.
 * RenderReportPages begins a painter on a paged device and draws one report per page.
 * WriteReportPdf runs those pages into a PDF held in memory and only then writes the file.
 * RenderReportImage draws one report on a white image.
 */
#include "reports/qt/ReportRendering.h"

#include "reports/qt/QPainterSurface.h"
#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "formats/AtomicFile.h"
#include "reports/PageFit.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

namespace {

// Applied to all four sides of the page, in millimetres.
constexpr double PDF_MARGIN_MM = 5.0;
// Device pixels per inch of the PDF page, which DescribePage then reports as its pixel size: on
// portrait A4 the 200 mm printable width is about 7.87 in, so about 9449 pixels.
constexpr int PDF_DPI = 1200;

}  // namespace

DeviceDescription DescribeScreen(const QScreen& screen)
{
    DeviceDescription d;
    const QSize pixels = screen.geometry().size();
    d.widthPixels = pixels.width();
    d.heightPixels = pixels.height();
    QSizeF mm = screen.physicalSize();
    // For example, a 1920-pixel display at 96 logical dots per inch is taken as 20 inches wide,
    // 508 mm.
    if (mm.width() <= 0 || mm.height() <= 0) {
        // Some virtual displays know no size: take the logical resolution instead.
        mm = QSizeF(pixels.width() / screen.logicalDotsPerInchX() * MM_PER_INCH,
                    pixels.height() / screen.logicalDotsPerInchY() * MM_PER_INCH);
    }
    d.widthMm = mm.width();
    d.heightMm = mm.height();
    d.printing = false;
    return d;
}

DeviceDescription DescribePage(const QPagedPaintDevice& device)
{
    DeviceDescription d;
    d.widthPixels = device.width();
    d.heightPixels = device.height();
    // The paint rectangle is the page less its margins, so these millimetres span the same
    // printable area as the device's pixel size.
    const QRectF mm = device.pageLayout().paintRect(QPageLayout::Millimeter);
    d.widthMm = mm.width();
    d.heightMm = mm.height();
    d.printing = true;
    return d;
}

void RenderReport(QPainter& painter, const DeviceDescription& attribute, const CQuorvelwDoc& doc,
                  ReportKind kind, const ReportView& view)
{
    // The surface flushes its held-back lines when it is destroyed at the end of this call, so
    // every line has reached the painter before the caller ends it.
    QPainterSurface surface(painter, attribute);
    DrawReport(surface, view, doc, kind);
}

void RenderReportOnPaper(QPainter& painter, const DeviceDescription& paper, const CQuorvelwDoc& doc,
                         ReportKind kind)
{
    const PageFit fit = FitReportToPaper(paper, doc, kind);
    // Saved and restored around each page, so one page's translate and scale do not stack onto the
    // next page drawn through the same painter.
    painter.save();
    painter.translate(fit.offsetX, fit.offsetY);
    painter.scale(fit.scale, fit.scale);
    // The fitted layout is passed as the device, not the paper.
    RenderReport(painter, fit.layout, doc, kind);
    painter.restore();
}

RenderResult RenderReportPages(QPagedPaintDevice& device, const CQuorvelwDoc& doc,
                               const std::vector<ReportKind>& pages)
{
    if (pages.empty())
        return {false, "No report to render"};
    QPainter painter;
    if (!painter.begin(&device))
        return {false, "Can't start drawing on the page"};
    const DeviceDescription attribute = DescribePage(device);
    bool first = true;
    for (const ReportKind kind : pages) {
        // A new page starts only between reports. On failure the painter is ended before
        // returning, so the device is not left with an active painter.
        if (!first && !device.newPage()) {
            painter.end();
            return {false, "Can't start a new page"};
        }
        first = false;
        RenderReportOnPaper(painter, attribute, doc, kind);
    }
    if (!painter.end())
        return {false, "Can't finish the pages"};
    return {true, {}};
}

RenderResult WriteReportPdf(const std::string& path, const CQuorvelwDoc& doc,
                            const std::vector<ReportKind>& pages, PaperSize paper,
                            PageOrientation orientation, const std::string& title)
{
    // Checked before any PDF is made.
    if (doc.m_bDataLoaded == 0)
        return {false, "There is no measurement to report"};
    if (pages.empty())
        return {false, "No report to render"};

    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PDF_DPI);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setTitle(title.empty() ? QStringLiteral("Quorvel report") : QString::fromStdString(title));
        writer.setPageLayout(QPageLayout(
            QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
            orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(PDF_MARGIN_MM, PDF_MARGIN_MM, PDF_MARGIN_MM, PDF_MARGIN_MM),
            QPageLayout::Millimeter));
        const RenderResult drawn = RenderReportPages(writer, doc, pages);
        // A drawing failure returns before the target file is touched, so it stays as it was.
        if (!drawn.ok)
            return drawn;
    }
    // An empty byte array counts as a failure rather than an empty file.
    if (pdf.isEmpty())
        return {false, "Can't make the PDF"};

    // The same writer as every other file: a temporary file that replaces path when whole, a
    // device or pipe (standard output) written in place.
    const FileStatus written = WriteFileAtomically(path, pdf.constData(), static_cast<std::size_t>(pdf.size()));
    return {written.ok(), written.message};
}

QImage RenderReportImage(const CQuorvelwDoc& doc, ReportKind kind, const DeviceDescription& attribute,
                         const ReportView& view)
{
    // Filled white first, so areas the report does not draw on stay white.
    QImage image(attribute.widthPixels, attribute.heightPixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderReport(painter, attribute, doc, kind, view);
    painter.end();
    return image;
}
