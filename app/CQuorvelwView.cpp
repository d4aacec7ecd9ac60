/*
 * Draws the report that ShownReport picks into a scrolling viewport. The page is as wide as the
 * display and TOTAL_HEIGHT tall, in device pixels. UpdateScrollRange turns those sizes and the fit
 * flag into m_scale and both bars' ranges and steps. paintEvent then either scales the painter by
 * m_scale or hands the scroll offsets to RenderReport. ShowSummary, ShowTwoMeasurements and
 * OnInitialUpdate only change the choice and ask for a repaint.
 */
#include "app/CQuorvelwView.h"

#include "analysis/QuorvelwDoc.h"
#include "reports/Report.h"
#include "reports/qt/ReportRendering.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

CQuorvelwView::CQuorvelwView(const CQuorvelwDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), m_doc(doc)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    setFrameShape(QFrame::NoFrame);
    OnInitialUpdate();
}

int CQuorvelwView::TotalHeightPixels() const
{
    const QScreen* screen = this->screen();
    if (!screen)
        return 0;
    const DeviceDescription display = DescribeScreen(*screen);
    if (display.heightMm <= 0.0)
        return 0;
    // Logical units are 0.01 mm, so this is millimetres times pixels per millimetre: 1080 pixels
    // over 300 mm gives 31750 × 1080 / 30000 = 1143. No screen or no physical height gives 0, and
    // so no vertical scrolling.
    return static_cast<int>(std::lround(TOTAL_HEIGHT * display.heightPixels / (display.heightMm * 100.0)));
}

int CQuorvelwView::PageWidthPixels() const
{
    const QScreen* screen = this->screen();
    return screen ? screen->geometry().width() : 0;
}

void CQuorvelwView::OnInitialUpdate()
{
    // Keeps the fit setting; clears both report choices and returns to the top-left corner.
    m_showSummary = false;
    m_showTwo = false;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollRange();
    viewport()->update();
}

void CQuorvelwView::SetFitToWindow(bool on)
{
    if (on == m_fitToWindow)
        return;
    // The same part of the page stays at the top of the window.
    const double top = verticalScrollBar()->value() / m_scale;
    m_fitToWindow = on;
    UpdateScrollRange();
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top * m_scale)));
    viewport()->update();
}

void CQuorvelwView::UpdateScrollRange()
{
    const int total = TotalHeightPixels();
    const int pageWidth = PageWidthPixels();
    m_scale = 1.0;
    if (m_fitToWindow && pageWidth > 0) {
        // Decided from the whole area rather than the viewport, which narrows when the bar
        // appears: the scale then never depends on the bar it brings.
        const QRect area = contentsRect();
        // Example: page 1920 wide, area 960 × 700, total 1143 gives scale 0.5, and height 572
        // fits. With an area 500 high it does not, and a bar 17 wide gives 943 / 1920.
        m_scale = static_cast<double>(area.width()) / pageWidth;
        if (total * m_scale > area.height())
            m_scale = static_cast<double>(std::max(1, area.width() - verticalScrollBar()->sizeHint().width())) /
                      pageWidth;
    }
    const int height = static_cast<int>(std::lround(total * m_scale));
    // Page step is a tenth of the scaled height and line step a tenth of that, each at least 1.
    // The range ends where the page's bottom meets the viewport's.
    const int page = height / 10;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, height - viewport()->height()));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, page / 10));

    // Across: the part of the page right of the window, unless the page is fitted to it.
    QScrollBar* across = horizontalScrollBar();
    across->setRange(0, m_fitToWindow ? 0 : std::max(0, pageWidth - viewport()->width()));
    across->setPageStep(std::max(1, viewport()->width()));
    across->setSingleStep(std::max(1, bar->singleStep()));
}

void CQuorvelwView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fit scale and both ranges depend on the window's size.
    UpdateScrollRange();
}

void CQuorvelwView::paintEvent(QPaintEvent*)
{
    // With no data loaded only the white background shows.
    if (!m_doc.m_bDataLoaded || !screen())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    ReportView view;
    if (m_fitToWindow) {
        // The whole page, scaled: fonts, pens and the header band with it.
        painter.translate(0, -verticalScrollBar()->value());
        painter.scale(m_scale, m_scale);
    } else {
        view.scrollX = horizontalScrollBar()->value();
        view.scrollY = verticalScrollBar()->value();
    }
    RenderReport(painter, DescribeScreen(*screen()), m_doc, ShownReport(), view);
}

void CQuorvelwView::ShowSummary(bool on)
{
    m_showSummary = on;
    m_showTwo = false;
    viewport()->update();
}

void CQuorvelwView::ShowTwoMeasurements(bool on)
{
    m_showTwo = on;
    m_showSummary = false;
    viewport()->update();
}

ReportKind CQuorvelwView::ShownReport() const
{
    // The two-measurement page wins while the document holds one; otherwise the summary, else the
    // document's own report.
    if (m_showTwo && m_doc.m_twoMeasurementPage)
        return m_doc.m_twoMeasurementPage->compare ? ReportKind::Compared : ReportKind::Combined;
    return m_showSummary ? ReportKind::Summary : ReportKindOf(m_doc);
}
