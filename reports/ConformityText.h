// The conformity statement with a tolerance, in words: the summary page and the page of two
// measurements print it alike.
#pragma once

#include "analysis/TwoMeasurements.h"

#include <string>
#include <vector>

// "conforms", "does not conform", "undecided".
const char* ConformityDecisionName(ConformityDecision decision);
// The decision rule's name.
extern const char* const CONFORMITY_RULE;

// The conformity statement of the pages: the tolerance, the decision in words
// ("conforms", "does not conform", "conformity cannot be decided at this uncertainty") with
// the figures it was taken on, then the rule, one line each.
std::vector<std::string> ConformityLines(const Conformity& c);
