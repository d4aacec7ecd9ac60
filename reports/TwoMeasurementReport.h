// Two measurements together in words, numbers and on a page: the combination of A and B, the
// comparison of a new calibration with its reference, and the conformity statement with a
// tolerance. The texts, the JSON and the CSV come from here for the command line and the
// desktop alike; the numbers from analysis/TwoMeasurements.h.
#pragma once

#include "analysis/TwoMeasurements.h"
#include "reports/ConformityText.h"
#include "reports/DrawingSurface.h"
#include "reports/ReportPage.h"

#include <string>
#include <vector>

class CQuorvelwDoc;

// "A", "B", "both", "blind".
const char* OrderSourceName(OrderSource source);

// "order 5", "orders 8 and 16", "orders 8, 16 and 24".
std::string OrdersText(const std::vector<int>& orders);


// Why the two cannot be taken together, for the operator: "Can't combine the measurements:
// B.qvl states no uncertainty".
std::string TwoMeasurementRefusal(const char* verb, const TwoMeasurementStatus& status, const MeasurementIdentity& a,
                                  const MeasurementIdentity& b);

// The warnings (a disagreement naming its orders, orders blind in both) and the notes (E_n
// between 1 and 2) of a combination or comparison.
std::vector<std::string> CombinedWarnings(const CombinedResult& r);
std::vector<std::string> ComparedWarnings(const ComparedResult& r);
std::vector<std::string> AgreementNotes(const Agreement& g);
// "consistent with the reference" or "differs from the reference at orders ..., by up to ...
// arcsec (E_n = ...)".
std::string CompareVerdict(const ComparedResult& r);

// The lines of the listing and of the page: both measurements, the table per order, the
// verdict, warnings and notes, the conformity statement when tolerance (rad) is a number.
std::vector<std::string> CombinedLines(const CombinedResult& r, const MeasurementIdentity& a, const MeasurementIdentity& b,
                                       double tolerance);
std::vector<std::string> ComparedLines(const ComparedResult& r, const MeasurementIdentity& reference,
                                       const MeasurementIdentity& fresh, double tolerance);

// One JSON object each, with the conventions of analyze --json (rad, NaN as null).
std::string CombinedJson(const CombinedResult& r, const MeasurementIdentity& a, const MeasurementIdentity& b,
                         double tolerance);
std::string ComparedJson(const ComparedResult& r, const MeasurementIdentity& reference, const MeasurementIdentity& fresh,
                         double tolerance);
// The conformity object of the JSON outputs ("tolerance", "decision", "rule", and the figures).
void AppendConformityJson(std::string& out, int indent, const Conformity& c);

// Per sample: j, its angle in degrees, the combined angle error and its standard and expanded
// uncertainty (urad and arcsec); or the difference, its standard uncertainty and E_n.
std::string CombinedCsv(const CombinedResult& r);
std::string ComparedCsv(const ComparedResult& r);

// The conformity of the combined result: its largest |angle error| against its expanded U.
Conformity CombinedConformity(const CombinedResult& r, double tolerance);

// The page of a combination or comparison, and its lines.
std::vector<std::string> TwoMeasurementLines(const TwoMeasurementPage& page);
std::string TwoMeasurementJson(const TwoMeasurementPage& page);
std::string TwoMeasurementCsv(const TwoMeasurementPage& page);
// Drawn like the calibration summary (same surface, page set-up and face): both measurements,
// a plot of the result within +-U (the combined angle error, or the difference), the table per
// order, the verdict, the warnings and the rules used.
void DrawTwoMeasurementPage(DrawingSurface& dc, const ReportView& view, const TwoMeasurementPage& page);
