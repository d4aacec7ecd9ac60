// Print Setup: the printer, its paper size and the orientation, kept for the next print.
// Nothing is printed from here, and there is no page range.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPrinter;
class QRadioButton;

class CPrintSetupDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the printer's current settings; Accept() writes the choices back into it.
    explicit CPrintSetupDlg(QPrinter& printer, QWidget* parent = nullptr);

    void accept() override;

private:
    QPrinter& m_printer;
    QComboBox* m_printerName = nullptr;
    QComboBox* m_paperSize = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
};
