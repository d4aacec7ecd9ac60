/*
 * Holds the measurement document, the view, the main frame and the operator prompts, and turns the
 * frame's signals into document commands. InitInstance must run first: it loads settings, builds
 * the view and frame, wires the signals and runs the start command. Each command handler ends in
 * AfterCommand, which rebuilds a FrameState from the document and view and hands it to the frame.
 * The recent files, window and preview geometry, fit-page mode and tolerance persist through
 * QSettings. The two-measurement page lives on the document as a shared pointer to a const page,
 * so changing it means storing a new page.
 */
#include "app/CQuorvelwApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CPrintSetupDlg.h"
#include "app/CommandTable.h"
#include "app/CQuorvelwView.h"
#include "document/DocumentCommands.h"
#include "document/DocumentFramework.h"
#include "document/MeasurementDocument.h"
#include "formats/AtomicFile.h"
#include "formats/TraceFile.h"
#include "analysis/Constants.h"
#include "analysis/TwoMeasurements.h"
#include "reports/TwoMeasurementReport.h"
#include "reports/CsvExport.h"
#include "reports/JsonReport.h"
#include "reports/Report.h"
#include "reports/qt/ReportRendering.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QStatusBar>

#include <cmath>
#include <limits>

namespace {

// Each call opens the same organisation and application store, so a value written through one call
// is read by the next.
QSettings AppSettings()
{
    return QSettings(QString::fromUtf8(SETTINGS_ORGANIZATION), QString::fromUtf8(APP_TITLE));
}

const QString WINDOW_GEOMETRY = QStringLiteral("Settings/WindowGeometry");
const QString PREVIEW_GEOMETRY = QStringLiteral("Settings/PreviewGeometry");
const QString FIT_PAGE = QStringLiteral("Settings/FitPageToWindow");
const QString TOLERANCE = QStringLiteral("Settings/Tolerance");  // arcsec as typed; empty: none

}  // namespace

// Only an explicit page range can exclude page 1. For example, pages 2 to 3 gives fromPage 2,
// which is above 1, so the result is false.
bool RangeIncludesFirstPage(const QPrinter& printer)
{
    return printer.printRange() != QPrinter::PageRange || printer.fromPage() <= 1;
}

CQuorvelwApp::CQuorvelwApp() : m_doc(std::make_unique<MeasurementDocument>()), m_printer(QPrinter::HighResolution) {}

CQuorvelwApp::~CQuorvelwApp()
{
    delete m_frame;
}

bool CQuorvelwApp::InitInstance(const StartCommand& start)
{
    LoadSettings();
    m_view = new CQuorvelwView(*m_doc);
    // The fit mode and tolerance are set before the frame exists, so the first AfterCommand
    // already reflects them.
    m_view->SetFitToWindow(AppSettings().value(FIT_PAGE, false).toBool());
    ApplyTolerance(AppSettings().value(TOLERANCE, QString()).toString());
    m_frame = new CMainFrame(m_view);
    connect(m_frame, &CMainFrame::commandTriggered, this, [this](CommandId id) { OnCommand(id); });
    connect(m_frame, &CMainFrame::recentFileChosen, this, [this](int index) { OnOpenRecentFile(index); });
    connect(m_frame, &CMainFrame::closeRequested, this, [this](QCloseEvent* event) { OnClose(*event); });
    m_operator.SetParent(m_frame);
    // Any document change redraws the view and refreshes the frame's titles and command states.
    m_doc->SetViewUpdater([this] {
        m_view->viewport()->update();
        AfterCommand();
    });

    switch (start.kind) {
    case StartCommand::New:
        DocumentCommands::StartUp(*m_doc, m_operator, std::string());
        break;
    case StartCommand::Open:
        // A failed open ends start-up. The operator has already been told why by StartUp.
        if (!DocumentCommands::StartUp(*m_doc, m_operator, start.file.toStdString()))
            return false;
        AddToRecentFileList(m_doc->GetPathName());
        break;
    case StartCommand::Print:
    case StartCommand::PrintTo:
        if (!DocumentCommands::StartUp(*m_doc, m_operator, start.file.toStdString()))
            return false;
        if (start.kind == StartCommand::PrintTo) {
            // Checks the name against the installed printers before the job, so a wrong name gives
            // a message and no print.
            if (QPrinterInfo::printerInfo(start.printer).isNull()) {
                m_operator.ShowMessage("There is no printer named " + start.printer.toStdString());
                return false;
            }
            m_printer.setPrinterName(start.printer);
        }
        // Print and PrintTo print without a dialog and return the print's result. The window is
        // never shown and the view never gets OnInitialUpdate.
        return Print(false);
    }
    m_view->OnInitialUpdate();
    AfterCommand();
    m_frame->ShowFirstTime(AppSettings().value(WINDOW_GEOMETRY).toByteArray());
    return true;
}

