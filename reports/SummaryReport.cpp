/*
 * Builds and draws the calibration summary. ComposeSummary turns the document and its quality
 * figures into text: a heading, head lines, a plot caption and a body of wrapped lines.
 * DrawSummaryReport lays that text out around a small plot of the angle error with its band of
 * +-k*u. SummaryLines returns the same text as plain lines, and QualityWarningText words each
 * warning. Lines are wrapped and set in columns by counting characters against LINE_WIDTH, not by
 * measuring the font. Uncertainty figures appear only when the quality describes the document and
 * states an uncertainty, and the evaluation date is read again on each composition.
 */
#include "reports/SummaryReport.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/FormatText.h"
#include "reports/PagePieces.h"
#include "reports/SurfaceGuards.h"
#include "reports/ConformityText.h"
#include "version/Version.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Printed, a line of the body font holds about 88 characters across the page.
constexpr std::size_t LINE_WIDTH = 86;
constexpr int SPACED_UP_TO_TRACES = 12;  // up to this many traces the body has room for blank lines
// At most this many orders are listed in the table of largest orders.
constexpr std::size_t LARGEST_ORDERS = 5;

// One angle in radians, given both in arcsec (through ARCSEC_PER_RADIAN) and in micro-radians
// (through MICRO).
std::string Arcsec(double rad) { return FormatText("%.3f arcsec (%.2f urad)", rad * ARCSEC_PER_RADIAN, rad * MICRO); }

std::string OrderList(const std::vector<int>& orders)
{
    // An empty list gives an empty string; the entries are joined by ", " with no separator at the
    // end.
    std::string out;
    for (std::size_t i = 0; i < orders.size(); ++i)
        out += (i ? ", " : "") + std::to_string(orders[i]);
    return out;
}

// Breaks text at blanks into lines of at most LINE_WIDTH characters; later lines are indented.
void AppendWrapped(std::vector<std::string>& lines, const std::string& text, const std::string& indent)
{
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(pos, end - pos);
        // A word breaks the line only when the line already holds text. For example, 80 characters
        // plus a blank and a 6-letter word make 87 > 86, so the word starts a new, indented line.
        // A word longer than LINE_WIDTH still goes on a line of its own, unbroken.
        if (!line.empty() && line.size() + 1 + word.size() > LINE_WIDTH) {
            lines.push_back(line);
            line = indent + word;
        } else {
            // No blank goes before the first word, nor after a bare indent. A bare indent is left
            // when the word that broke the line was empty, as happens with two blanks in a row.
            line += (line.empty() || line == indent ? "" : " ") + word;
        }
        // This skips the blank after the word. At the end of the text, pos passes size() and the
        // loop stops.
        pos = end + 1;
    }
    // Empty text appends no line.
    if (!line.empty())
        lines.push_back(line);
}

// Entries in columns as wide as the widest, as many to a line as LINE_WIDTH holds, each line
// indented by two blanks.
void AppendColumns(std::vector<std::string>& lines, const std::vector<std::string>& entries)
{
    // Starting at 1 keeps a floor on the column width when every entry is empty.
    std::size_t width = 1;
    for (const std::string& e : entries)
        width = std::max(width, e.size());
    // Each column takes its width plus two blanks, and two more are held back from LINE_WIDTH for
    // the indent. The turn entries, 15 wide, give (86 - 2) / 17 = 4 to a line; the noise entries,
    // 11 wide, give 84 / 13 = 6. At least one entry goes on each line, however wide it is.
    const std::size_t perLine = std::max<std::size_t>(1, (LINE_WIDTH - 2) / (width + 2));
    std::string line;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        line += "  " + entries[i] + std::string(width - entries[i].size(), ' ');
        // A line closes when it is full or at the last entry, and the blanks left by padding are
        // trimmed from its end. No entries means no lines.
        if ((i + 1) % perLine == 0 || i + 1 == entries.size()) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    // Every line ends with a newline, the last one included.
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Half the height of the small plot's box, rad: the largest |angle error| + k*u, so that the
// band fits; the angle error alone where no uncertainty is stated.
double SummaryPlotScale(const CQuorvelwDoc& doc)
{
    const CalibrationQuality& q = doc.m_quality;
    // The table index is clamped here as it is in the plots.
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    // Starting from the angle error's extremes keeps the curve inside the box even when no
    // uncertainty is stated. m is 0 only when the extremes and every band term are 0.
    double m = std::max(std::fabs(doc.m_angleMax), std::fabs(doc.m_angleMin));
    if (q.Describes(doc) && q.uncertaintyStated) {
        for (int j = 0; j < n; ++j)
            m = std::max(m, std::fabs(doc.m_angleErr[j]) + q.coverageFactor * q.angleU[j]);
    }
    return m;
}

}  // namespace

