#include "app/CAboutDlg.h"

#include "app/DialogTemplate.h"
#include "ui_CAboutDlg.h"
#include "version/Version.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>())
{
    m_ui->setupUi(this);
    ApplyDialogTemplate(*this);
    // The template's text names version 1.0; the label shows the version this build carries.
    m_ui->labelVersion->setText(QStringLiteral("quorvelw Version " QUORVEL_VERSION));
}

CAboutDlg::~CAboutDlg() = default;