void CQuorvelwApp::LoadSettings()
{
    QSettings settings = AppSettings();
    settings.beginGroup(QStringLiteral("Recent File List"));
    m_recentFiles.clear();
    // Empty slots are skipped, so gaps close up. With File1 and File3 set, the list has two
    // entries, and the next save writes File1 and File2 and removes File3.
    for (int i = 1; i <= MRU_SIZE; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_recentFiles << path;
    }
}

void CQuorvelwApp::SaveRecentFiles() const
{
    QSettings settings = AppSettings();
    settings.beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= MRU_SIZE; ++i) {
        if (i <= m_recentFiles.size())
            settings.setValue(QStringLiteral("File%1").arg(i), m_recentFiles[i - 1]);
        else
            settings.remove(QStringLiteral("File%1").arg(i));
    }
}

void CQuorvelwApp::AddToRecentFileList(const std::string& path)
{
    if (path.empty())
        return;
    const QString file = QString::fromStdString(path);
    // Removing before prepending keeps each path once. For example, [b, a] plus a gives [a, b],
    // and the oldest entries fall off past MRU_SIZE.
    m_recentFiles.removeAll(file);
    m_recentFiles.prepend(file);
    while (m_recentFiles.size() > MRU_SIZE)
        m_recentFiles.removeLast();
    SaveRecentFiles();
}

void CQuorvelwApp::AfterCommand()
{
    // The view updater can fire before the frame exists, and there is nothing to show until then.
    if (!m_frame)
        return;
    FrameState state;
    // The two-measurement page names itself in the title and the status bar.
    const ReportKind shown = m_view->ShownReport();
    const bool two = shown == ReportKind::Combined || shown == ReportKind::Compared;
    state.title = QString::fromStdString(m_doc->GetTitle()) + QStringLiteral(" - ") +
                  (two ? QString::fromUtf8(ReportName(shown)) + QStringLiteral(" - ") : QString()) +
                  QString::fromUtf8(APP_TITLE);
    if (two) {
        // Dereferenced unchecked: whenever the view shows Combined or Compared, the document's
        // page is expected to be set.
        const TwoMeasurementPage& page = *m_doc->m_twoMeasurementPage;
        state.statusText = QString::fromUtf8(ReportName(shown)) + QStringLiteral(": ") +
                           QString::fromStdString(page.a.file) +
                           (page.compare ? QStringLiteral(" and ") : QStringLiteral(" with ")) +
                           QString::fromStdString(page.b.file);
    } else {
        state.statusText = QStringLiteral("Ready");
    }
    const bool loaded = m_doc->m_bDataLoaded != 0;
    const DocumentCommands::ReportCommandState report = DocumentCommands::OnUpdateReport(*m_doc);
    // Every command missing from this map is left to the frame as it is.
    state.enabled = {{ID_FILE_COMBINE, loaded},
                     {ID_FILE_COMPARE, loaded},
                     {ID_CREATE_COMBINED_COMPENSATION, shown == ReportKind::Combined},
                     {ID_REPORT, report.enabled},
                     {ID_CALIBRATION_SUMMARY, loaded}};
    // Left empty when the command is disabled; per FrameState, the frame then keeps the last text.
    if (report.enabled)
        state.reportText = QString::fromUtf8(ReportMenuText(report.textShown));
    state.fitPage = m_view->FitsToWindow();
    state.recentFiles = m_recentFiles;
    m_frame->ShowState(state);
}