std::string QualityWarningText(const QualityWarning& w, const CQuorvelwDoc& doc)
{
    // n is taken unclamped. nt is at least 1, so the divisions by it cannot divide by zero.
    const int n = doc.m_nPoints;
    const int nt = std::max(doc.m_nTraces, 1);
    using Kind = QualityWarning::Kind;
    switch (w.kind) {
    case Kind::TracesNotDividing360:
        // With 7 traces, the files are named 51 degrees apart (360 / 7 in integers), while 51.43
        // degrees is used.
        return FormatText("%d traces do not divide 360: the trace files are named %d degrees apart, while the "
                          "set-ups are taken as %.2f degrees apart.",
                          nt, 360 / nt, 360.0 / nt);
    case Kind::TracesNotDividingN:
        // With 1000 samples and 7 traces, each trace is turned back by 142 samples, which is 51.12
        // degrees rather than 51.43.
        return FormatText("%d traces do not divide %d samples: each trace is turned back by %d whole samples "
                          "(%.2f degrees), not by %.2f degrees. If the part was turned by 360/%d degrees, the "
                          "separation's own error for this measurement is up to %s.",
                          nt, n, n / nt, (n / nt) * 360.0 / n, 360.0 / nt, nt, Arcsec(w.value).c_str());
    case Kind::FileNameTurns:
        return FormatText("The set-ups fit turns of %d whole degrees, as the trace files are named, not of "
                          "360/%d degrees: the angle error, separated as if they were turned by 360/%d, is off "
                          "by up to %s. That error is part of U; turn the set-ups by 360/%d or use a trace "
                          "count that divides 360.",
                          360 / nt, nt, nt, Arcsec(w.value).c_str(), nt);
    case Kind::SetupTurnedOff:
        // The trace number is shown counting from 1, and the turn, held in radians, is shown in
        // degrees.
        return FormatText("Set-up %d is turned %.2f degrees off its place (more than %.1f degrees). Check its "
                          "set-up.",
                          w.trace + 1, w.value * 360.0 / TWO_PI, GROSS_TURN_DEGREES);
    case Kind::NoisyTrace:
        return FormatText("Trace %d is noisy: %.3f uin RMS, more than %.0f times the %.3f uin of the others. "
                          "Check its set-up.",
                          w.trace + 1, w.value * MICRO, NOISY_TRACE_FACTOR, w.other * MICRO);
    case Kind::LargeUncertainty:
        return FormatText("The expanded uncertainty, %.3f arcsec (k = %.2f), exceeds %.0f %% of the angle "
                          "error's peak-to-peak, %.3f arcsec.",
                          w.value * ARCSEC_PER_RADIAN, w.extra, LARGE_U_FRACTION * 100.0, w.other * ARCSEC_PER_RADIAN);
    case Kind::FewSetups:
        // The clause about no coverage probability is added only when fewer than one set-up
        // remains beyond ABSORBED_SETUPS.
        return FormatText("Only %d set-ups: a drift of the gage may make the uncertainty up to 2 times too small%s. "
                          "Use %d or more set-ups.",
                          nt, nt - ABSORBED_SETUPS < 1.0 ? ", and no coverage probability can be given (k = 2)" : "",
                          ADVISED_SETUPS);
    case Kind::TooFewSetups:
        return FormatText("%d set-ups cannot show disturbances that differ between set-ups: no uncertainty is "
                          "stated. Use %d or more set-ups.",
                          nt, ADVISED_SETUPS);
    }
    // A kind not named in the switch gives an empty string.
    return {};
}

