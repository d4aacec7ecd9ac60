// The document's own commands: Create Quorvel, Setup Gage Info and the report toggle with its
// state (the menu text that names it lives in the app's command table).
#pragma once

#include <string>

class CQuorvelwDoc;
class MeasurementDocument;
class Operator;

namespace DocumentCommands {

// "Create Quorvel": asks for a file name and writes the negated angle error of the N samples
// as a compensation file. Refuses while no measurement is loaded ("No measurement is loaded.
// Quorvel file not created!", no question asked). The document does not change. True only
// when the file was written whole.
bool OnCreateCompensation(CQuorvelwDoc& doc, Operator& op);

// "Setup Gage Info": runs the gage and grating dialog (default texts); on OK stores both texts,
// marks the document modified and redraws the views.
void OnSetupGageInfo(MeasurementDocument& doc, Operator& op);

// "Report": switches between the plot report (0) and the text report (1), marks the document
// modified and redraws. Does nothing while the command is disabled (no measurement loaded).
void OnReport(MeasurementDocument& doc);

struct ReportCommandState {
    bool enabled = false;
    bool textShown = false;  // the text report shows, so the command switches to the plot report
};

// The state of "Report": disabled while m_bDataLoaded is 0; otherwise enabled, and which report
// shows (m_nReportMode 1: the text report).
ReportCommandState OnUpdateReport(const CQuorvelwDoc& doc);

}  // namespace DocumentCommands
