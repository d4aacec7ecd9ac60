#include "app/CMainFrame.h"

#include "app/CQuorvelwView.h"
#include "app/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

constexpr const char* kIndicatorTexts[3] = {"CAP", "NUM", "SCRL"};
constexpr int kIndicatorKeys[3] = {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock};

QString Prompt(const CommandInfo& c)
{
    return QString::fromUtf8(c.prompt, static_cast<int>(PromptEnd(c.prompt) - c.prompt));
}

QString Tooltip(const CommandInfo& c)
{
    const char* end = PromptEnd(c.prompt);
    return *end ? QString::fromUtf8(end + 1) : QString();
}

}  // namespace

CMainFrame::CMainFrame(CQuorvelwView* view) : m_view(view)
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/quorvelw.png")));
    setCentralWidget(m_view);
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    qApp->installEventFilter(this);
}

int CMainFrame::ReportWidthPixels() const
{
    // The report is laid out across the whole display; its boxes end at nine tenths of it.
    // A little white beyond them, as on the left.
    const QScreen* screen = this->screen();
    return screen ? screen->geometry().width() * 92 / 100 : 0;
}

void CMainFrame::ShowFirstTime(const QByteArray& savedGeometry)
{
    if (!savedGeometry.isEmpty() && restoreGeometry(savedGeometry)) {
        show();
        return;
    }
    const QScreen* screen = this->screen();
    if (!screen) {
        show();
        return;
    }
    // First start: wide enough for the report beside the vertical scroll bar, nine tenths of
    // the height; maximised where the display is no wider than that.
    const QRect area = screen->availableGeometry();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const int decoration = 16;  // the window manager's frame, left and right
    const int width = ReportWidthPixels() + scrollBar + 2 * m_view->frameWidth();
    if (width + decoration > area.width()) {
        showMaximized();
        return;
    }
    const int height = area.height() * 9 / 10;
    resize(width, height);
    move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
    show();
}

QAction* CMainFrame::Action(CommandId id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::BuildActions()
{
    for (const CommandInfo& c : Commands()) {
        QString text = c.menuText ? QString::fromUtf8(c.menuText) : Tooltip(c);
        text = text.section(QLatin1Char('\t'), 0, 0);  // Qt shows the keys itself
        auto* action = new QAction(text, this);
        action->setObjectName(QStringLiteral("ID_%1").arg(c.id));
        action->setStatusTip(Prompt(c));
        action->setToolTip(Tooltip(c));
        QList<QKeySequence> keys;
        for (const char* key : c.keys)
            if (key)
                keys << QKeySequence(QString::fromLatin1(key));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        if (c.themeIcon)
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(c.themeIcon),
                                             c.bundledIcon ? QIcon(QString::fromLatin1(c.bundledIcon)) : QIcon()));
        if (c.kind == CommandKind::Check)
            action->setCheckable(true);
        if (c.kind == CommandKind::Disabled) {
            action->setEnabled(false);
        } else {
            const CommandId id = c.id;
            connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
        }
        if (c.kind == CommandKind::Hidden)
            addAction(action);  // keys only
        m_actions[c.id] = action;
    }
}

void CMainFrame::BuildMenus()
{
    for (const PopupInfo& popup : Popups()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        if (popup.items.front() == ID_FILE_NEW)
            m_fileMenu = menu;
        for (CommandId id : popup.items) {
            if (id == ID_SEPARATOR)
                menu->addSeparator();
            else
                menu->addAction(Action(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::ShowBarChecks);
    }
    m_mruPlaceholder = Action(ID_FILE_MRU_FILE1);
}

void CMainFrame::BuildToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_wndToolBar->setObjectName(QStringLiteral("ID_%1").arg(ID_VIEW_TOOLBAR));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setMovable(true);
    for (CommandId id : ToolbarButtons()) {
        if (id == ID_SEPARATOR)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(Action(id));
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    setDockOptions(dockOptions() | QMainWindow::AnimatedDocks);
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("ID_%1").arg(ID_VIEW_STATUS_BAR));
    // A normal widget: hidden while a command's prompt shows, back when it goes.
    m_prompt = new QLabel(QStringLiteral("Ready"), bar);
    bar->addWidget(m_prompt, 1);
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(QString::fromLatin1(kIndicatorTexts[i]), bar);
        m_indicators[i]->setObjectName(QString::fromLatin1(kIndicatorTexts[i]));
        m_indicators[i]->setAlignment(Qt::AlignCenter);
        m_indicators[i]->setMinimumWidth(m_indicators[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        m_indicators[i]->setEnabled(false);
        bar->addPermanentWidget(m_indicators[i]);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        UpdateKeyIndicators(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::ApplicationDeactivate:
        // A key released while another program had the keyboard is never seen here.
        for (bool& down : m_lockDown)
            down = false;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateKeyIndicators(const QKeyEvent& event)
{
    // Qt reports no lock state; the indicators follow the lock keys pressed while we run.
    // One key event passes the application's filter once for every widget that sees it (the
    // window, the focus widget, its parents), and a held key repeats its press: a key counts
    // only on the press that finds it up.
    for (int i = 0; i < 3; ++i) {
        if (event.key() != kIndicatorKeys[i])
            continue;
        if (event.type() == QEvent::KeyRelease) {
            if (!event.isAutoRepeat())
                m_lockDown[i] = false;
        } else if (!m_lockDown[i]) {
            m_lockDown[i] = true;
            m_lockState[i] = !m_lockState[i];
            m_indicators[i]->setEnabled(m_lockState[i]);
        }
    }
}

void CMainFrame::ShowState(const FrameState& state)
{
    setWindowTitle(state.title);
    m_prompt->setText(state.statusText);
    for (const auto& [id, enabled] : state.enabled)
        if (QAction* action = Action(id))
            action->setEnabled(enabled);
    if (!state.reportText.isEmpty())
        Action(ID_REPORT)->setText(state.reportText);
    Action(ID_VIEW_FIT_PAGE)->setChecked(state.fitPage);
    ShowBarChecks();
    ShowRecentFiles(state.recentFiles);
}

void CMainFrame::ShowBarChecks()
{
    // The bars can also be hidden from the tool bar's context menu.
    Action(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden());
    Action(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::ShowRecentFiles(const QStringList& files)
{
    for (QAction* a : m_mruActions) {
        m_fileMenu->removeAction(a);
        a->deleteLater();
    }
    m_mruActions.clear();
    m_mruPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), this);
        action->setObjectName(QStringLiteral("ID_%1").arg(ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(QStringLiteral("Open this document"));
        connect(action, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        m_fileMenu->insertAction(m_mruPlaceholder, action);
        m_mruActions << action;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closeRequested(event);
}
