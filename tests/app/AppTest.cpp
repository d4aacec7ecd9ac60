// The desktop program driven as an operator would: real main window, real dialogs, answered
// from a timer under the offscreen platform.
#include "app/CGageInfoDlg.h"
#include "app/CMainFrame.h"
#include "app/CQuorvelwApp.h"
#include "app/CQuorvelwView.h"
#include "app/CRawDataDlg.h"
#include "app/CommandLine.h"
#include "tests/app/ModalScript.h"
#include "document/MeasurementDocument.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TraceSets.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace {

// Every caller runs InitInstance before asking for a command's action through the frame, so the
// frame and its action table exist by the time this lookup runs.
QAction* Act(CQuorvelwApp& app, CommandId id)
{
    return app.Frame()->Action(id);
}

// A raw data dialog answer: first file and trace count typed in, then OK.
ModalScript::Answer LoadDialog(const QString& firstFile, const QString& traces = QStringLiteral("8"))
{
    // The answer captures both strings by value, so it stays valid after LoadDialog returns and
    // can be queued well before the dialog opens. It fills the first-file and trace-count fields
    // by object name and clicks OK. If the modal window is of another class, the ASSERT fails and
    // returns from the lambda early.
    return [firstFile, traces](QWidget* w) {
        auto* dlg = qobject_cast<CRawDataDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QLineEdit*>(QStringLiteral("IDC_1000"))->setText(firstFile);
        dlg->findChild<QLineEdit*>(QStringLiteral("IDC_1002"))->setText(traces);
        dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    };
}

// Returns -1 when the file cannot be opened. No real page count is -1, so a missing PDF fails the
// comparison with 1 instead of passing.
int PdfFilePages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Reads the whole file into memory and hands the bytes to PdfPageCount as a std::string.
    return PdfPageCount(f.readAll().toStdString());
}

// Each test gets a new temporary folder holding a set of 8 traces of 720 points each, plus a new
// application object. InitInstance is left to each test, so a test can check state before it or
// pass its own start command.
class App : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned paths are kept so that FailedLoadDisablesTheReport can delete one trace
        // file after a good load.
        traces = WriteTraceSet(folder.File("ang000.dat"), 8, 720);
        app = std::make_unique<CQuorvelwApp>();
    }
    // Turns a bare name into a full path inside the temporary folder, as the QString that dialogs
    // and Qt file calls take.
    QString File(const char* name) const { return QString::fromStdString(folder.File(name)); }

    TempFolder folder;
    std::vector<std::string> traces;
    // Declared after folder, so it is destroyed before the folder and the traces.
    std::unique_ptr<CQuorvelwApp> app;
};

TEST(Dialogs, RawDataDefaultsEnterAndFields)
{
    {
        CRawDataDlg dlg;
        // A zero-delay timer fires only once exec has started the dialog's event loop, so the
        // Return key reaches a dialog that is already showing. The test expects Return alone to
        // accept the dialog with its default values.
        QTimer::singleShot(0, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Return); });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_strDataFile, QStringLiteral("c:\\gagedata\\ang000.dat"));
        EXPECT_EQ(dlg.m_nTraces, 8);
        EXPECT_EQ(dlg.m_nUnit, 0);
    }
    CRawDataDlg dlg;
    auto* traces = dlg.findChild<QLineEdit*>(QStringLiteral("IDC_1002"));
    auto* unit = dlg.findChild<QComboBox*>(QStringLiteral("IDC_1004"));
    ASSERT_TRUE(traces && unit);
    EXPECT_EQ(unit->count(), 2);
    EXPECT_EQ(unit->itemText(0), QStringLiteral("English (inch)"));
    EXPECT_EQ(unit->itemText(1), QStringLiteral("Metric (mm)"));
    // The members follow each edit at once rather than only on OK, and an empty field reads as 0
    // traces.
    traces->clear();
    EXPECT_EQ(dlg.m_nTraces, 0);
    // Typing 1, x, 2 and a minus sign leaves 12, so the field takes digits only and cannot hold a
    // negative count.
    QTest::keyClicks(traces, QStringLiteral("1x2-"));
    EXPECT_EQ(traces->text(), QStringLiteral("12"));  // digits only
    EXPECT_EQ(dlg.m_nTraces, 12);
    // The unit is switched both ways to show that m_nUnit follows the combo box index in each
    // direction.
    unit->setCurrentIndex(1);
    EXPECT_EQ(dlg.m_nUnit, 1);
    unit->setCurrentIndex(0);
    EXPECT_EQ(dlg.m_nUnit, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pellmoor Corporation Quorvel Program "));
}

