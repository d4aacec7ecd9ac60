// The document as the program holds it: the measurement and its results (CQuorvelwDoc, numbers
// only) together with the framework state of a document (CDocument: path, title, modified
// flag, views). Several MB: create it on the heap (std::make_unique<MeasurementDocument>()).
#pragma once

#include "analysis/QuorvelwDoc.h"
#include "document/Document.h"

class MeasurementDocument : public CDocument, public CQuorvelwDoc {
};