void CQuorvelwApp::OnCommand(CommandId id)
{
    // Each handler refreshes the frame itself where it needs to, so this switch adds no
    // AfterCommand of its own.
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_FILE_SAVE: OnFileSave(); break;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); break;
    case ID_FILE_PRINT: OnFilePrint(); break;
    case ID_FILE_PRINT_DIRECT: OnFilePrintDirect(); break;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); break;
    case ID_FILE_EXPORT_PDF: OnFileExportPdf(); break;
    case ID_FILE_EXPORT_DATA: OnFileExportData(); break;
    case ID_FILE_COMBINE: OnFileCombine(); break;
    case ID_FILE_COMPARE: OnFileCompare(); break;
    case ID_APP_EXIT: OnAppExit(); break;
    case ID_VIEW_TOOLBAR: OnViewToolbar(); break;
    case ID_VIEW_STATUS_BAR: OnViewStatusBar(); break;
    case ID_VIEW_FIT_PAGE: OnViewFitPage(); break;
    case ID_SETUP_GAGE_INFO: OnSetupGageInfo(); break;
    case ID_CREATE_COMPENSATION: OnCreateCompensation(); break;
    case ID_CREATE_COMBINED_COMPENSATION: OnCreateCombinedCompensation(); break;
    case ID_REPORT: OnReport(); break;
    case ID_CALIBRATION_SUMMARY: OnCalibrationSummary(); break;
    case ID_SETTINGS_TOLERANCE: OnSettingsTolerance(); break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    default: break;  // the panes (F6, Shift+F6): a single pane has nowhere to go
    }
}

void CQuorvelwApp::OnFileNew()
{
    // A new load or open leaves the two-measurement page, whatever comes of it.
    m_doc->m_twoMeasurementPage.reset();
    if (DocumentCommands::OnFileNew(*m_doc, m_operator))
        m_view->OnInitialUpdate();
    AfterCommand();
}

void CQuorvelwApp::OnFileOpen()
{
    m_doc->m_twoMeasurementPage.reset();
    if (DocumentCommands::OnFileOpen(*m_doc, m_operator)) {
        AddToRecentFileList(m_doc->GetPathName());
        m_view->OnInitialUpdate();
    }
    AfterCommand();
}

void CQuorvelwApp::OnOpenRecentFile(int index)
{
    // An index from a menu that no longer matches the list is ignored.
    if (index < 0 || index >= m_recentFiles.size())
        return;
    const QString path = m_recentFiles[index];
    // The save prompt comes before the page is dropped, so cancelling it keeps the two-measurement
    // page shown.
    if (!DocumentCommands::SaveModified(*m_doc, m_operator)) {
        AfterCommand();
        return;
    }
    m_doc->m_twoMeasurementPage.reset();
    if (DocumentCommands::OnOpenDocument(*m_doc, m_operator, path.toStdString())) {
        AddToRecentFileList(m_doc->GetPathName());
        m_view->OnInitialUpdate();
    } else {
        // An entry that cannot be opened (gone, unreadable, not a document) leaves the list;
        // the operator has been told why.
        m_recentFiles.removeAll(path);
        SaveRecentFiles();
    }
    AfterCommand();
}

void CQuorvelwApp::OnFileSave()
{
    // Save can give the document a path for the first time, so the recent list is updated on
    // success.
    if (DocumentCommands::OnFileSave(*m_doc, m_operator))
        AddToRecentFileList(m_doc->GetPathName());
    AfterCommand();
}

void CQuorvelwApp::OnFileSaveAs()
{
    if (DocumentCommands::OnFileSaveAs(*m_doc, m_operator))
        AddToRecentFileList(m_doc->GetPathName());
    AfterCommand();
}

QString CQuorvelwApp::JobTitle() const
{
    return QString::fromStdString(ReportTitle(m_doc->GetTitle(), {m_view->ShownReport()}));
}

