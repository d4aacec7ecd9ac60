// The one view: a scrolling window showing the plot or the text report. The report is laid
// out on a page as wide as the whole display; a narrower window scrolls across it, or, with
// Fit Page to Window, shows the whole page scaled down to the window's width.
#pragma once

#include "reports/Report.h"

#include <QAbstractScrollArea>

class CQuorvelwDoc;

class CQuorvelwView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CQuorvelwView(const CQuorvelwDoc& doc, QWidget* parent = nullptr);

    static constexpr int TOTAL_HEIGHT = 31750;  // logical units (0.01 mm): 12.5 inches

    // The scroll geometry for the display the view is on: total height, page step one tenth
    // of it, line step one tenth of the page step, all in device pixels.
    // A new measurement or document: the scroll geometry, and the document's report shown.
    void OnInitialUpdate();
    int TotalHeightPixels() const;
    // The page's width: the whole display's, in device pixels.
    int PageWidthPixels() const;

    // Fit Page to Window: the page scaled uniformly so that its whole width fits the window
    // (beside the vertical scroll bar when the page is taller than the window). Off: the page
    // at its own size, with a horizontal scroll bar when the window is narrower.
    void SetFitToWindow(bool on);
    bool FitsToWindow() const { return m_fitToWindow; }
    // The scale the page is shown at: 1, or the fit's.
    double PageScale() const { return m_scale; }

    // The calibration summary instead of the report the document chooses, until the Report
    // command or a new measurement brings that report back.
    void ShowSummary(bool on);
    bool ShowsSummary() const { return m_showSummary; }
    // The page of the document's two measurements (combined or compared), while it holds one.
    void ShowTwoMeasurements(bool on);
    // What the window shows, and so what print, preview and PDF export put on paper.
    ReportKind ShownReport() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRange();
    const CQuorvelwDoc& m_doc;
    bool m_showSummary = false;
    bool m_showTwo = false;
    bool m_fitToWindow = false;
    double m_scale = 1.0;
};
