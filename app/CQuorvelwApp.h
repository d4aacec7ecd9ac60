// The application: the one document, frame and view, the command handlers, printing, the
// recent-file list and the per-user settings.
#pragma once

#include "app/CommandIds.h"
#include "app/QtOperator.h"

#include <QObject>
#include <QPrinter>
#include <QStringList>

#include <memory>

class CMainFrame;
class QCloseEvent;
class QDialog;
class MeasurementDocument;
class CQuorvelwView;

// A print job holds page 1 only: a page range without it prints nothing.
bool RangeIncludesFirstPage(const QPrinter& printer);

constexpr const char* SETTINGS_ORGANIZATION = "Local AppWizard-Generated Applications";
constexpr int MRU_SIZE = 4;

struct StartCommand {
    enum Kind { New, Open, Print, PrintTo } kind = New;
    QString file;
    QString printer;
};

class CQuorvelwApp : public QObject {
    Q_OBJECT
public:
    CQuorvelwApp();
    ~CQuorvelwApp() override;

    // Creates document, frame and view and carries out the start command. For Print and
    // PrintTo: prints and returns without showing a window. False when that failed.
    bool InitInstance(const StartCommand& start);

    MeasurementDocument& Doc() { return *m_doc; }
    CMainFrame* Frame() { return m_frame; }
    QtOperator& Ui() { return m_operator; }
    QPrinter& Printer() { return m_printer; }
    QStringList RecentFiles() const { return m_recentFiles; }

    // Opens the recent file at index (0: the newest); one that cannot be opened leaves the list.
    void OnOpenRecentFile(int index);

private:
    // Carries out the command the frame reports.
    void OnCommand(CommandId id);
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnFileExportPdf();
    void OnFileExportData();
    void OnAppExit();
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnViewFitPage();
    void OnSetupGageInfo();
    void OnCreateCompensation();
    void OnReport();
    void OnCalibrationSummary();
    void OnFileCombine();
    void OnFileCompare();
    void OnCreateCombinedCompensation();
    void OnSettingsTolerance();
    void OnAppAbout();
    // Closing the main window: it closes when the document may be left (asked to save when
    // modified), and its geometry is kept for the next start.
    void OnClose(QCloseEvent& event);

    void PlacePreview(QDialog& dlg) const;
    bool Print(bool withDialog);
    // The print job's and the PDF's title: "example.qvl - Plot Report".
    QString JobTitle() const;
    void AddToRecentFileList(const std::string& path);
    void LoadSettings();
    void SaveRecentFiles() const;
    // The frame shows the title, status text, command states and recent files anew.
    void AfterCommand();
    // Combine With and Compare With: the second document, then the page of the two.
    void TakeTogether(bool compare);
    // The tolerance of the settings (arcsec; empty: none) into the document.
    void ApplyTolerance(const QString& arcsec);

    std::unique_ptr<MeasurementDocument> m_doc;
    QtOperator m_operator;
    CMainFrame* m_frame = nullptr;
    CQuorvelwView* m_view = nullptr;
    QPrinter m_printer;
    QStringList m_recentFiles;
};