// Returns false only when the dialog is cancelled or rendering fails.
bool CQuorvelwApp::Print(bool withDialog)
{
    m_printer.setDocName(JobTitle());
    if (withDialog) {
        // Every job starts from all pages: a range chosen for the last one is not kept.
        m_printer.setPrintRange(QPrinter::AllPages);
        // Clears the last job's page numbers along with the range mode.
        m_printer.setFromTo(0, 0);
        QPrintDialog dlg(&m_printer, m_frame);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The dialog accepts pages 1 to 65535.
        dlg.setMinMax(1, 0xFFFF);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // A range that skips page 1 ends the job with nothing rendered, yet still counts as
        // success.
        if (!RangeIncludesFirstPage(m_printer))
            return true;
    }
    const RenderResult result = RenderReportPages(m_printer, *m_doc, {m_view->ShownReport()});
    if (!result.ok)
        m_operator.ShowMessage(result.message);
    return result.ok;
}

void CQuorvelwApp::OnFilePrint()
{
    Print(true);
    AfterCommand();
}

void CQuorvelwApp::OnFilePrintDirect()
{
    Print(false);
    AfterCommand();
}

void CQuorvelwApp::OnFilePrintPreview()
{
    m_printer.setDocName(JobTitle());
    QPrintPreviewDialog dlg(&m_printer, m_frame);
    // The preview calls this each time it needs its pages, and renders into the preview's own
    // printer.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        RenderReportPages(*printer, *m_doc, {m_view->ShownReport()});
    });
    QSettings settings = AppSettings();
    const int pages = settings.value(QStringLiteral("Settings/PreviewPages"), 1).toInt();
    QPrintPreviewWidget* preview = dlg.findChild<QPrintPreviewWidget*>();
    if (preview) {
        // A stored 2 means facing pages; any other value means a single page.
        preview->setViewMode(pages == 2 ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
    }
    // restoreGeometry fails when nothing was saved yet, for example on the first preview, and
    // PlacePreview sizes it then.
    if (!dlg.restoreGeometry(settings.value(PREVIEW_GEOMETRY).toByteArray()))
        PlacePreview(dlg);
    dlg.exec();
    // Saved however the dialog closed, so the next preview opens at the same place and in the same
    // mode.
    settings.setValue(PREVIEW_GEOMETRY, dlg.saveGeometry());
    if (preview)
        settings.setValue(QStringLiteral("Settings/PreviewPages"),
                          preview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1);
    AfterCommand();
}

void CQuorvelwApp::PlacePreview(QDialog& dlg) const
{
    // First showing: most of the screen's height, as wide as a portrait page and the
    // preview's tool bar need, centred on the main window's screen.
    const QScreen* screen = m_frame ? m_frame->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // On a 1920×1040 available area, the height is 936 and the width is min(1920, max(748, the
    // hint's width)).
    const int height = area.height() * 9 / 10;
    const int width = std::min(area.width(), std::max(height * 4 / 5, dlg.sizeHint().width()));
    dlg.resize(width, height);
    dlg.move(area.center() - QPoint(width / 2, height / 2));
}

void CQuorvelwApp::OnFilePrintSetup()
{
    // The printer, its paper and orientation, kept for the next print; nothing is printed.
    CPrintSetupDlg dlg(m_printer, m_frame);
    dlg.exec();
    AfterCommand();
}

void CQuorvelwApp::OnFileExportData()
{
    // Returns before AfterCommand: a message is all that changes.
    if (!m_doc->m_bDataLoaded) {
        m_operator.ShowMessage("No measurement is loaded. Data file not created!");
        return;
    }
    std::string path;
    // Csv is the starting choice; AskDataFileName may switch it to Json.
    QtOperator::DataFileType type = QtOperator::DataFileType::Csv;
    if (!m_operator.AskDataFileName(path, type))
        return;
    // The same bytes as the quorvel program's export and analyze --json; the file appears
    // only when all of it was written.
    const std::string text = type == QtOperator::DataFileType::Json ? MeasurementJson(*m_doc) : ErrorCurvesCsv(*m_doc);
    if (!WriteFileAtomically(path, text.data(), text.size()))
        m_operator.ShowMessage("Can't write the file " + path);
    AfterCommand();
}

