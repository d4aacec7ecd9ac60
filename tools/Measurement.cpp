/*
 * Drives a document through start-up, then the new-file load for raw traces, then the gage texts.
 * Any message the operator collected on the way counts as failure.
 */
#include "tools/Measurement.h"

#include "tools/CliOperator.h"
#include "document/DocumentCommands.h"
#include "document/DocumentFramework.h"
#include "document/MeasurementDocument.h"
#include "tools/ToolArguments.h"

bool LoadInput(MeasurementDocument& doc, CliOperator& op, const InputOptions& in)
{
    const bool isDocument = IsDocumentInput(in.input);
    if (!DocumentCommands::StartUp(doc, op, isDocument ? in.input : std::string()))
        return false;
    if (!isDocument) {
        DocumentCommands::OnFileNew(doc, op);
        if (doc.m_bDataLoaded != 1)
            return false;
    }
    // A document whose measurement cannot be evaluated opens empty after its message.
    if (!op.Messages().empty())
        return false;
    // The document's current texts go to the operator first, so an option not given reproduces the
    // value already held.
    if (in.gage || in.grating) {
        op.SetCurrentTexts(doc.m_strGageInfo, doc.m_strGratingInfo);
        DocumentCommands::OnSetupGageInfo(doc, op);
    }
    return true;
}