std::string EvaluationDate()
{
    // UTC, so that the page does not depend on the time zone; SOURCE_DATE_EPOCH (seconds since
    // 1970) pins it for reproducible output.
    std::time_t now = std::time(nullptr);
    // The pin applies only when strtoll consumes the whole value. An empty or partly numeric value
    // leaves the current time.
    if (const char* pinned = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long v = std::strtoll(pinned, &end, 10);
        if (end != pinned && *end == '\0')
            now = static_cast<std::time_t>(v);
    }
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return FormatText("%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

SummaryTexts ComposeSummary(const CQuorvelwDoc& doc)
{
    const CalibrationQuality& q = doc.m_quality;
    // figures says the quality belongs to this document. stated also requires an uncertainty, and
    // every uncertainty figure below is shown only when stated holds.
    const bool figures = q.Describes(doc);
    const bool stated = figures && q.uncertaintyStated;
    // nt is clamped for the table indices below, while the head line shows the document's raw
    // trace count.
    const int nt = std::clamp(doc.m_nTraces, 0, MAX_TRACES);
    SummaryTexts s;
    s.heading = "Calibration summary";
    AppendWrapped(s.head, "Measurement: " + doc.m_strDataFile, "  ");
    s.head.push_back(FormatText("  %d traces of %d samples, unit %s", doc.m_nTraces, doc.m_nPoints,
                                doc.m_nUnit == 1 ? "mm" : "inch"));
    const double pp = doc.m_angleMax - doc.m_angleMin;
    s.head.push_back(FormatText("Angle error: max %+.3f, min %+.3f, p-p %.3f arcsec (%.2f urad)",
                                doc.m_angleMax * ARCSEC_PER_RADIAN, doc.m_angleMin * ARCSEC_PER_RADIAN,
                                pp * ARCSEC_PER_RADIAN, pp * MICRO));
    if (stated) {
        // When the coverage is known, the effective degrees of freedom are shown, with an infinite
        // value as "inf". Otherwise only k is given, without a probability.
        const std::string coverage =
            q.coverageKnown ? FormatText("k = %.2f, nu = %s, coverage probability about %.0f %%", q.coverageFactor,
                                         std::isinf(q.effectiveDof) ? "inf" : FormatText("%.1f", q.effectiveDof).c_str(),
                                         COVERAGE_PROBABILITY * 100.0)
                            : FormatText("k = %.2f, no coverage probability can be given", q.coverageFactor);
        AppendWrapped(s.head, "Expanded uncertainty U = " + Arcsec(q.angleExpandedU) + " (" + coverage + ")", "  ");
    } else {
        s.head.push_back("Expanded uncertainty U: not stated (see the warnings)");
    }
    // The per-division value is a fifth of the box's half height, because the grid gives five rows
    // to each half.
    s.plotCaption = FormatText("angle error (arcsec) within +-U: %.3f arcsec/div", SummaryPlotScale(doc) * ARCSEC_PER_RADIAN / 5);

    std::vector<std::string>& b = s.body;
    // A blank line between the groups, where the page has room for it.
    const auto gap = [&b, nt] {
        // A blank line is added only for up to 12 traces, never at the start of the body and never
        // right after another blank, so blanks never pile up.
        if (nt <= SPACED_UP_TO_TRACES && !b.empty() && !b.back().empty())
            b.push_back("");
    };
    // Conformity with the operator's tolerance, when one is set.
    if (!std::isnan(doc.m_angleTolerance)) {
        // Conformity lines are wrapped with an indent of four blanks.
        for (const std::string& line : ConformityLines(DecideConformity(doc, doc.m_angleTolerance)))
            AppendWrapped(b, line, "    ");
        gap();
    }
    // Without figures, the body holds only this sentence, followed by the method and date lines.
    if (!figures) {
        b.push_back("The quality figures could not be computed for this measurement.");
    } else {
        if (stated) {
            // The largest orders the compensation holds, with the expanded uncertainty of each amplitude.
            std::vector<int> orders;
            // Orders that are multiples of the trace count are left out. With nt 0 or 1 every
            // order is a multiple, so the list is empty and only the table's two header lines
            // appear.
            for (int m = 1; m <= SYNTH_ORDERS; ++m)
                if (m % std::max(nt, 1) != 0)
                    orders.push_back(m);
            const auto amplitude = [&doc](int m) { return std::hypot(doc.m_angleCos[m], doc.m_angleSin[m]); };
            // stable_sort keeps orders with equal amplitudes in ascending order.
            std::stable_sort(orders.begin(), orders.end(), [&](int a, int c) { return amplitude(a) > amplitude(c); });
            orders.resize(std::min<std::size_t>(orders.size(), LARGEST_ORDERS));
            b.push_back("Largest orders of the angle error (arcsec):");
            b.push_back(FormatText("   %5s  %9s  %7s", "order", "amplitude", "U"));
            for (int m : orders) {
                // The amplitude's standard uncertainty from the two coefficients', and Student's
                // factor for the order's own degrees of freedom.
                const double a = amplitude(m);
                const double c = doc.m_angleCos[m], s2 = doc.m_angleSin[m];
                // For a > 0, u follows from a = hypot(c, s) as sqrt(c^2 u_c^2 + s^2 u_s^2) / a. At
                // a = 0 that quotient is undefined, so the order's own uncertainty is used
                // instead.
                const double u = a > 0.0 ? std::sqrt(c * c * q.angleCosU[m] * q.angleCosU[m] +
                                                     s2 * s2 * q.angleSinU[m] * q.angleSinU[m]) / a
                                         : q.angleOrderU[m];
                // When the coverage is not known, the overall k is used for every order.
                const double k = q.coverageKnown ? StudentFactor(q.angleOrderDof[m]) : q.coverageFactor;
                b.push_back(FormatText("   %5d  %9.3f  %7.3f", m, a * ARCSEC_PER_RADIAN, k * u * ARCSEC_PER_RADIAN));
            }
            gap();
        }
        AppendWrapped(b,
                      q.blindAngleOrders.empty()
                          ? std::string("Blind orders: none of orders 1 to 30 is a multiple of the trace count.")
                          : "Blind orders: the angle error's orders " + OrderList(q.blindAngleOrders) +
                                " are not measured and read as zero.",
                      "  ");
        // This line is added only when there are spindle orders attributed to the part.
        if (!q.blindPartSpindleOrders.empty())
            AppendWrapped(b,
                          "  A spindle error of orders " + OrderList(q.blindPartSpindleOrders) +
                              " is attributed to the part error.",
                          "  ");
        gap();
        // In this branch nt does not divide 360, so nt is at least 7 and 360 / nt cannot divide by
        // zero.
        if (360 % std::max(nt, 1) != 0) {
            AppendWrapped(b,
                          q.setupTurns == SetupTurns::FileNames
                              ? FormatText("Set-up turns: the traces fit turns of %d whole degrees, as the files are "
                                           "named (turns of 360/%d leave %.1f times more).",
                                           360 / nt, nt, q.turnResidualRatio)
                              : FormatText("Set-up turns: the traces fit turns of 360/%d degrees (the file names' %d "
                                           "whole degrees leave %.1f times more).",
                                           nt, 360 / nt, q.turnResidualRatio),
                          "  ");
        } else {
            b.push_back(FormatText("Set-up turns: 360/%d degrees.", nt));
        }
        // Above 12 set-ups, the turns are given as one line with their range instead of a column
        // entry per set-up.
        if (q.turnsEstimated && nt > SPACED_UP_TO_TRACES) {
            // Many set-ups: their range, in one line.
            double lo = 0.0, hi = 0.0;
            for (int t = 1; t < nt; ++t) {
                lo = std::min(lo, q.setupTurnError[t]);
                hi = std::max(hi, q.setupTurnError[t]);
            }
            AppendWrapped(b,
                          FormatText("Turns of the set-ups from set-up 1: %+.0f to %+.0f arcsec, each +- %.0f (one "
                                     "standard uncertainty).",
                                     lo * ARCSEC_PER_RADIAN, hi * ARCSEC_PER_RADIAN, q.setupTurnU[1] * ARCSEC_PER_RADIAN),
                          "  ");
        } else if (q.turnsEstimated) {
            b.push_back("Turn of each set-up from set-up 1 (arcsec, +- one standard uncertainty):");
            std::vector<std::string> entries;
            // Set-ups are numbered from 1 and listed starting with set-up 2, because each turn is
            // measured from set-up 1.
            for (int t = 1; t < nt; ++t)
                entries.push_back(FormatText("%2d: %+5.0f +-%3.0f", t + 1, q.setupTurnError[t] * ARCSEC_PER_RADIAN,
                                             q.setupTurnU[t] * ARCSEC_PER_RADIAN));
            AppendColumns(b, entries);
        } else if (q.turnsNotEstimated == TurnsNotEstimated::FileNameTurns) {
            b.push_back("Turns of the set-ups: not stated (the traces were turned back by 360/T, not as they were).");
        } else if (q.turnsNotEstimated == TurnsNotEstimated::Unresolved) {
            AppendWrapped(b,
                          FormatText("Turns of the set-ups: not stated (the part's form is too round, or the traces "
                                     "too disturbed, to resolve %.2f degrees).",
                                     TURN_RESOLUTION_DEGREES),
                          "  ");
        } else {
            b.push_back(FormatText("Turns of the set-ups: not stated with fewer than %d set-ups.", FEWEST_SETUPS_FOR_TURNS));
        }
        gap();
        if (q.noiseEstimated) {
            b.push_back("Noise of each trace (uin RMS):");
            std::vector<std::string> entries;
            for (int t = 0; t < nt; ++t)
                entries.push_back(FormatText("%2d: %7.4f", t + 1, q.traceNoise[t] * MICRO));
            AppendColumns(b, entries);
        } else {
            b.push_back("Noise of each trace: not estimated");
        }
        gap();
        if (stated) {
            std::string leaves = FormatText(
                "What the compensation leaves: about %.3f arcsec RMS stays on the grating after compensating "
                "orders 1 to 30 (their uncertainty, and %.3f arcsec RMS of content above order 30",
                q.compensationLeavesRms * ARCSEC_PER_RADIAN, q.contentAbove30Rms * ARCSEC_PER_RADIAN);
            // How the parenthesis and sentence close depends on whether there are blind orders.
            leaves += q.blindAngleOrders.empty() ? ")." : "), besides the blind orders, which it does not hold.";
            AppendWrapped(b, leaves, "  ");
        }
        b.push_back(FormatText("Every sample is seen by at least %d of the %d set-ups.", q.minWindowCount, nt));
        gap();
        if (q.warnings.empty()) {
            b.push_back("Warnings: none");
        } else {
            b.push_back("Warnings:");
            // Each warning gets a leading dash, and its continuation lines get an indent of two
            // blanks.
            for (const QualityWarning& w : q.warnings)
                AppendWrapped(b, "- " + QualityWarningText(w, doc), "  ");
        }
    }
    // The method and evaluation lines close the body in every case, with or without figures.
    gap();
    AppendWrapped(b,
                  FormatText("Method: multi-step separation over %d set-ups; uncertainty from the set-ups' own "
                             "scatter and a closure check.",
                             nt),
                  "  ");
    // The date comes from EvaluationDate, so SOURCE_DATE_EPOCH also pins this line.
    b.push_back("Evaluated: " + EvaluationDate() + " (UTC), quorvelw version " + QUORVEL_VERSION);
    return s;
}

std::vector<std::string> SummaryLines(const CQuorvelwDoc& doc)
{
    // The lines follow the page's order, but leave out the title band and the date and gage lines.
    SummaryTexts s = ComposeSummary(doc);
    std::vector<std::string> lines{s.heading};
    lines.insert(lines.end(), s.head.begin(), s.head.end());
    lines.push_back(s.plotCaption);
    lines.insert(lines.end(), s.body.begin(), s.body.end());
    return lines;
}

void DrawSummaryReport(DrawingSurface& dc, const ReportView& view, const CQuorvelwDoc& doc)
{
    const ReportPage page = SetUpReportPage(dc, view);
    const int W = page.width;
    const int H = page.height;
    // Fractions of W and H truncate toward zero. Negative fractions of H place items below the
    // origin.
    const auto scaled = [](int length, double factor) { return static_cast<int>(length * factor); };

    const SurfaceFont titleFont(dc, SummaryTitleFont(page));
    const SurfaceFont bodyFont(dc, SummaryBodyFont(page));
    const SurfacePen anglePen(dc, {PS_SOLID, 50, PageColour::RED});
    const SurfacePen bandPen(dc, {PS_SOLID, 1, PageColour::NAVY});
    const SurfacePen gridPen(dc, {PS_SOLID, 1, PageColour::BLACK});

    // The summary is composed again on each draw, so the evaluation date is the day of drawing.
    const SummaryTexts text = ComposeSummary(doc);
    // The title's band is as tall as its screen font, so that it clears the header lines.
    DrawTitleBand(dc, {0, scaled(H, 0.06), W, scaled(H, 0.035)}, titleFont);
    DrawCenteredText(dc, {0, scaled(H, 0.035), W, 0}, ComposeDateAndGageLines(doc), bodyFont);
    // The heading uses the title font, just below the origin, and the head lines follow from 4 %
    // to 13 % of H below it.
    DrawCenteredText(dc, {0, scaled(H, -0.005), W, scaled(H, -0.035)}, text.heading, titleFont);
    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.04), scaled(W, 0.97), scaled(H, -0.13)},
                        Joined(text.head), bodyFont);

    // The angle error and the band +-U around it, in a ruled box.
    const int boxTop = scaled(H, -0.15);
    // The box spans 15 % to 35 % of H below the origin and 10 % to 90 % across; its caption sits
    // in the 2 % above it.
    const int boxBottom = scaled(H, -0.35);
    const int left = scaled(W, 0.1);
    const int right = scaled(W, 0.9);
    DrawCenteredText(dc, {0, boxTop + scaled(H, 0.02), W, boxTop}, text.plotCaption, bodyFont);
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    const CalibrationQuality& q = doc.m_quality;
    // The band is drawn under the same condition that lets SummaryPlotScale include it in the
    // scale.
    const bool band = q.Describes(doc) && q.uncertaintyStated;
    const double m = SummaryPlotScale(doc);
    const double mid = 0.5 * (boxTop + boxBottom);
    const double half = 0.5 * (boxTop - boxBottom);
    const auto y = [&](double v) {
        // Values are clamped to the box's half height, so no mark leaves the box. With m = 0,
        // every point sits on the middle line.
        return m == 0.0 ? TruncToInt(mid) : TruncToInt(mid + std::clamp(v / m, -1.0, 1.0) * half);
    };
    // This is called only when n > 0. The last sample lies one step short of right, so the curve
    // ends before the grid's right edge.
    const auto x = [&](int i) { return left + static_cast<int>(static_cast<double>(i) * (right - left) / n); };

    {
        PenSelection pens(dc, gridPen);
        DrawGrid(dc, {left, boxTop}, {right, boxBottom});
        if (n > 0) {
            // The band lines are drawn first, so the angle curve lies over them. Each is a
            // polyline of the error plus or minus k*u.
            if (band) {
                pens.Select(bandPen);
                for (const double sign : {1.0, -1.0}) {
                    dc.MoveTo({x(0), y(doc.m_angleErr[0] + sign * q.coverageFactor * q.angleU[0])});
                    for (int i = 1; i < n; ++i)
                        dc.LineTo({x(i), y(doc.m_angleErr[i] + sign * q.coverageFactor * q.angleU[i])});
                }
            }
            pens.Select(anglePen);
            dc.MoveTo({x(0), y(doc.m_angleErr[0])});
            for (int i = 1; i < n; ++i)
                dc.LineTo({x(i), y(doc.m_angleErr[i])});
        }
    }

    // The body fills the page from 37 % to 98 % of H below the origin.
    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.37), scaled(W, 0.97), scaled(H, -0.98)},
                        Joined(text.body), bodyFont);
}
