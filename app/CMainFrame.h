// The main window: menus, accelerators, toolbar and status bar built from the command table,
// with the report view in its client area. It knows nothing of the application: it reports
// what the user asks for through its signals and shows the state it is given.
#pragma once

#include "app/CommandIds.h"

#include <QMainWindow>
#include <QStringList>

#include <map>

// What the frame shows of the application's state.
struct FrameState {
    QString title;
    QString statusText;                 // the status bar's pane while no command prompt shows
    QString reportText;                 // the Report command's menu text; empty: the last one stays
    std::map<CommandId, bool> enabled;  // the commands whose state follows the document
    bool fitPage = false;               // View > Fit Page to Window's check mark
    QStringList recentFiles;            // newest first
};

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class CQuorvelwView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CQuorvelwView* view);

    QAction* Action(CommandId id) const;
    QToolBar* ToolBar() const { return m_wndToolBar; }
    CQuorvelwView* View() const { return m_view; }

    // Window title, status text, the commands' states and texts, the bars' check marks and
    // the recent files; the application calls it after every command and whenever the
    // document changes.
    void ShowState(const FrameState& state);

    // Shows the window: at the saved geometry when there is one, otherwise wide enough for
    // the report's whole width (maximised on a display no wider).
    void ShowFirstTime(const QByteArray& savedGeometry);
    // Pixels of the report's width on the window's display, with the margin right of it.
    int ReportWidthPixels() const;

signals:
    // A command from the menus, the toolbar or the keys.
    void commandTriggered(CommandId id);
    // A recent file from the File menu, by its place in the list (0: the newest).
    void recentFileChosen(int index);
    // The window is about to close (Exit, the window's close button): ignore the event to keep
    // it open.
    void closeRequested(QCloseEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void UpdateKeyIndicators(const QKeyEvent& event);
    void ShowBarChecks();
    void ShowRecentFiles(const QStringList& files);

    CQuorvelwView* m_view;
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_prompt = nullptr;
    QLabel* m_indicators[3] = {};  // CAP, NUM, SCRL
    bool m_lockState[3] = {};
    bool m_lockDown[3] = {};  // the key is held: its further presses are the same press
    QMenu* m_fileMenu = nullptr;
    QAction* m_mruPlaceholder = nullptr;
    QList<QAction*> m_mruActions;
    std::map<int, QAction*> m_actions;
};
