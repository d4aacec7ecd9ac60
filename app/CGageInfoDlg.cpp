/*
 * Dialog for editing the gage and grating descriptions, starting from the defaults and keeping the
 * latest text of each field in m_strGageInfo and m_strGratingInfo.
 */
#include "app/CGageInfoDlg.h"

#include "app/DialogTemplate.h"
#include "document/Operator.h"
#include "ui_CGageInfoDlg.h"

CGageInfoDlg::CGageInfoDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CGageInfoDlg>())
{
    m_ui->setupUi(this);
    ApplyDialogTemplate(*this);
    // Connected before the defaults are written, so every later edit of a field replaces the
    // matching member.
    connect(m_ui->IDC_1007, &QLineEdit::textChanged, this, &CGageInfoDlg::OnChangeGageInfo);
    connect(m_ui->IDC_1008, &QLineEdit::textChanged, this, &CGageInfoDlg::OnChangeGratingInfo);
    m_ui->IDC_1007->setText(QString::fromUtf8(DEFAULT_GAGE_INFO));
    m_ui->IDC_1008->setText(QString::fromUtf8(DEFAULT_GRATING_INFO));
    ShowStart(*m_ui->IDC_1007);
    ShowStart(*m_ui->IDC_1008);
    // The members also get the defaults directly, so they hold them even if no textChanged was
    // emitted.
    m_strGageInfo = QString::fromUtf8(DEFAULT_GAGE_INFO);
    m_strGratingInfo = QString::fromUtf8(DEFAULT_GRATING_INFO);
}

CGageInfoDlg::~CGageInfoDlg() = default;

void CGageInfoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base handling, focus goes to the OK button each time the dialog is shown.
    m_ui->IDOK->setFocus();
}

void CGageInfoDlg::OnChangeGageInfo(const QString& text)
{
    m_strGageInfo = text;
}

void CGageInfoDlg::OnChangeGratingInfo(const QString& text)
{
    m_strGratingInfo = text;
}
