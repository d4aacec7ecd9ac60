// What an operator meets in the desktop program beyond the commands themselves: dialog texts
// that fit, fields that show their start, window and preview sizes that are remembered,
// printer set-up and page ranges, file filters, the recent-file list, the lock-key
// indicators and the data export.
#include "app/CAboutDlg.h"
#include "app/CGageInfoDlg.h"
#include "app/CMainFrame.h"
#include "app/CPrintSetupDlg.h"
#include "app/CQuorvelwApp.h"
#include "app/CQuorvelwView.h"
#include "app/CRawDataDlg.h"
#include "app/DialogTemplate.h"
#include "tests/app/ModalScript.h"
#include "document/Operator.h"
#include "app/QtOperator.h"
#include "document/MeasurementDocument.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Opens the settings store named by the SETTINGS_ORGANIZATION and APP_TITLE macros. The fixture
// clears its Settings and Recent File List groups through it, and tests read back values such as
// Settings/FitPageToWindow.
QSettings Settings()
{
    return QSettings(QString::fromUtf8(SETTINGS_ORGANIZATION), QString::fromUtf8(APP_TITLE));
}

// Fetches the frame's action for a command id, so a test runs a command by triggering the same
// QAction a menu item would.
QAction* Act(CQuorvelwApp& app, CommandId id)
{
    return app.Frame()->Action(id);
}

// QUORVEL_EXAMPLES must expand to a string literal, since QStringLiteral joins it to the file name
// at compile time.
QString Example()
{
    return QStringLiteral(QUORVEL_EXAMPLES "/example.qvl");
}

// An unopenable file yields an empty array instead of an error, so a byte comparison with it
// simply fails, and the isEmpty checks catch a missing reference output.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The dialog template's rectangle of a control, in pixels of the dialog's font.
QRect Template(const QDialog& dlg, int x, int y, int w, int h)
{
    // The base units come from the dialog's own font, so the expected rectangle follows the font
    // the dialog was built with rather than the current application font.
    return MapDialogRect(QRect(x, y, w, h), BaseUnitsOf(dlg.font()));
}

