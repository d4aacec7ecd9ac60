/*
 * Shows a printer's name, paper size and orientation in a fixed-size dialog and, only when OK is
 * pressed, writes the choices back into the same QPrinter the caller passed in. The constructor
 * fills each control from the printer's current settings, and accept() reads the controls back in
 * the same order. The paper list carries each page-size id as its item data, which is how accept()
 * gets the size back. Cancel leaves the printer as it was.
 */
#include "app/CPrintSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The only paper sizes offered. A printer set to any other size shows the first entry, and OK then
// writes that entry back.
constexpr QPageSize::PageSizeId kPaperSizes[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::Legal,
                                                  QPageSize::A3,     QPageSize::A5,     QPageSize::B5,
                                                  QPageSize::Executive};

}  // namespace

CPrintSetupDlg::CPrintSetupDlg(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    m_printerName = new QComboBox(printerBox);
    m_printerName->setObjectName(QStringLiteral("printerName"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_printerName->addItems(printers);
    // With no name set yet, the system's default printer is chosen. A name not among the installed
    // printers leaves the combo on its first entry.
    const QString current = printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName();
    if (printers.contains(current))
        m_printerName->setCurrentText(current);
    // The combo is disabled while it holds only the notice. accept() checks that state, so the
    // notice is never taken as a printer name.
    if (printers.isEmpty()) {
        m_printerName->addItem(QStringLiteral("No printer is installed"));
        m_printerName->setEnabled(false);
    }
    auto* printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QStringLiteral("&Name:"), m_printerName);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    m_paperSize = new QComboBox(paperBox);
    m_paperSize->setObjectName(QStringLiteral("paperSize"));
    const QPageSize::PageSizeId currentSize = printer.pageLayout().pageSize().id();
    for (QPageSize::PageSizeId id : kPaperSizes) {
        // The id is kept as int item data, and accept() casts it back to QPageSize::PageSizeId.
        m_paperSize->addItem(QPageSize::name(id), static_cast<int>(id));
        if (id == currentSize)
            m_paperSize->setCurrentIndex(m_paperSize->count() - 1);
    }
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("Si&ze:"), m_paperSize);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientationBox);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("L&andscape"), orientationBox);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox, 1);
    lower->addWidget(orientationBox);
    auto* left = new QVBoxLayout;
    left->addWidget(printerBox);
    left->addLayout(lower);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addWidget(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint, so it cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void CPrintSetupDlg::accept()
{
    if (m_printerName->isEnabled() && !m_printerName->currentText().isEmpty())
        m_printer.setPrinterName(m_printerName->currentText());
    // Every accept rewrites the paper size and orientation, even when they are unchanged.
    const auto id = static_cast<QPageSize::PageSizeId>(m_paperSize->currentData().toInt());
    m_printer.setPageSize(QPageSize(id));
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
