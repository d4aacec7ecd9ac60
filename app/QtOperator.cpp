/*
 * Implements the operator interface on Qt. Each question runs a modal dialog parented to m_parent
 * and writes the caller's out-parameters only when the dialog is accepted; otherwise it returns
 * false or Cancel and leaves them as they were. The file-name questions share the private
 * AskFileName, which sets Qt's own file dialog, the save or open mode, the filter and the default
 * suffix. AskDataFileName builds its own dialog because it also reports which type was chosen.
 * Message boxes pass through FitCaption before they are shown.
 */
#include "app/QtOperator.h"

#include "app/CGageInfoDlg.h"
#include "app/CRawDataDlg.h"
#include "app/DialogTemplate.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Only FileKind::Document gets a filter; every other kind gets an empty string, so its dialog
// filters nothing.
QString Filter(FileKind kind)
{
    // Any file can be chosen as well, as in every file dialog of the framework.
    return kind == FileKind::Document ? QStringLiteral(" Pellmoor Quorvel Files (*.qvl);;All Files (*)") : QString();
}

// Qt's own file dialog: the same on every desktop, and answerable in headless tests.
constexpr QFileDialog::Options kFileDialogOptions = QFileDialog::DontUseNativeDialog;

}  // namespace

// A warning box with a single OK button; exec blocks until it is closed, and its result is not
// used.
void QtOperator::ShowMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(APP_TITLE), QString::fromStdString(text),
                    QMessageBox::Ok, m_parent);
    FitCaption(box);
    box.exec();
}

// The values are copied as typed, with no range check here; on Cancel they stay as the caller left
// them.
DialogResult QtOperator::RunRawDataDialog(RawDataValues& values)
{
    CRawDataDlg dlg(m_parent);
    if (dlg.exec() != QDialog::Accepted)
        return DialogResult::Cancel;
    values.m_nUnit = dlg.m_nUnit;
    values.m_strDataFile = dlg.m_strDataFile.toStdString();
    values.m_nTraces = dlg.m_nTraces;
    return DialogResult::Ok;
}

DialogResult QtOperator::RunGageInfoDialog(GageInfoValues& values)
{
    CGageInfoDlg dlg(m_parent);
    if (dlg.exec() != QDialog::Accepted)
        return DialogResult::Cancel;
    values.m_strGageInfo = dlg.m_strGageInfo.toStdString();
    values.m_strGratingInfo = dlg.m_strGratingInfo.toStdString();
    return DialogResult::Ok;
}

// Saving uses AnyFile so a new name can be typed, while opening accepts only an existing file.
// With suffix "qvl", a typed name "run" comes back as "run.qvl".
bool QtOperator::AskFileName(bool save, const QString& filter, const QString& suffix, const std::string& proposed,
                             std::string& path, const QString& title)
{
    QFileDialog dlg(m_parent, title, QString::fromStdString(proposed), filter);
    dlg.setOptions(kFileDialogOptions);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!suffix.isEmpty())
        dlg.setDefaultSuffix(suffix);
    // Guards the case of an accepted dialog with no selection, which would make constFirst
    // invalid.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    path = dlg.selectedFiles().constFirst().toStdString();
    return true;
}

bool QtOperator::AskSaveFileName(FileKind kind, const std::string& proposed, std::string& path)
{
    // Document saves get the "qvl" suffix; a compensation file gets none, so its name is kept
    // exactly as typed.
    const QString suffix = kind == FileKind::Document ? QStringLiteral("qvl") : QString();
    return AskFileName(true, Filter(kind), suffix, proposed, path);
}

bool QtOperator::AskPdfFileName(std::string& path)
{
    return AskFileName(true, QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"), std::string(), path);
}

bool QtOperator::AskCombinedCompensationFileName(std::string& path)
{
    return AskFileName(true, QString(), QString(), std::string(), path, QStringLiteral("Create Combined Quorvel"));
}

bool QtOperator::AskTolerance(const QString& current, QString& typed)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(QStringLiteral("Tolerance"));
    dlg.setLabelText(QStringLiteral("Tolerance on the angle error, +- arcsec (empty: no conformity statement):"));
    dlg.setTextValue(current);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Trimming turns a reply of only spaces into an empty text, which means no tolerance.
    typed = dlg.textValue().trimmed();
    return true;
}

bool QtOperator::AskDataFileName(std::string& path, DataFileType& type)
{
    const QString csv = QStringLiteral("CSV Files (*.csv)");
    const QString json = QStringLiteral("JSON Files (*.json)");
    // The CSV filter comes first, so it is the one selected when the dialog opens.
    QFileDialog dlg(m_parent, QString(), QString(), csv + QStringLiteral(";;") + json);
    dlg.setOptions(kFileDialogOptions);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    QString chosen = dlg.selectedFiles().constFirst();
    // The name's own extension decides; a name without either takes the chosen type and its
    // extension.
    if (chosen.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        type = DataFileType::Json;
    } else if (chosen.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        type = DataFileType::Csv;
    } else {
        // A typed extension wins case-insensitively, so "a.JSON" is JSON under either filter.
        // "results" with the JSON filter becomes "results.json", and "results.txt" with the CSV
        // filter becomes "results.txt.csv".
        type = dlg.selectedNameFilter() == json ? DataFileType::Json : DataFileType::Csv;
        chosen += type == DataFileType::Json ? QStringLiteral(".json") : QStringLiteral(".csv");
    }
    path = chosen.toStdString();
    return true;
}

bool QtOperator::AskOpenFileName(FileKind kind, std::string& path)
{
    return AskFileName(false, Filter(kind), QString(), std::string(), path);
}

SaveChangesAnswer QtOperator::AskSaveChanges(const std::string& title)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(APP_TITLE),
                    QStringLiteral("Save changes to %1?").arg(QString::fromStdString(title)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    FitCaption(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveChangesAnswer::Yes;
    case QMessageBox::No:
        return SaveChangesAnswer::No;
    // Covers Cancel and also closing the box without pressing a button.
    default:
        return SaveChangesAnswer::Cancel;
    }
}