void CQuorvelwApp::OnFileExportPdf()
{
    if (!m_doc->m_bDataLoaded) {
        m_operator.ShowMessage("No measurement is loaded. PDF file not created!");
        return;
    }
    std::string path;
    if (!m_operator.AskPdfFileName(path))
        return;
    // The paper and orientation of Print Setup, as a print would have them.
    const QPageLayout layout = m_printer.pageLayout();
    // Only Letter is kept. A3, Legal or any other size gives an A4 PDF.
    const bool letter = layout.pageSize().id() == QPageSize::Letter;
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    const RenderResult result =
        WriteReportPdf(path, *m_doc, {m_view->ShownReport()}, letter ? PaperSize::Letter : PaperSize::A4,
                       landscape ? PageOrientation::Landscape : PageOrientation::Portrait, JobTitle().toStdString());
    if (!result.ok)
        m_operator.ShowMessage(result.message);
    AfterCommand();
}

void CQuorvelwApp::OnAppExit()
{
    // Closing goes through closeEvent and closeRequested to OnClose, which can still keep the
    // window open.
    m_frame->close();
}

void CQuorvelwApp::OnClose(QCloseEvent& event)
{
    if (!DocumentCommands::CanExit(*m_doc, m_operator)) {
        event.ignore();
        return;
    }
    // The geometry is saved only once closing is allowed.
    AppSettings().setValue(WINDOW_GEOMETRY, m_frame->saveGeometry());
    event.accept();
}

void CQuorvelwApp::OnViewToolbar()
{
    // Flips visibility: a hidden bar is shown and a shown one hidden.
    m_frame->ToolBar()->setVisible(m_frame->ToolBar()->isHidden());
    AfterCommand();
}

void CQuorvelwApp::OnViewStatusBar()
{
    m_frame->statusBar()->setVisible(m_frame->statusBar()->isHidden());
    AfterCommand();
}

void CQuorvelwApp::OnViewFitPage()
{
    m_view->SetFitToWindow(!m_view->FitsToWindow());
    // Saved at each toggle, so the next start opens in the same mode.
    AppSettings().setValue(FIT_PAGE, m_view->FitsToWindow());
    AfterCommand();
}

void CQuorvelwApp::OnSetupGageInfo()
{
    DocumentCommands::OnSetupGageInfo(*m_doc, m_operator);
    AfterCommand();
}

void CQuorvelwApp::OnCreateCompensation()
{
    DocumentCommands::OnCreateCompensation(*m_doc, m_operator);
    AfterCommand();
}

void CQuorvelwApp::OnReport()
{
    // From the summary too, the command toggles the document's report and shows it.
    m_view->ShowSummary(false);
    DocumentCommands::OnReport(*m_doc);
    AfterCommand();
}

void CQuorvelwApp::OnCalibrationSummary()
{
    // Without loaded data the command only refreshes the frame.
    if (m_doc->m_bDataLoaded)
        m_view->ShowSummary(true);
    AfterCommand();
}

void CQuorvelwApp::OnFileCombine()
{
    TakeTogether(false);
}

void CQuorvelwApp::OnFileCompare()
{
    TakeTogether(true);
}

