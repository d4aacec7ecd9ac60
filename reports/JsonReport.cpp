/*
 * Serializes a measurement to JSON and to two plain-text listings. MeasurementJson writes the
 * document's stored fields first, then the composed text report and plot captions, then the
 * quality block and, with a tolerance, the conformity. Nested objects write into the same string
 * and start only after the outer writer's Key, so each must be closed before the outer writer
 * writes again. The listings reuse the same composed report areas and summary lines.
 */
#include "reports/JsonReport.h"

#include "reports/JsonText.h"
#include "reports/PlotReport.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/TextReport.h"
#include "analysis/Quality.h"
#include "reports/SummaryReport.h"
#include "reports/TwoMeasurementReport.h"

#include "analysis/Constants.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();


}  // namespace

std::string MeasurementJson(const CQuorvelwDoc& doc)
{
    // Counts outside the tables never reach here with a measurement; the bounds keep a bad one
    // from reading past them.
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    const int t = std::clamp(doc.m_nTraces, 0, MAX_TRACES);

    std::string out;
    // The reserve guesses about 26 characters for each of four per-sample arrays plus room for the
    // rest; it only avoids regrowth, and a longer output still fits.
    out.reserve(static_cast<std::size_t>(n) * 4 * 26 + 64 * 1024);
    ObjectWriter o(out, 0);
    o.String("strDataFile", doc.m_strDataFile);
    o.String("strDate", doc.m_strDate);
    o.String("strGageInfo", doc.m_strGageInfo);
    o.String("strGratingInfo", doc.m_strGratingInfo);
    o.Integer("nUnit", doc.m_nUnit);
    // The counts are written as stored, while the arrays below are cut to the clamped n and t.
    o.Integer("nPoints", doc.m_nPoints);
    o.Integer("nTraces", doc.m_nTraces);
    o.Integer("bDataLoaded", doc.m_bDataLoaded);
    o.Numbers("eccCos", doc.m_eccCos, t);
    o.Numbers("eccSin", doc.m_eccSin, t);
    o.Numbers("traceMean", doc.m_traceMean, t);
    o.Numbers("partErr", doc.m_partErr, n);
    o.Numbers("spindleErr", doc.m_spindleErr, n);
    o.Numbers("angleErr", doc.m_angleErr, n);
    o.Numbers("angleErrRaw", doc.m_angleErrRaw, n);
    o.Numbers("angleCos", doc.m_angleCos, NUM_COEFS);
    o.Numbers("angleSin", doc.m_angleSin, NUM_COEFS);
    o.Numbers("spindleCos", doc.m_spindleCos, NUM_COEFS);
    o.Numbers("spindleSin", doc.m_spindleSin, NUM_COEFS);
    o.Numbers("partCos", doc.m_partCos, NUM_COEFS);
    o.Numbers("partSin", doc.m_partSin, NUM_COEFS);
    o.Number("angleMax", doc.m_angleMax);
    o.Number("angleMin", doc.m_angleMin);
    o.Number("spindleMax", doc.m_spindleMax);
    o.Number("spindleMin", doc.m_spindleMin);
    o.Number("partMax", doc.m_partMax);
    o.Number("partMin", doc.m_partMin);

    const TextReportAreas areas = ComposeTextReport(doc);
    o.Key("textReport");
    {
        // This writer opens its brace right after the key and indents its members by four spaces,
        // closing at two.
        ObjectWriter r(out, 2);
        r.String("title", areas.title);
        r.String("subtitle", areas.subtitle);
        r.String("upperLeft", areas.upperLeft);
        r.String("upperRight", areas.upperRight);
        r.String("lowerLeft", areas.lowerLeft);
        r.String("lowerRight", areas.lowerRight);
        r.Close();
    }
    o.Key("plotCaptions");
    // The three captions go into out as a JSON array, separated by a comma and a space.
    out += '[';
    const std::array<std::string, 3> captions = ComposePlotCaptions(doc);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonString(out, captions[i]);
    }
    out += ']';

    // Never stored in the document file: computed after each evaluation. NaN reads null.
    const CalibrationQuality& q = doc.m_quality;
    o.Key("quality");
    // A quality block that does not describe this document is written as null rather than with
    // another measurement's figures.
    if (!q.Describes(doc)) {
        out += "null";
    } else {
        ObjectWriter r(out, 2);
        r.Numbers("traceNoise", q.traceNoise, t);
        r.Numbers("angleTypeAU", q.angleTypeAU, n);
        r.Numbers("angleMethodError", q.angleMethodError, n);
        r.Numbers("angleU", q.angleU, n);
        r.Numbers("partU", q.partU, n);
        r.Numbers("spindleU", q.spindleU, n);
        // Adding 1 starts each per-order array at its second element, so element 0 is never
        // written and exactly SYNTH_ORDERS values follow.
        r.Numbers("angleOrderU", q.angleOrderU + 1, SYNTH_ORDERS);  // orders 1..30; null where blind
        r.Numbers("angleCosU", q.angleCosU + 1, SYNTH_ORDERS);
        r.Numbers("angleSinU", q.angleSinU + 1, SYNTH_ORDERS);
        r.Numbers("angleOrderDof", q.angleOrderDof + 1, SYNTH_ORDERS);  // null: infinite
        r.Number("coverageFactor", q.coverageFactor);
        r.Number("effectiveDof", q.effectiveDof);  // null: not stated, or infinite
        // The probability is given only when an uncertainty is stated and its coverage known;
        // otherwise NaN makes it null.
        r.Number("coverageProbability", q.uncertaintyStated && q.coverageKnown ? COVERAGE_PROBABILITY : NaN);
        r.Number("angleExpandedU", q.angleExpandedU);
        r.Integers("blindAngleOrders", q.blindAngleOrders);
        r.Integers("blindPartSpindleOrders", q.blindPartSpindleOrders);
        r.Number("compensationLeavesRms", q.compensationLeavesRms);
        r.Number("contentAbove30Rms", q.contentAbove30Rms);
        r.String("setupTurns", q.setupTurns == SetupTurns::FileNames ? "file names" : "360/T");
        r.Number("turnResidualRatio", q.turnResidualRatio);
        r.Number("fileNameDifference", q.fileNameDifference);
        // Each set-up's turn less set-up 1's and its standard uncertainty, in arcsec.
        double turn[MAX_TRACES], turnU[MAX_TRACES];
        // Only the first t set-ups are converted and only those t are written, so the rest of the
        // local arrays is never read.
        for (int k = 0; k < t; ++k) {
            turn[k] = q.setupTurnError[k] * ARCSEC_PER_RADIAN;
            turnU[k] = q.setupTurnU[k] * ARCSEC_PER_RADIAN;
        }
        r.Numbers("setupTurnError", turn, t);
        r.Numbers("setupTurnU", turnU, t);
        r.Integer("minWindowCount", q.minWindowCount);
        std::vector<std::string> warnings;
        for (const QualityWarning& w : q.warnings)
            warnings.push_back(QualityWarningText(w, doc));
        r.Strings("warnings", warnings);
        r.Close();
    }
    // With a tolerance the operator gave: the conformity of this angle error.
    if (!std::isnan(doc.m_angleTolerance)) {
        // Without a tolerance the conformity key is left out entirely, not written as null.
        o.Key("conformity");
        AppendConformityJson(out, 2, DecideConformity(doc, doc.m_angleTolerance));
    }
    o.Close();
    // The trailing newline makes the text end as a complete line.
    out += '\n';
    return out;
}

std::string TextReportListing(const CQuorvelwDoc& doc)
{
    const TextReportAreas areas = ComposeTextReport(doc);
    std::string out;
    for (const std::string* area : {&areas.title, &areas.subtitle, &areas.upperLeft, &areas.upperRight,
                                    &areas.lowerLeft, &areas.lowerRight}) {
        out += *area;
        // The check is on the whole output, so an empty area after a finished one adds only the
        // blank line: a title "A" and an empty subtitle give "A\n\n\n".
        if (out.empty() || out.back() != '\n')
            out += '\n';
        out += '\n';
    }
    return out;
}

std::string SummaryListing(const CQuorvelwDoc& doc)
{
    std::string out;
    for (const std::string& line : SummaryLines(doc))
        out += line + "\n";
    return out;
}
