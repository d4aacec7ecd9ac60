#include "CAboutDlg.h"

#include "DialogTemplate.h"
#include "ui_CAboutDlg.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>())
{
    m_ui->setupUi(this);
    ApplyDialogTemplate(*this);
}

CAboutDlg::~CAboutDlg() = default;