// Every text of the dialog within its control: labels, buttons and each combo item.
void ExpectTextsFit(const QDialog& dlg)
{
    // Counts every text measured. Requiring at least three at the end keeps a dialog whose widgets
    // were not found from passing with no checks at all.
    int checked = 0;
    for (const QLabel* label : dlg.findChildren<QLabel*>()) {
        // Empty labels have no text to measure and are left out of the count.
        if (label->text().isEmpty())
            continue;
        // The width is measured against the contents rectangle, inside any frame and margins. The
        // label must also be at least one line of its font tall.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_GE(label->height(), label->fontMetrics().height()) << label->text().toStdString();
        ++checked;
    }
    for (const QPushButton* button : dlg.findChildren<QPushButton*>()) {
        // The ampersand only marks the mnemonic and is not drawn, so "&OK" is measured as "OK".
        // The copy returned by text() is altered, not the button.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))), button->width())
            << button->text().toStdString();
        ++checked;
    }
    for (const QComboBox* combo : dlg.findChildren<QComboBox*>()) {
        // Built from the combo's own state and size, the option lets the style report the
        // edit-field rectangle, which leaves out the drop-down arrow. Each item must fit in that
        // narrower part, where the chosen text is shown.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), field.width())
                << combo->itemText(i).toStdString();
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
    // Fixed size; caption, system menu and close box, no minimise or maximise button.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    // Equal minimum, maximum and current sizes mean the dialog opens at its fixed size and cannot
    // be resized.
    EXPECT_EQ(dlg.size(), dlg.minimumSize());
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    // The three hints are tested together as one mask, so any one of them being set fails the
    // check.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
}

TEST(DialogLayout, TextsFitAndTheTemplatesAreKept)
{
    // Each dialog is checked in two ways: its texts must fit, and its size and chosen controls
    // must sit exactly where the template rectangles, mapped through its font, put them.
    CRawDataDlg raw;
    ExpectTextsFit(raw);
    EXPECT_EQ(raw.size(), Template(raw, 0, 0, 264, 166).size());
    EXPECT_EQ(raw.findChild<QWidget*>(QStringLiteral("IDOK"))->geometry(), Template(raw, 117, 140, 50, 14));
    EXPECT_EQ(raw.findChild<QWidget*>(QStringLiteral("labelTraces"))->geometry(), Template(raw, 20, 66, 63, 9));
    EXPECT_EQ(raw.findChild<QWidget*>(QStringLiteral("IDC_1001"))->geometry(), Template(raw, 203, 32, 48, 13));
    // Only the left edge of this control is compared with the template.
    EXPECT_EQ(raw.findChild<QWidget*>(QStringLiteral("IDC_1004"))->x(), Template(raw, 85, 86, 74, 41).x());

    CGageInfoDlg gage;
    ExpectTextsFit(gage);
    EXPECT_EQ(gage.size(), Template(gage, 0, 0, 186, 90).size());
    EXPECT_EQ(gage.findChild<QWidget*>(QStringLiteral("labelGrating"))->geometry(), Template(gage, 15, 42, 41, 8));
    EXPECT_EQ(gage.findChild<QWidget*>(QStringLiteral("IDC_1008"))->geometry(), Template(gage, 62, 40, 106, 12));

    CAboutDlg about;
    ExpectTextsFit(about);
    EXPECT_EQ(about.size(), Template(about, 0, 0, 235, 55).size());
    EXPECT_EQ(about.findChild<QWidget*>(QStringLiteral("labelNotice"))->geometry(), Template(about, 40, 25, 119, 8));

    // A larger desktop font gives a proportionally larger dialog, and the texts still fit.
    const QFont desktop = QApplication::font();
    // The font is enlarged only while the dialog is constructed and is restored at once, so later
    // dialogs and tests get the desktop font. The dialog keeps the layout it was built with.
    QFont large = desktop;
    large.setPointSizeF(desktop.pointSizeF() * 1.5);
    QApplication::setFont(large);
    CRawDataDlg larger;
    QApplication::setFont(desktop);
    ExpectTextsFit(larger);
    // The comparison is with the dialog built under the desktop font above, so a layout that
    // ignored the font would fail here.
    EXPECT_GT(larger.width(), raw.width());
}

TEST(DialogLayout, FilledFieldsShowTheirStart)
{
    CRawDataDlg raw;
    auto* file = raw.findChild<QLineEdit*>(QStringLiteral("IDC_1000"));
    // Cursor position 0 means the field is scrolled to show the beginning of its text.
    EXPECT_EQ(file->cursorPosition(), 0);
    TempFolder folder;
    // A deeply nested folder gives a long path, so a field left scrolled to its end would hide the
    // start.
    const QString dir = QString::fromStdString(folder.File("a/rather/long/folder/name/for/the/gage"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString browsed = dir + QStringLiteral("/ang000.dat");
    // Creates the file empty, so the chosen path exists on disk before the dialog selects it.
    QFile(browsed).open(QIODevice::WriteOnly);
    ModalScript script;
    // The browse click blocks in the file dialog while the script's timer answers with this path.
    // Done() then confirms the answer was used.
    script.ThenFile(browsed);
    raw.findChild<QPushButton*>(QStringLiteral("IDC_1001"))->click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(file->text(), browsed);
    // The dialog's member must receive the same path as the field.
    EXPECT_EQ(raw.m_strDataFile, browsed);
    EXPECT_EQ(file->cursorPosition(), 0);

    CGageInfoDlg gage;
    EXPECT_EQ(gage.findChild<QLineEdit*>(QStringLiteral("IDC_1007"))->cursorPosition(), 0);
    EXPECT_EQ(gage.findChild<QLineEdit*>(QStringLiteral("IDC_1008"))->cursorPosition(), 0);
}

TEST(DialogLayout, MessageBoxIsWideEnoughForItsCaption)
{
    QtOperator op;
    int width = 0;
    ModalScript script;
    // The width is read inside the answer, while the message box is still shown.
    script.Then([&width](QWidget* w) {
        width = w->width();
        qobject_cast<QDialog*>(w)->accept();
    });
    op.ShowMessage("Can't load data");
    ASSERT_TRUE(script.Done());
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The box must be wider than the application title drawn in a bold application font, plus 60
    // pixels.
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(APP_TITLE)) + 60);
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both groups are removed before the application is created. Every test therefore starts
        // from the defaults of a first start, whatever earlier tests or runs stored.
        QSettings s = Settings();
        s.remove(QStringLiteral("Settings"));
        s.remove(QStringLiteral("Recent File List"));
        app = std::make_unique<CQuorvelwApp>();
    }
    QString File(const char* name) const { return QString::fromStdString(folder.File(name)); }

    // Declared before app, so app is destroyed first when the test ends.
    TempFolder folder;
    std::unique_ptr<CQuorvelwApp> app;
};

