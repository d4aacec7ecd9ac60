/*
 * Turns a conformity result into report text: a short name for each decision, and two lines giving
 * the tolerance with the decision and its figures, then the decision rule. Values arrive in
 * radians and are converted to arcseconds only for printing.
 */
#include "reports/ConformityText.h"

#include "analysis/Constants.h"
#include "reports/FormatText.h"

#include <cmath>

const char* const CONFORMITY_RULE = "guarded acceptance with a guard band equal to U (ILAC-G8)";

namespace {

// Radians to arcseconds; every figure in the lines passes through it.
double Arcsec(double rad) { return rad * ARCSEC_PER_RADIAN; }

}  // namespace

const char* ConformityDecisionName(ConformityDecision decision)
{
    switch (decision) {
    case ConformityDecision::Conforms:
        return "conforms";
    case ConformityDecision::DoesNotConform:
        return "does not conform";
    case ConformityDecision::Undecided:
        // Undecided breaks out to the final return, which also answers for any value outside the
        // three named ones.
        break;
    }
    return "undecided";
}

std::vector<std::string> ConformityLines(const Conformity& c)
{
    std::string decision;
    switch (c.decision) {
    case ConformityDecision::Conforms:
        // States why it conforms: the largest error plus U within the tolerance, as 1.200 + U
        // 0.500 <= 2.000 arcsec.
        decision = FormatText("conforms (max |angle error| %.3f + U %.3f <= %.3f arcsec)", Arcsec(c.largest),
                              Arcsec(c.expandedU), Arcsec(c.tolerance));
        break;
    case ConformityDecision::DoesNotConform:
        decision = FormatText("does not conform (max |angle error| %.3f - U %.3f > %.3f arcsec)", Arcsec(c.largest),
                              Arcsec(c.expandedU), Arcsec(c.tolerance));
        break;
    case ConformityDecision::Undecided:
        // Reasons in order of precedence: disagreement of the two measurements first, then a NaN U
        // meaning none is stated, otherwise the figures that left the decision open.
        decision = c.disagreement
                       ? std::string("conformity cannot be decided at this uncertainty (the two measurements disagree)")
                   : std::isnan(c.expandedU)
                       ? std::string("conformity cannot be decided at this uncertainty (no uncertainty is stated)")
                       : FormatText("conformity cannot be decided at this uncertainty (max |angle error| %.3f, "
                                    "U %.3f arcsec)",
                                    Arcsec(c.largest), Arcsec(c.expandedU));
        break;
    }
    // Two lines, the rule indented beneath the decision.
    return {FormatText("Tolerance +-%.3f arcsec: ", Arcsec(c.tolerance)) + decision,
            std::string("  Decision rule: ") + CONFORMITY_RULE};
}
