#include "tests/support/PdfPages.h"
#include "tests/support/ReportDocuments.h"
#include "reports/qt/ReportRendering.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool HasMediaBox(const QByteArray& pdf, int width, int height)
{
    const QString box = QStringLiteral("/MediaBox \\[0 0 %1(\\.0*)? %2(\\.0*)?\\]").arg(width).arg(height);
    return QString::fromLatin1(pdf).contains(QRegularExpression(box));
}

// Page 1 as an image through poppler, when it is installed.
QImage RasterisePage(const QString& pdf, const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString stem = folder + QStringLiteral("/page");
    QProcess::execute(tool, {"-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

TEST(ReportPdf, BothReportsOnTwoPagesInAFixedPitchFace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    const auto doc = CurveDocument(7200);
    const RenderResult r =
        WriteReportPdf(path.toStdString(), *doc, {ReportKind::Plot, ReportKind::Text}, PaperSize::A4);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.empty());
    const QByteArray pdf = ReadAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf.toStdString()), 2);
    EXPECT_TRUE(HasMediaBox(pdf, 595, 842));
    EXPECT_TRUE(pdf.contains("LiberationMono")) << "expected the metric twin of Courier New";
    // Nothing but the PDF is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"report.pdf"});

    const QImage page = RasterisePage(path, folder.path());
    if (page.isNull())
        GTEST_SKIP() << "pdftoppm not installed: page 1 not looked at";
    int red = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            red += c.red() > 200 && c.green() < 100 && c.blue() < 100;
            dark += c.lightness() < 128;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(dark, 1000);
    // The angle curve lies in the upper third of the page (its box is 48 mm below the body's
    // top, which is 25 mm below the printable area's).
    int lowestRed = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                lowestRed = y;
        }
    EXPECT_LT(lowestRed, page.height() / 3);
}

TEST(ReportPdf, LetterPaper)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("letter.pdf"));
    const auto doc = SmallDocument();
    ASSERT_TRUE(WriteReportPdf(path.toStdString(), *doc, {ReportKind::Text}, PaperSize::Letter).ok);
    const QByteArray pdf = ReadAll(path);
    EXPECT_EQ(PdfPageCount(pdf.toStdString()), 1);
    EXPECT_TRUE(HasMediaBox(pdf, 612, 792));
}

TEST(ReportPdf, FailuresAreReportedAndLeaveNoFile)
{
    QTemporaryDir folder;
    const auto doc = SmallDocument();

    // A folder that does not exist.
    const std::string missing = folder.filePath(QStringLiteral("no/such/report.pdf")).toStdString();
    RenderResult r = WriteReportPdf(missing, *doc, {ReportKind::Plot});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(missing), std::string::npos) << r.message;

    // A folder in the way of the file: refused, and no temporary file stays behind.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.pdf")));
    r = WriteReportPdf(folder.filePath(QStringLiteral("taken.pdf")).toStdString(), *doc, {ReportKind::Plot});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"taken.pdf"});

    // A document without results, and no pages: nothing is written, an older file stays.
    const QString old = folder.filePath(QStringLiteral("old.pdf"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    auto empty = SmallDocument();
    empty->m_bDataLoaded = 0;
    r = WriteReportPdf(old.toStdString(), *empty, {ReportKind::Plot});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "There is no measurement to report");
    EXPECT_FALSE(WriteReportPdf(old.toStdString(), *doc, {}).ok);
    EXPECT_EQ(ReadAll(old), QByteArray("earlier"));
}

TEST(ReportPages, APrinterPageGoesThroughTheSameFunnel)
{
    // The printer of print and preview, here writing PDF: one page of the text report.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const DeviceDescription page = DescribePage(printer);
    EXPECT_TRUE(page.printing);
    EXPECT_GT(page.widthPixels, 9000);  // 1200 dpi inside the margins
    EXPECT_NEAR(page.widthMm, page.widthPixels / 1200.0 * 25.4, 0.1);
    EXPECT_NEAR(page.heightMm, page.heightPixels / 1200.0 * 25.4, 0.1);

    const auto doc = SmallDocument();
    const RenderResult r = RenderReportPages(printer, *doc, {ReportKind::Text});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(PdfPageCount(ReadAll(path).toStdString()), 1);
}

// The real drawing, fonts and all, on a page with white around it: nothing lands beside the
// paper, and the lowest plot (the navy spindle curve) is there. Drawn without the fit, the
// same plot runs off landscape paper, which is what the check would see.
TEST(ReportOnPaper, LandscapeAndSmallPaperKeepEveryPixelOnThePage)
{
    const auto doc = CurveDocument(3600);
    const int margin = 60;
    const auto paper = [](double widthMm, double heightMm) {
        DeviceDescription d;
        d.widthMm = widthMm;
        d.heightMm = heightMm;
        d.widthPixels = static_cast<int>(std::lround(widthMm / 25.4 * 150));
        d.heightPixels = static_cast<int>(std::lround(heightMm / 25.4 * 150));
        d.printing = true;
        return d;
    };
    struct Outside {
        int ink = 0;       // pixels drawn beside the paper
        int navyRows = 0;  // rows of the paper with spindle curve in them
    };
    const auto draw = [&](const DeviceDescription& d, ReportKind kind, bool fitted) {
        QImage image(d.widthPixels + 2 * margin, d.heightPixels + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(margin, margin);
        if (fitted)
            RenderReportOnPaper(painter, d, *doc, kind);
        else
            RenderReport(painter, d, *doc, kind);
        painter.end();
        Outside o;
        const QRect page(margin, margin, d.widthPixels, d.heightPixels);
        for (int y = 0; y < image.height(); ++y) {
            bool navy = false;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (!page.contains(x, y))
                    o.ink += p != qRgb(255, 255, 255);
                else
                    navy = navy || (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 90 && qBlue(p) < 170);
            }
            o.navyRows += navy;
        }
        return o;
    };
    for (const DeviceDescription& d : {paper(287, 200), paper(95, 138)}) {
        for (const ReportKind kind : {ReportKind::Plot, ReportKind::Text, ReportKind::Summary}) {
            const Outside o = draw(d, kind, true);
            EXPECT_EQ(o.ink, 0) << d.widthMm << " x " << d.heightMm << " mm, " << ReportName(kind);
            if (kind == ReportKind::Plot) {
                EXPECT_GT(o.navyRows, 20);
            }
        }
        EXPECT_GT(draw(d, ReportKind::Plot, false).ink, 0) << "the plot report fits without the fit";
    }
}

}  // namespace