TEST(Dialogs, GageInfoOpensWithDefaults)
{
    CGageInfoDlg dlg;
    EXPECT_EQ(dlg.m_strGageInfo, QStringLiteral("7310QK SN0123456789XYZ"));
    EXPECT_EQ(dlg.m_strGratingInfo, QStringLiteral("SN0123456789XYZ"));
    // setText alone, with no OK, already changes m_strGratingInfo, the same live binding as in the
    // raw data dialog.
    dlg.findChild<QLineEdit*>(QStringLiteral("IDC_1008"))->setText(QStringLiteral("G-42"));
    EXPECT_EQ(dlg.m_strGratingInfo, QStringLiteral("G-42"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Set Up Gage and Grating Info"));
}

// One calibration from Load Raw Data to the compensation file, through the menus' actions.
TEST_F(App, WholeCalibration)
{
    ModalScript script;
    ASSERT_TRUE(app->InitInstance({}));
    CMainFrame* frame = app->Frame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - Pellmoor Corporation Quorvel Program"));
    EXPECT_FALSE(Act(*app, ID_REPORT)->isEnabled());
    for (CommandId id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        EXPECT_FALSE(Act(*app, id)->isEnabled());

    // The answer is queued before the trigger so it is ready when the Load Raw Data dialog opens.
    script.Then(LoadDialog(File("ang045.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(script.messages.isEmpty()) << script.messages.join('|').toStdString();
    MeasurementDocument& doc = app->Doc();
    ASSERT_EQ(doc.m_bDataLoaded, 1);
    EXPECT_EQ(doc.m_nTraces, 8);
    EXPECT_EQ(doc.m_nPoints, 720);
    // A fresh load counts as unmodified; further down, only the report toggle marks the document
    // modified.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(Act(*app, ID_REPORT)->isEnabled());
    EXPECT_EQ(Act(*app, ID_REPORT)->text(), QStringLiteral("Text &Report"));
    for (CommandId id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        EXPECT_FALSE(Act(*app, id)->isEnabled());

    // The view draws the plot report: red angle curve on white.
    const QImage shot = frame->View()->viewport()->grab().toImage();
    // Counts strongly red pixels, with red above 200 and green and blue below 80, so black text
    // and pale anti-aliased edges don't count. More than 50 such pixels shows that a curve was
    // drawn.
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 50);

    // Toggling moves the report mode from 0 to 1 and marks the document modified. The menu text
    // then names the other report, the one a second toggle would show.
    Act(*app, ID_REPORT)->trigger();
    EXPECT_EQ(doc.m_nReportMode, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Act(*app, ID_REPORT)->text(), QStringLiteral("Plot &Report"));

    const QString saved = File("run.qvl");
    script.ThenFile(saved);
    // Saving an untitled document asks for a name, which is answered with saved. Afterwards the
    // title shows the file name, the modified flag is cleared and the file heads the recent list.
    Act(*app, ID_FILE_SAVE)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("run.qvl - Pellmoor Corporation Quorvel Program"));
    EXPECT_EQ(app->RecentFiles().value(0), saved);

    script.ThenFile(saved);
    Act(*app, ID_FILE_OPEN)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(doc.m_nReportMode, 0);  // an open shows the plot report
    EXPECT_EQ(Act(*app, ID_REPORT)->text(), QStringLiteral("Text &Report"));
    EXPECT_EQ(doc.m_bDataLoaded, 1);

    const QString comp = File("comp.dat");
    script.ThenFile(comp);
    // Two answers are queued in order: the output file name, then the message box that reports
    // success, whose text ends up in messages.
    script.ThenMessage();
    Act(*app, ID_CREATE_COMPENSATION)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages.value(0), QStringLiteral("Quorvel file successfully created!"));
    // 720 points are 22 full groups of 32 plus 16 left over, so the expected size is 2 + 2860 + 2
    // + 64 = 2928 bytes.
    EXPECT_EQ(QFileInfo(comp).size(), 2 + 130 * 22 + 2 + 4 * 16);  // 720 = 22 * 32 + 16
    // No modal window appeared beyond the ones the queued answers covered.
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(App, FailedLoadDisablesTheReport)
{
    ModalScript script;
    ASSERT_TRUE(app->InitInstance({}));
    script.Then(LoadDialog(File("ang000.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_EQ(app->Doc().m_bDataLoaded, 1);
    // With one of the eight trace files deleted, the second load fails even though the first file
    // it is given still exists.
    QFile::remove(QString::fromStdString(traces[2]));
    script.Then(LoadDialog(File("ang000.dat")));
    // Two message boxes are expected in order: the open error naming the missing path, then the
    // general failure notice.
    script.ThenMessage();
    script.ThenMessage();
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages, QStringList({QStringLiteral("Can't open the input file ") +
                                                QString::fromStdString(traces[2]),
                                            QStringLiteral("Can't load data")}));
    // A failed load clears the loaded flag even though the load before it succeeded, which also
    // disables the Report command.
    EXPECT_EQ(app->Doc().m_bDataLoaded, 0);
    EXPECT_FALSE(Act(*app, ID_REPORT)->isEnabled());
    // Nothing is drawn: the view stays white.
    const QImage shot = app->Frame()->View()->viewport()->grab().toImage();
    // One sample point a third of the way down the view must be plain white.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 3), QColor(Qt::white));
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(App, CommandLineDocumentOpensWithoutTheDialog)
{
    {
        // The first run saves a document inside its own scope, so its script is destroyed before
        // the second application starts.
        ModalScript script;
        ASSERT_TRUE(app->InitInstance({}));
        script.Then(LoadDialog(File("ang000.dat")));
        Act(*app, ID_FILE_NEW)->trigger();
        script.ThenFile(File("start.qvl"));
        Act(*app, ID_FILE_SAVE_AS)->trigger();
        ASSERT_TRUE(script.Done());
        ASSERT_TRUE(QFile::exists(File("start.qvl")));
    }
    auto second = std::make_unique<CQuorvelwApp>();
    ModalScript script;  // any dialog would count as unexpected
    // The program name comes first, as in argv; a single file argument gives an Open start, as the
    // CommandLine table shows.
    const CommandLineResult cmd = ParseCommandLine({QStringLiteral("quorvelw"), File("start.qvl")});
    ASSERT_FALSE(cmd.exitNow);
    ASSERT_TRUE(second->InitInstance(cmd.start));
    // Events are processed once, so anything queued during start-up runs before the checks and
    // would count as unexpected if it opened a window.
    QApplication::processEvents();
    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(second->Doc().m_bDataLoaded, 1);
    EXPECT_EQ(second->Doc().m_nPoints, 720);
    EXPECT_EQ(second->Frame()->windowTitle(), QStringLiteral("start.qvl - Pellmoor Corporation Quorvel Program"));
    EXPECT_TRUE(second->RecentFiles().contains(File("start.qvl")));
}

TEST(CommandLine, Switches)
{
    struct Case {
        QStringList args;
        StartCommand::Kind kind;
        const char* file;
        const char* printer;
        int exitCode;  // -1: runs
    };
    const Case cases[] = {
        {{}, StartCommand::New, "", "", -1},
        {{"a.qvl"}, StartCommand::Open, "a.qvl", "", -1},
        {{"/p", "a.qvl"}, StartCommand::Print, "a.qvl", "", -1},
        {{"--print", "a.qvl"}, StartCommand::Print, "a.qvl", "", -1},
        {{"/pt", "a.qvl", "lab"}, StartCommand::PrintTo, "a.qvl", "lab", -1},
        {{"--print-to", "a.qvl", "lab"}, StartCommand::PrintTo, "a.qvl", "lab", -1},
        {{"--print-to", "a.qvl"}, StartCommand::New, "", "", 2},
        {{"a.qvl", "b.qvl"}, StartCommand::New, "", "", 2},
        {{"--bogus"}, StartCommand::New, "", "", 2},
        {{"--help"}, StartCommand::New, "", "", 0},
        {{"--version"}, StartCommand::New, "", "", 0},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = ParseCommandLine(QStringList{QStringLiteral("quorvelw")} + c.args);
        const std::string at = c.args.join(' ').toStdString();
        // The exit code is compared only when exitNow is set, and a run maps to -1 to match the
        // table's marker. For example, --print-to with only a file exits with 2, while --help and
        // --version exit with 0.
        EXPECT_EQ(r.exitNow ? r.exitCode : -1, c.exitCode) << at;
        if (!r.exitNow) {
            EXPECT_EQ(r.start.kind, c.kind) << at;
            EXPECT_EQ(r.start.file, QString::fromLatin1(c.file)) << at;
            EXPECT_EQ(r.start.printer, QString::fromLatin1(c.printer)) << at;
        }
    }
}

TEST_F(App, ScrollRangeIsTwelveAndAHalfInches)
{
    ASSERT_TRUE(app->InitInstance({}));
    CQuorvelwView* view = app->Frame()->View();
    const int total = view->TotalHeightPixels();
    ASSERT_GT(total, view->viewport()->height());
    // Qt's scroll range ends where the last viewport-full is visible, so the maximum plus one
    // viewport height gives the full page height.
    EXPECT_EQ(view->verticalScrollBar()->maximum() + view->viewport()->height(), total);
    // Both steps use integer division: a total of 1205 pixels would give a page step of 120 and a
    // single step of 12.
    EXPECT_EQ(view->verticalScrollBar()->pageStep(), total / 10);
    EXPECT_EQ(view->verticalScrollBar()->singleStep(), total / 100);
    // Across, only as far as the page is wider than the window.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(),
              std::max(0, view->PageWidthPixels() - view->viewport()->width()));
}

TEST_F(App, PrintPreviewAndPdfPrinterGiveOnePage)
{
    ModalScript script;
    ASSERT_TRUE(app->InitInstance({}));
    script.Then(LoadDialog(File("ang000.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_EQ(app->Doc().m_bDataLoaded, 1);

    int previewPages = -1;
    // The preview dialog is answered by finding its preview widget and calling updatePreview so
    // that pageCount is current, then recording the count and rejecting the dialog. previewPages
    // stays -1 if no such widget exists.
    script.Then([&previewPages](QWidget* w) {
        auto* preview = w->findChild<QPrintPreviewWidget*>();
        if (preview) {
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        qobject_cast<QDialog*>(w)->reject();
    });
    Act(*app, ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(previewPages, 1);

    // Printer returns a reference to the application's own printer, so switching it to PDF output
    // here sends the direct print to a file that can be counted.
    QPrinter& printer = app->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("printed.pdf"));
    Act(*app, ID_FILE_PRINT_DIRECT)->trigger();
    EXPECT_EQ(PdfFilePages(File("printed.pdf")), 1);

    script.ThenFile(File("export.pdf"));
    Act(*app, ID_FILE_EXPORT_PDF)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(PdfFilePages(File("export.pdf")), 1);
    EXPECT_EQ(script.unexpected, 0);
}

// The calibration summary replaces the report on screen, on paper and in the PDF until the
// Report command toggles the document's report as ever and shows it.
TEST_F(App, CalibrationSummaryShowsPrintsAndGivesWayToTheReport)
{
    ModalScript script;
    ASSERT_TRUE(app->InitInstance({}));
    // The summary command is disabled until data is loaded.
    EXPECT_FALSE(Act(*app, ID_CALIBRATION_SUMMARY)->isEnabled());
    EXPECT_EQ(Act(*app, ID_CALIBRATION_SUMMARY)->text(), QStringLiteral("Calibration &Summary"));
    EXPECT_EQ(Act(*app, ID_CALIBRATION_SUMMARY)->statusTip(),
              QStringLiteral("Show the calibration summary: the angle error with its uncertainty, the blind orders and "
                             "the noise of each trace"));
    EXPECT_EQ(Act(*app, ID_CALIBRATION_SUMMARY)->toolTip(), QStringLiteral("Calibration Summary"));
    script.Then(LoadDialog(File("ang000.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_TRUE(script.Done());
    MeasurementDocument& doc = app->Doc();
    ASSERT_EQ(doc.m_bDataLoaded, 1);
    // The test needs a valid quality result before it expects the summary command to be enabled.
    ASSERT_TRUE(doc.m_quality.valid);
    CQuorvelwView* view = app->Frame()->View();
    // The plot report is captured now so that the summary view can be shown to differ from it.
    const QImage plot = view->viewport()->grab().toImage();

    ASSERT_TRUE(Act(*app, ID_CALIBRATION_SUMMARY)->isEnabled());
    Act(*app, ID_CALIBRATION_SUMMARY)->trigger();
    EXPECT_EQ(view->ShownReport(), ReportKind::Summary);
    // Showing the summary changes only what the view shows: unlike the Report toggle, the report
    // mode stays 0 and the document stays unmodified.
    EXPECT_EQ(doc.m_nReportMode, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(view->viewport()->grab().toImage(), plot);

    script.ThenFile(File("summary.pdf"));
    Act(*app, ID_FILE_EXPORT_PDF)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(PdfFilePages(File("summary.pdf")), 1);

    // Report, pressed from the summary, still toggles the mode from 0 to 1 and shows the text
    // report.
    Act(*app, ID_REPORT)->trigger();
    EXPECT_EQ(doc.m_nReportMode, 1);
    EXPECT_EQ(view->ShownReport(), ReportKind::Text);
    EXPECT_EQ(Act(*app, ID_REPORT)->text(), QStringLiteral("Plot &Report"));

    // A new measurement shows its plot report.
    Act(*app, ID_CALIBRATION_SUMMARY)->trigger();
    // The earlier toggle left the document modified, so a new load first asks whether to save, and
    // answering No discards the changes.
    script.Then([](QWidget* w) {  // "Save changes to Untitled?": No
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    script.Then(LoadDialog(File("ang000.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(view->ShownReport(), ReportKind::Plot);
    EXPECT_EQ(script.unexpected, 0);
}

// Every command of the table reaches its handler: each opens what it should (answered with
// Cancel), or toggles what it should.
TEST_F(App, EveryCommandReachesItsHandler)
{
    ASSERT_TRUE(app->InitInstance({}));
    // With PDF output, the direct print writes a file instead of reaching a real printer.
    app->Printer().setOutputFormat(QPrinter::PdfFormat);
    app->Printer().setOutputFileName(File("direct.pdf"));
    struct Case {
        CommandId id;
        const char* firstModal;  // class of the first modal window; "" for none
    };
    const Case cases[] = {
        {ID_FILE_NEW, "CRawDataDlg"},          {ID_FILE_OPEN, "QFileDialog"},
        {ID_FILE_SAVE, "QFileDialog"},         {ID_FILE_SAVE_AS, "QFileDialog"},
        {ID_FILE_PRINT, "QPrintDialog"},       {ID_FILE_PRINT_PREVIEW, "QPrintPreviewDialog"},
        {ID_FILE_PRINT_SETUP, "CPrintSetupDlg"}, {ID_FILE_EXPORT_PDF, "QMessageBox"},
        {ID_SETUP_GAGE_INFO, "CGageInfoDlg"},  {ID_CREATE_COMPENSATION, "QMessageBox"},
        {ID_APP_ABOUT, "CAboutDlg"},           {ID_FILE_PRINT_DIRECT, ""},
        {ID_NEXT_PANE, ""},                    {ID_PREV_PANE, ""},
    };
    // Each command gets a fresh script holding two answers. The first records the class of the
    // first modal window and rejects it; the second answers a message box if one follows.
    for (const Case& c : cases) {
        QString seen;
        ModalScript script;
        // QMessageBox derives from QDialog, so the cast and reject also work when the first modal
        // window is a message box.
        script.Then([&seen](QWidget* w) {
            seen = QString::fromLatin1(w->metaObject()->className());
            // A cancelled Load Raw Data says so; that box is answered below.
            qobject_cast<QDialog*>(w)->reject();
        });
        script.ThenMessage();
        QAction* action = Act(*app, c.id);
        ASSERT_NE(action, nullptr) << c.id;
        action->trigger();
        // Events are processed so that anything the trigger queued has run before the class name
        // is compared. Commands listed with an empty name must open nothing, which leaves seen
        // empty.
        QApplication::processEvents();
        EXPECT_EQ(seen, QString::fromLatin1(c.firstModal)) << c.id;
    }
    EXPECT_TRUE(QFile::exists(File("direct.pdf")));  // print direct: no dialog, one blank page
    // Every command was cancelled or opened nothing, so no data was loaded and Report is still
    // disabled.
    for (CommandId id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_REPORT})
        EXPECT_FALSE(Act(*app, id)->isEnabled()) << id;
}

TEST(Printing, PageRangeWithoutPageOnePrintsNothing)
{
    QPrinter printer;
    EXPECT_TRUE(RangeIncludesFirstPage(printer));
    printer.setPrintRange(QPrinter::PageRange);
    // A range from 1 to 3 includes page one and a range from 2 to 5 does not; the default print
    // range counts as including it.
    printer.setFromTo(1, 3);
    EXPECT_TRUE(RangeIncludesFirstPage(printer));
    printer.setFromTo(2, 5);
    EXPECT_FALSE(RangeIncludesFirstPage(printer));
}

TEST_F(App, BarsToggleWithCheckMarks)
{
    ASSERT_TRUE(app->InitInstance({}));
    CMainFrame* frame = app->Frame();
    // The toolbar starts out checked, and each trigger hides its bar and clears the check mark.
    EXPECT_TRUE(Act(*app, ID_VIEW_TOOLBAR)->isChecked());
    Act(*app, ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    EXPECT_FALSE(Act(*app, ID_VIEW_TOOLBAR)->isChecked());
    Act(*app, ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(Act(*app, ID_VIEW_STATUS_BAR)->isChecked());
    // Toolbar buttons in order, separators included.
    QStringList names;
    // Separators are written as a bar, so the expected string also pins where the groups of
    // buttons break.
    for (QAction* a : frame->ToolBar()->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(names.join(' '), QStringLiteral("ID_57600 ID_57601 ID_57603 | ID_57635 ID_57634 ID_57637 | ID_57607 | ID_57664"));
}

TEST_F(App, ExitAsksToSaveAModifiedDocument)
{
    ModalScript script;
    ASSERT_TRUE(app->InitInstance({}));
    script.Then(LoadDialog(File("ang000.dat")));
    Act(*app, ID_FILE_NEW)->trigger();
    // The report toggle marks the document modified, so closing has something to ask about.
    Act(*app, ID_REPORT)->trigger();
    ASSERT_TRUE(app->Doc().IsModified());
    QString question;
    script.Then([&question](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    // Returning false from close means the window stayed open after Cancel.
    EXPECT_FALSE(app->Frame()->close());  // Cancel keeps the program running
    EXPECT_EQ(question, QStringLiteral("Save changes to Untitled?"));
    // Answering No closes the window without saving, so the second close returns true.
    script.Then([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    EXPECT_TRUE(app->Frame()->close());
    EXPECT_EQ(script.unexpected, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used only when the environment names no platform, so the tests run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and the recent-file list go to a folder of the test run, not the user's.
    const QByteArray config = QByteArray("/tmp/quorvel-apptest-") + QByteArray::number(QCoreApplication::applicationPid());
    qputenv("XDG_CONFIG_HOME", config);
    const QByteArray runtime = config + "/runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    // Qt expects the runtime directory to be readable, writable and searchable by its owner only.
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // QApplication is created before gtest parses the arguments and before any test builds a
    // widget, because Qt widgets need an existing application object.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The settings folder is removed after all tests, and the saved result is still returned.
    QDir(QString::fromUtf8(config)).removeRecursively();
    return result;
}
