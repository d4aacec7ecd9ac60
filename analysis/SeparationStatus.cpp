/*
 * Turns a SeparationStatus into the sentence an operator reads for a refused evaluation, one fixed
 * text per code, with the trace number added when a trace has no eccentricity.
 */
#include "analysis/SeparationStatus.h"

std::string SeparationMessage(const SeparationStatus& status)
{
    switch (status.code) {
    case SeparationCode::Ok:
        return {};
    case SeparationCode::SettingsOutOfRange:
        return "Can't evaluate the measurement: its trace count, sample count or unit is out of range";
    case SeparationCode::TooFewSamples:
        return "Can't evaluate the measurement: a trace needs at least 61 samples";
    case SeparationCode::NoEccentricity:
        // The status counts traces from 0 and the operator from 1, so trace 0 reads as trace 1.
        return "Can't evaluate the measurement: trace " + std::to_string(status.trace + 1) +
               " has no eccentricity";
    case SeparationCode::UncoveredSamples:
        return "Can't evaluate the measurement: some samples lie in no trace's window";
    case SeparationCode::NotFinite:
        return "Can't evaluate the measurement: the results are not finite numbers";
    }
    return {};
}
