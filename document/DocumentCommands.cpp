/*
 * Carries out the document's menu commands through the Operator, which asks the questions and
 * shows the messages. Create Quorvel only reads the document. Setup Gage Info and Report change
 * it, mark it modified and redraw the views. OnReport consults OnUpdateReport first, so it acts
 * only while that command is enabled.
 */
#include "document/DocumentCommands.h"

#include "document/Operator.h"
#include "document/MeasurementDocument.h"
#include "formats/TraceFile.h"

namespace DocumentCommands {

bool OnCreateCompensation(CQuorvelwDoc& doc, Operator& op)
{
    // Without a loaded measurement the angle error is stale or was never computed.
    if (doc.m_bDataLoaded == 0 || doc.m_nPoints < 1 || doc.m_nPoints > MAX_POINTS) {
        op.ShowMessage("No measurement is loaded. Quorvel file not created!");
        return false;
    }
    std::string path;
    if (!op.AskSaveFileName(FileKind::Compensation, std::string(), path))
        return false;
    if (!WriteTraceFile(path, doc.m_angleErr, doc.m_nPoints, -1).ok()) {
        op.ShowMessage("Can't open file to write. Quorvel file not created!");
        return false;
    }
    op.ShowMessage("Quorvel file successfully created!");
    return true;
}

void OnSetupGageInfo(MeasurementDocument& doc, Operator& op)
{
    GageInfoValues dlg;
    if (op.RunGageInfoDialog(dlg) != DialogResult::Ok)
        return;
    doc.m_strGageInfo = dlg.m_strGageInfo;
    doc.m_strGratingInfo = dlg.m_strGratingInfo;
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
}

void OnReport(MeasurementDocument& doc)
{
    if (!OnUpdateReport(doc).enabled)
        return;
    // A mode of 0 becomes 1 and any other value becomes 0.
    doc.m_nReportMode = doc.m_nReportMode == 0 ? 1 : 0;
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews();
}

ReportCommandState OnUpdateReport(const CQuorvelwDoc& doc)
{
    if (doc.m_bDataLoaded == 0)
        return {};
    // textShown is true only for mode 1.
    return {true, doc.m_nReportMode == 1};
}

}  // namespace DocumentCommands