void CQuorvelwApp::TakeTogether(bool compare)
{
    if (!m_doc->m_bDataLoaded) {
        m_operator.ShowMessage("No measurement is loaded.");
        AfterCommand();
        return;
    }
    std::string path;
    if (!m_operator.AskOpenFileName(FileKind::Document, path)) {
        AfterCommand();
        return;
    }
    // The second measurement opened as Open would, beside this one; it says why when it cannot.
    const auto second = std::make_unique<MeasurementDocument>();
    if (!DocumentCommands::OnOpenDocument(*second, m_operator, path)) {
        AfterCommand();
        return;
    }
    const auto page = std::make_shared<TwoMeasurementPage>();
    page->compare = compare;
    // An unsaved document is named by its title instead of its path.
    page->a = IdentifyMeasurement(*m_doc, m_doc->GetPathName().empty() ? m_doc->GetTitle() : m_doc->GetPathName());
    page->b = IdentifyMeasurement(*second, path);
    page->tolerance = m_doc->m_angleTolerance;
    const TwoMeasurementStatus status = compare ? CompareMeasurements(*m_doc, *second, page->compared)
                                                : CombineMeasurements(*m_doc, *second, 0, page->combined);
    if (!status.ok) {
        m_operator.ShowMessage(TwoMeasurementRefusal(compare ? "compare" : "combine", status, page->a, page->b));
        AfterCommand();
        return;
    }
    // The page is stored and shown before any warning appears, so the warning sits over the page
    // it concerns.
    m_doc->m_twoMeasurementPage = page;
    m_view->ShowTwoMeasurements(true);
    AfterCommand();
    // Never taken together silently across a disagreement.
    const std::vector<std::string> warnings = compare ? ComparedWarnings(page->compared) : CombinedWarnings(page->combined);
    if (!(compare ? page->compared.agreement : page->combined.agreement).consistent) {
        std::string text;
        // Warnings are joined by blank lines into one message.
        for (const std::string& w : warnings)
            text += (text.empty() ? "" : "\n\n") + w;
        m_operator.ShowMessage(text);
    }
}

void CQuorvelwApp::OnCreateCombinedCompensation()
{
    const std::shared_ptr<const TwoMeasurementPage> page = m_doc->m_twoMeasurementPage;
    // Requires loaded data and a shown page that is a combination rather than a comparison.
    if (!m_doc->m_bDataLoaded || !page || page->compare) {
        m_operator.ShowMessage("No combined measurement is shown. Combined Quorvel file not created!");
    } else if (!page->combined.agreement.consistent) {
        m_operator.ShowMessage("A and B disagree. Combined Quorvel file not created!");
    } else {
        std::string path;
        // A cancelled file prompt writes nothing and shows no message.
        if (m_operator.AskCombinedCompensationFileName(path)) {
            const CombinedResult& r = page->combined;
            m_operator.ShowMessage(WriteTraceFile(path, r.angleErr.data(), r.points, -1).ok()
                                       ? "Combined Quorvel file successfully created!"
                                       : "Can't open file to write. Quorvel file not created!");
        }
    }
    AfterCommand();
}

void CQuorvelwApp::ApplyTolerance(const QString& arcsec)
{
    bool ok = false;
    const double value = arcsec.toDouble(&ok);  // the C locale's decimal point, whatever the user's
    m_doc->m_angleTolerance =
        ok && std::isfinite(value) && value > 0.0 ? value / ARCSEC_PER_RADIAN : std::numeric_limits<double>::quiet_NaN();
    if (const std::shared_ptr<const TwoMeasurementPage> shown = m_doc->m_twoMeasurementPage) {
        // The shown page is const and shared, so a copy carrying the new tolerance replaces it.
        auto page = std::make_shared<TwoMeasurementPage>(*shown);
        page->tolerance = m_doc->m_angleTolerance;
        m_doc->m_twoMeasurementPage = page;
    }
}

void CQuorvelwApp::OnSettingsTolerance()
{
    const QString current = AppSettings().value(TOLERANCE, QString()).toString();
    QString typed;
    if (m_operator.AskTolerance(current, typed)) {
        bool ok = false;
        const double value = typed.toDouble(&ok);
        // Empty is accepted as none. Entries such as "0", "-2", "abc" or "inf" are refused, and
        // nothing is saved.
        if (!typed.isEmpty() && !(ok && std::isfinite(value) && value > 0.0)) {
            m_operator.ShowMessage("The tolerance must be a number of arcseconds above 0, or empty for none.");
        } else {
            AppSettings().setValue(TOLERANCE, typed);
            ApplyTolerance(typed);
            // Redraws the view so the shown page uses the new tolerance right away.
            m_view->viewport()->update();
        }
    }
    AfterCommand();
}

void CQuorvelwApp::OnAppAbout()
{
    CAboutDlg dlg(m_frame);
    // Nothing in the document or frame changes, so there is no AfterCommand.
    dlg.exec();
}
