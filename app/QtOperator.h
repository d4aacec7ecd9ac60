// The operator interface on Qt: message boxes with the application title as caption, the
// program's own dialogs, and Qt's file dialogs.
#pragma once

#include "document/Operator.h"

#include <QString>

class QWidget;

class QtOperator : public Operator {
public:
    // Dialogs are owned by parent (the main window), or free-standing while it is null.
    explicit QtOperator(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowMessage(const std::string& text) override;
    DialogResult RunRawDataDialog(RawDataValues& values) override;
    DialogResult RunGageInfoDialog(GageInfoValues& values) override;
    bool AskSaveFileName(FileKind kind, const std::string& proposed, std::string& path) override;
    bool AskOpenFileName(FileKind kind, std::string& path) override;
    SaveChangesAnswer AskSaveChanges(const std::string& title) override;

    // The desktop program's own question for "Export PDF...": a ".pdf" file to write.
    bool AskPdfFileName(std::string& path);

    // The desktop program's question for "Export Data...": a file and its type, CSV or JSON.
    enum class DataFileType { Csv, Json };
    bool AskDataFileName(std::string& path, DataFileType& type);

    // "Create Combined Quorvel": the compensation file of two measurements combined, in a
    // dialog titled so.
    bool AskCombinedCompensationFileName(std::string& path);

    // Settings > "Tolerance...": the tolerance in arcsec as typed (empty: none); false when
    // cancelled.
    bool AskTolerance(const QString& current, QString& typed);

private:
    // Qt's file dialog, to write (save) or to read an existing file; false when cancelled.
    bool AskFileName(bool save, const QString& filter, const QString& suffix, const std::string& proposed,
                     std::string& path, const QString& title = QString());

    QWidget* m_parent;
};