TEST_F(Desktop, FirstStartShowsTheReportsWidthThenTheLastGeometryIsRestored)
{
    ASSERT_TRUE(app->InitInstance({}));
    CMainFrame* frame = app->Frame();
    QApplication::processEvents();
    const int display = frame->screen()->geometry().width();
    ASSERT_TRUE(frame->isVisible());
    // On a first start, with settings cleared, the viewport must be at least nine tenths of the
    // display width plus 2 pixels.
    EXPECT_GE(frame->View()->viewport()->width(), display * 9 / 10 + 2);
    frame->resize(520, 410);
    // Closing must succeed, and the 520 x 410 size set just before must be the one the next start
    // shows.
    ASSERT_TRUE(frame->close());

    // make_unique builds the second application before the assignment destroys the first.
    app = std::make_unique<CQuorvelwApp>();
    ASSERT_TRUE(app->InitInstance({}));
    QApplication::processEvents();
    EXPECT_EQ(app->Frame()->size(), QSize(520, 410));
}

TEST_F(Desktop, PreviewOpensLargeWithThePageFittedAndKeepsItsGeometry)
{
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    // m_bDataLoaded must be 1, so the example has loaded before the preview is requested.
    ASSERT_EQ(app->Doc().m_bDataLoaded, 1);
    const int available = app->Frame()->screen()->availableGeometry().height();
    QSize first;
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    ModalScript script;
    // The first preview's size and zoom mode are recorded, then the window is resized and
    // rejected. Rejecting rather than accepting shows that the size is kept even when the preview
    // is cancelled.
    script.Then([&](QWidget* w) {
        first = w->size();
        zoom = w->findChild<QPrintPreviewWidget*>()->zoomMode();
        w->resize(610, 530);
        qobject_cast<QDialog*>(w)->reject();
    });
    Act(*app, ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(script.Done());
    // The first preview must be at least eight tenths of the available screen height and wider
    // than half its own height, with the page fitted to the view.
    EXPECT_GE(first.height(), available * 8 / 10);
    EXPECT_GT(first.width(), first.height() / 2);
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitInView);

    QSize second;
    script.Then([&second](QWidget* w) {
        second = w->size();
        qobject_cast<QDialog*>(w)->reject();
    });
    Act(*app, ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(script.Done());
    // The second preview must open at exactly the size the first was left at.
    EXPECT_EQ(second, QSize(610, 530));
}

TEST_F(Desktop, EveryPrintStartsFromAllPagesAndPrintSetupPrintsNothing)
{
    ASSERT_TRUE(app->InitInstance({}));
    QPrinter& printer = app->Printer();
    // With the printer sent to a PDF file, any page actually printed would create never.pdf. The
    // end of the test checks that the file is absent.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("never.pdf"));
    // A page range of 2 to 3 is set beforehand, so the Print dialog has a range it must reset.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);

    QPrinter::PrintRange offered = QPrinter::PageRange;
    int from = -1;
    ModalScript script;
    script.Then([&](QWidget* w) {
        auto* dlg = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        offered = dlg->printer()->printRange();
        from = dlg->printer()->fromPage();
        dlg->reject();
    });
    Act(*app, ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(script.Done());
    // Print must offer all pages, with fromPage 0, whatever range the printer held before.
    EXPECT_EQ(offered, QPrinter::AllPages);
    EXPECT_EQ(from, 0);

    // Print Setup: printer, paper and orientation with an OK button; no page range.
    QString okText;
    // Starts at -1, so an answer that never ran cannot pass the zero check.
    int rangeFields = -1;
    script.Then([&](QWidget* w) {
        auto* dlg = qobject_cast<CPrintSetupDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Print Setup"));
        okText = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->text().remove(QLatin1Char('&'));
        // Spin boxes are counted as page-range fields, and Print Setup must have none.
        rangeFields = static_cast<int>(dlg->findChildren<QSpinBox*>().size());
        auto* paper = dlg->findChild<QComboBox*>(QStringLiteral("paperSize"));
        // The paper is chosen by the name QPageSize gives Letter, as an operator would pick it
        // from the list.
        paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::Letter)));
        dlg->findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
        dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    Act(*app, ID_FILE_PRINT_SETUP)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(okText, QStringLiteral("OK"));
    EXPECT_EQ(rangeFields, 0);
    // OK must carry the Letter paper and the landscape orientation to the application's printer.
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(QFile::exists(File("never.pdf")));
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(Desktop, OpenAndSaveAsOfferAllFiles)
{
    ASSERT_TRUE(app->InitInstance({}));
    // Both commands get a fresh script each round, and each must offer the same two filters in
    // this order.
    for (CommandId id : {ID_FILE_OPEN, ID_FILE_SAVE_AS}) {
        QStringList filters;
        ModalScript script;
        script.Then([&filters](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            filters = dlg->nameFilters();
            dlg->reject();
        });
        Act(*app, id)->trigger();
        // Streaming the id names the failing command in the message.
        ASSERT_TRUE(script.Done()) << id;
        EXPECT_EQ(filters, (QStringList{QStringLiteral("Pellmoor Quorvel Files (*.qvl)"), QStringLiteral("All Files (*)")}))
            << id;
    }
}

// An entry that cannot be opened leaves the list, whatever the reason; one that opens stays.
TEST_F(Desktop, RecentFileThatFailsToOpenIsDropped)
{
    // The two copies start as valid documents. spoilt.qvl is overwritten below, folder.qvl is a
    // directory and gone.qvl is never created, so three entries fail for three different reasons.
    QFile::copy(Example(), File("good.qvl"));
    QFile::copy(Example(), File("spoilt.qvl"));
    QDir().mkdir(File("folder.qvl"));
    {
        QSettings s = Settings();
        s.setValue(QStringLiteral("Recent File List/File1"), File("spoilt.qvl"));
        s.setValue(QStringLiteral("Recent File List/File2"), File("folder.qvl"));
        s.setValue(QStringLiteral("Recent File List/File3"), File("gone.qvl"));
        // File1 to File4 set the order of the list, with good.qvl last.
        s.setValue(QStringLiteral("Recent File List/File4"), File("good.qvl"));
    }
    {
        QFile spoil(File("spoilt.qvl"));
        ASSERT_TRUE(spoil.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoil.write("not a document");
    }
    ASSERT_TRUE(app->InitInstance({}));
    ModalScript script;
    // Each round opens entry 0 and answers its error message. The failing entry is dropped and the
    // next moves to the front: [spoilt, folder, gone, good] becomes [folder, gone, good], then
    // [gone, good], then [good].
    for (int i = 0; i < 3; ++i) {
        script.ThenMessage();
        app->OnOpenRecentFile(0);
    }
    EXPECT_EQ(script.messages.size(), 3);
    EXPECT_EQ(app->RecentFiles(), QStringList{File("good.qvl")});
    // Opening the remaining entry must load it and leave it listed once, not twice.
    app->OnOpenRecentFile(0);
    EXPECT_EQ(app->Doc().m_bDataLoaded, 1);
    EXPECT_EQ(app->RecentFiles(), QStringList{File("good.qvl")});
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(Desktop, EachLockKeyPressCountsOnce)
{
    ASSERT_TRUE(app->InitInstance({}));
    CMainFrame* frame = app->Frame();
    auto* cap = frame->findChild<QLabel*>(QStringLiteral("CAP"));
    auto* num = frame->findChild<QLabel*>(QStringLiteral("NUM"));
    ASSERT_TRUE(cap && num);
    ASSERT_FALSE(cap->isEnabled());
    // The status bar passes the key on to the frame: two widgets see one press.
    QTest::keyClick(frame->statusBar(), Qt::Key_CapsLock);
    // After one click, CAP must be enabled rather than toggled twice back to disabled.
    EXPECT_TRUE(cap->isEnabled());
    QTest::keyClick(frame->View()->viewport(), Qt::Key_CapsLock);
    EXPECT_FALSE(cap->isEnabled());
    // A held key repeats its press: still one press.
    QTest::keyPress(frame->statusBar(), Qt::Key_NumLock);
    // Two presses with no release in between stand for a held key. NUM must end enabled, toggled
    // once, and CAP must be untouched.
    QTest::keyPress(frame->statusBar(), Qt::Key_NumLock);
    QTest::keyRelease(frame->statusBar(), Qt::Key_NumLock);
    EXPECT_TRUE(num->isEnabled());
    EXPECT_FALSE(cap->isEnabled());
}

// Export Data writes the quorvel program's bytes: export's CSV and analyze --json's JSON.
TEST_F(Desktop, ExportDataWritesTheCommandLineProgramsBytes)
{
    ASSERT_TRUE(app->InitInstance({}));
    ModalScript script;
    // With no document loaded, the command must show only this message and open no file dialog.
    script.ThenMessage();
    Act(*app, ID_FILE_EXPORT_DATA)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages, QStringList{QStringLiteral("No measurement is loaded. Data file not created!")});
    EXPECT_EQ(Act(*app, ID_FILE_EXPORT_DATA)->statusTip(),
              QStringLiteral("Export the error curves as CSV or the whole measurement as JSON"));
    EXPECT_EQ(Act(*app, ID_FILE_EXPORT_DATA)->toolTip(), QStringLiteral("Export Data"));

    app = std::make_unique<CQuorvelwApp>();
    // The exports below run in a new application with the example loaded.
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    // The extension of the chosen name picks the format: .csv writes the CSV and .json writes the
    // JSON.
    script.ThenFile(File("desk.csv"));
    Act(*app, ID_FILE_EXPORT_DATA)->trigger();
    script.ThenFile(File("desk.json"));
    Act(*app, ID_FILE_EXPORT_DATA)->trigger();
    // No extension: the chosen filter decides, and gives the name its extension.
    script.Then([this](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        // As the operator picks it: the type list's activation.
        auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // setCurrentIndex alone does not emit activated, which QComboBox sends only for user
        // choices. The signal is therefore emitted by hand, so the dialog reacts to the type
        // chosen.
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        emit types->activated(1);
        dlg->selectFile(File("plain"));
        // The accept is queued, so it runs from the dialog's own event loop after this answer
        // returns.
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    Act(*app, ID_FILE_EXPORT_DATA)->trigger();
    ASSERT_TRUE(script.Done());

    const auto tool = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(QUORVEL_TOOL), args);
        // The run counts only if it ends within 30 seconds, exits normally and returns exit code
        // 0.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    ASSERT_TRUE(tool({QStringLiteral("export"), Example(), QStringLiteral("--csv"), File("cli.csv")}));
    ASSERT_TRUE(tool({QStringLiteral("analyze"), Example(), QStringLiteral("--json"), File("cli.json")}));
    const QByteArray csv = ReadAll(File("cli.csv"));
    const QByteArray json = ReadAll(File("cli.json"));
    ASSERT_FALSE(csv.isEmpty());
    ASSERT_FALSE(json.isEmpty());
    EXPECT_EQ(ReadAll(File("desk.csv")), csv);
    EXPECT_EQ(ReadAll(File("desk.json")), json);
    // On failure the folder's listing is printed, showing which names the export actually wrote.
    EXPECT_EQ(ReadAll(File("plain.json")), json) << QDir(File("")).entryList().join(QLatin1Char(' ')).toStdString();

    // A file that cannot be written: the operator is told, nothing appears.
    const QString nowhere = File("no-such-folder") + QStringLiteral("/out.csv");
    // The folder does not exist, so the write must fail, give exactly this message and leave no
    // file.
    script.ThenFile(nowhere);
    script.ThenMessage();
    Act(*app, ID_FILE_EXPORT_DATA)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages.back(), QStringLiteral("Can't write the file ") + nowhere);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// The blue of the report's title in the header band (above the first box, whose part curve is
// blue too): its leftmost and rightmost columns in a grab of the view, or (-1, -1) when no
// title pixel shows.
std::pair<int, int> TitleColumns(const QImage& shot, int band)
{
    // Only rows above band are scanned, cut to the image height. A pixel counts when its blue is
    // above 200 and its red and green are below 80. Matches at x = 300 in one row and x = 700 in
    // another give (300, 700).
    int first = -1, last = -1;
    for (int y = 0; y < std::min(band, shot.height()); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

// A window of 1024 x 768 on a display wider than that (run with an offscreen display of
// 1920 x 1080): the page scrolls across to its right edge; Fit Page to Window shows the whole
// title line without scrolling, and is remembered.
TEST_F(Desktop, NarrowWindowScrollsAcrossOrFitsThePage)
{
    // Scrolling can only be tested when the page is wider than the 1024-pixel window; otherwise
    // the test is skipped.
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    CMainFrame* frame = app->Frame();
    CQuorvelwView* view = frame->View();
    const int page = view->PageWidthPixels();
    if (page <= 1024)
        GTEST_SKIP() << "the display is " << page << " pixels wide; ctest gives this test one of 1920";
    frame->resize(1024, 768);
    QApplication::processEvents();
    QAction* fit = Act(*app, ID_VIEW_FIT_PAGE);
    EXPECT_TRUE(fit->isCheckable());
    EXPECT_FALSE(fit->isChecked());
    EXPECT_EQ(fit->text(), QStringLiteral("&Fit Page to Window"));
    EXPECT_EQ(fit->toolTip(), QStringLiteral("Fit Page to Window"));
    EXPECT_FALSE(fit->statusTip().isEmpty());

    // At the page's own size the title runs past the window; scrolled right to the end, the
    // window's right edge is the page's.
    const int band = frame->screen()->geometry().height() / 8;
    // The title is searched for in the top eighth of the screen height, and that band is scaled
    // with the page once fitted.
    QScrollBar* across = view->horizontalScrollBar();
    ASSERT_TRUE(across->isVisible());
    // Scroll maximum plus viewport width equals the page width, so scrolling reaches the page's
    // right edge and no further.
    EXPECT_EQ(across->maximum() + view->viewport()->width(), page);
    const auto [left0, right0] = TitleColumns(view->viewport()->grab().toImage(), band);
    ASSERT_GE(left0, 0);
    // If left0 is 200 on a page of 1400, a centred title ends at 1200.
    const int titleEnd = page - left0;  // centred on the page
    EXPECT_GT(titleEnd, view->viewport()->width());
    across->setValue(across->maximum());
    const auto [left1, right1] = TitleColumns(view->viewport()->grab().toImage(), band);
    // Scrolled to the end, the rightmost title column plus the scroll offset must land within 3
    // pixels of titleEnd.
    EXPECT_NEAR(right1 + across->value(), titleEnd, 3);
    EXPECT_GT(left1 + across->value(), left0);  // its start has scrolled out on the left
    // Scrolling across keeps the height and the header band: the vertical range is the same.
    const int total = view->TotalHeightPixels();
    // Vertical maximum plus viewport height equals the total height in pixels.
    EXPECT_EQ(view->verticalScrollBar()->maximum() + view->viewport()->height(), total);

    fit->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(view->FitsToWindow());
    // Once fitted, there is no horizontal range and the scroll bar is hidden.
    EXPECT_EQ(across->maximum(), 0);
    EXPECT_FALSE(across->isVisible());
    // The scaled page width must lie between 40 pixels less than the viewport width and 1 pixel
    // more.
    EXPECT_LE(view->PageScale() * page, view->viewport()->width() + 1);
    EXPECT_GT(view->PageScale() * page, view->viewport()->width() - 40);
    const QImage fitted = view->viewport()->grab().toImage();
    const auto [left2, right2] = TitleColumns(fitted, static_cast<int>(band * view->PageScale()));
    ASSERT_GE(left2, 0);
    // The whole title line, scaled with the page and still centred on it.
    EXPECT_GT(left2, 0);
    // A title touching column 0 or the last column would be cut off, so it must start after the
    // first and end before the last.
    EXPECT_LT(right2, fitted.width() - 1);
    // Centring means left plus right equals the scaled page width. On a page 1000 pixels wide
    // after scaling, a title from 200 to 800 sums to 1000.
    EXPECT_NEAR(left2 + right2, page * view->PageScale(), 4);
    // titleEnd - left0 is the unscaled title width, so the fitted title must be that width times
    // the scale, within 4 pixels.
    EXPECT_NEAR(right2 - left2, (titleEnd - left0) * view->PageScale(), 4);
    // Turning fitting on is stored at once in Settings/FitPageToWindow.
    EXPECT_TRUE(Settings().value(QStringLiteral("Settings/FitPageToWindow")).toBool());

    // The next start shows the page fitted again; turned off, it is kept off.
    ASSERT_TRUE(frame->close());
    // A new start with the example must come up fitted, with the action checked. Triggering the
    // action again turns fitting off and stores false.
    app = std::make_unique<CQuorvelwApp>();
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    EXPECT_TRUE(app->Frame()->View()->FitsToWindow());
    EXPECT_TRUE(Act(*app, ID_VIEW_FIT_PAGE)->isChecked());
    Act(*app, ID_VIEW_FIT_PAGE)->trigger();
    EXPECT_FALSE(app->Frame()->View()->FitsToWindow());
    EXPECT_FALSE(Settings().value(QStringLiteral("Settings/FitPageToWindow")).toBool());
}

// Print jobs and exported PDFs carry the document's title and the report's name.
TEST_F(Desktop, PrintJobsAndPdfsAreNamedAfterTheDocumentAndReport)
{
    // No script exists yet, so the direct print must need no answer. The job name and the PDF's
    // title must both match.
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    QPrinter& printer = app->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File("printed.pdf"));
    Act(*app, ID_FILE_PRINT_DIRECT)->trigger();
    EXPECT_EQ(printer.docName(), QStringLiteral("example.qvl - Plot Report"));
    EXPECT_EQ(PdfTitle(ReadAll(File("printed.pdf")).toStdString()), "example.qvl - Plot Report");

    // After ID_REPORT, the exported PDF must carry the Text Report name instead of the Plot Report
    // one.
    Act(*app, ID_REPORT)->trigger();
    ModalScript script;
    script.ThenFile(File("export.pdf"));
    Act(*app, ID_FILE_EXPORT_PDF)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(PdfTitle(ReadAll(File("export.pdf")).toStdString()), "example.qvl - Text Report");
}

// Landscape from Print Setup: the plot report is scaled to the paper in print, preview and
// the exported PDF alike, which is landscape too.
TEST_F(Desktop, LandscapePaperTakesTheWholePlot)
{
    // Landscape is set on the printer directly, as Print Setup would leave it.
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    QPrinter& printer = app->Printer();
    printer.setPageOrientation(QPageLayout::Landscape);
    ModalScript script;
    QImage previewPage;
    script.Then([&previewPage](QWidget* w) {
        auto* preview = w->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // updatePreview renders the pages now, before their count and orientation are read.
        preview->updatePreview();
        EXPECT_EQ(preview->pageCount(), 1);
        EXPECT_EQ(preview->orientation(), QPageLayout::Landscape);
        previewPage = preview->grab().toImage();
        qobject_cast<QDialog*>(w)->reject();
    });
    Act(*app, ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_FALSE(previewPage.isNull());

    script.ThenFile(File("landscape.pdf"));
    // The exported PDF must follow the printer's landscape orientation too.
    Act(*app, ID_FILE_EXPORT_PDF)->trigger();
    ASSERT_TRUE(script.Done());
    const QByteArray pdf = ReadAll(File("landscape.pdf"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 842")) << "expected A4 landscape";
    EXPECT_EQ(script.unexpected, 0);
}

TEST_F(Desktop, PrintingToAPrinterThatDoesNotExistSaysSo)
{
    // The script is set up before InitInstance because the message appears while the start command
    // runs. The start must then report failure.
    ModalScript script;
    script.ThenMessage();
    EXPECT_FALSE(app->InitInstance({StartCommand::PrintTo, Example(), QStringLiteral("no_such_printer_here")}));
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.messages, QStringList{QStringLiteral("There is no printer named no_such_printer_here")});
}

// Run by the CUPS printing test with the queue of its own scheduler: Print Setup chooses the
// queue, then Print prints the example there. Without that queue there is nothing to do.
TEST_F(Desktop, CupsPrintCommandWithTheQueueChosen)
{
    // The queue name comes from the environment and is empty unless the CUPS printing test has set
    // it.
    const QString queue = qEnvironmentVariable("QUORVEL_CUPS_QUEUE");
    if (queue.isEmpty())
        GTEST_SKIP() << "run by the cups_print test, which sets QUORVEL_CUPS_QUEUE";
    ASSERT_TRUE(app->InitInstance({StartCommand::Open, Example(), QString()}));
    ModalScript script;
    script.Then([&queue](QWidget* w) {
        auto* dlg = qobject_cast<CPrintSetupDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* printers = dlg->findChild<QComboBox*>(QStringLiteral("printerName"));
        // The queue must be in Print Setup's printer list before it is chosen.
        ASSERT_GE(printers->findText(queue), 0);
        printers->setCurrentIndex(printers->findText(queue));
        dlg->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    Act(*app, ID_FILE_PRINT_SETUP)->trigger();
    ASSERT_TRUE(script.Done());
    // OK must carry the chosen queue to the application's printer. Print then accepts the Print
    // dialog, and no other modal widget may appear.
    EXPECT_EQ(app->Printer().printerName(), queue);
    script.Then([](QWidget* w) {
        auto* dlg = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->accept();
    });
    Act(*app, ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.unexpected, 0);
}

}  // namespace
