/*
 * Turns the result of two calibrations into report lines, JSON, CSV and a drawn page, where the
 * two are either combined into one or one is compared against a reference. The Agreement inside
 * each result feeds the shared pieces: the order table, the warnings built from its differing,
 * blind and one-sided orders, the notes and the verdict. TwoMeasurementLines, TwoMeasurementJson
 * and TwoMeasurementCsv choose the combined or compared path by page.compare.
 * DrawTwoMeasurementPage splits the first HEAD_LINES lines off as the head, wraps both parts to
 * the page width, and draws them around a plot of the curve within its uncertainty band.
 */
#include "reports/TwoMeasurementReport.h"

#include "reports/ConformityText.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "reports/FormatText.h"
#include "reports/JsonText.h"
#include "reports/PagePieces.h"
#include "reports/SurfaceGuards.h"

#include <algorithm>
#include <cmath>

namespace {

double Arcsec(double rad) { return rad * ARCSEC_PER_RADIAN; }

// The orders named by a disagreement, the largest difference among them and its E_n.
struct Named {
    double largest = 0.0;  // rad, amplitude of the difference
    double en = 0.0;
};

// Orders in differing are 1-based and index orders at order - 1. largest is the greatest length of
// the B - A coefficient vector: a difference of 3 and 4 urad in cos and sin gives 5 urad. largest
// and en may come from different orders, and both stay 0 when no order differs.
Named NamedOrders(const Agreement& g)
{
    Named n;
    for (int m : g.differing) {
        const OrderPair& p = g.orders[static_cast<std::size_t>(m - 1)];
        n.largest = std::max(n.largest, std::hypot(p.b.cos - p.a.cos, p.b.sin - p.a.sin));
        n.en = std::max(n.en, p.en);
    }
    return n;
}

std::string Chi2Text(const Agreement& g)
{
    // %% prints a literal percent sign.
    return FormatText("chi2 = %.1f against its 99 %% point %.1f for %d degrees of freedom", g.chi2, g.chi2Limit,
                      g.dof);
}

// Gives one sentence for all orders neither measurement sees, with the verb matching the count,
// and nothing when there are none.
std::vector<std::string> BlindWarnings(const Agreement& g)
{
    if (g.blindInBoth.empty())
        return {};
    const bool one = g.blindInBoth.size() == 1;
    return {"The angle error's " + OrdersText(g.blindInBoth) + (one ? " is" : " are") +
            " blind in both measurements: not measured, read as zero."};
}

void OrderTable(std::vector<std::string>& lines, const Agreement& g, const char* resultName)
{
    lines.push_back(FormatText("%5s  %-5s  %9s  %9s  %9s  %9s  %6s", "order", "from", "A", "B", resultName,
                               "U (k=2)", "E_n"));
    // A NaN cosine marks a coefficient that this measurement or result does not have, printed as
    // -; otherwise the amplitude is printed in arcsec.
    const auto amplitude = [](double c, double s) {
        return std::isnan(c) ? std::string("-") : FormatText("%.3f", Arcsec(std::hypot(c, s)));
    };
    for (const OrderPair& p : g.orders) {
        // The U column is EN_COVERAGE_FACTOR times the result's URms, in arcsec, not the combined
        // result's own coverage factor. The c_str() pointers of the temporary strings stay valid
        // until FormatText returns, because temporaries live to the end of the full expression.
        lines.push_back(FormatText("%5d  %-5s  %9s  %9s  %9s  %9s  %6s", p.order, OrderSourceName(p.source),
                                   amplitude(p.a.cos, p.a.sin).c_str(), amplitude(p.b.cos, p.b.sin).c_str(),
                                   amplitude(p.result.cos, p.result.sin).c_str(),
                                   std::isnan(p.result.uCos)
                                       ? "-"
                                       : FormatText("%.3f", Arcsec(EN_COVERAGE_FACTOR * p.result.URms())).c_str(),
                                   std::isnan(p.en) ? "-" : FormatText("%.2f", p.en).c_str()));
    }
}

// Writes three lines per measurement. The head that DrawTwoMeasurementPage takes, HEAD_LINES = 7,
// counts on this: two identities and one result line.
void IdentityLines(std::vector<std::string>& lines, const char* label, const MeasurementIdentity& m)
{
    lines.push_back(std::string(label) + ": " + m.file);
    lines.push_back(FormatText("   %d traces of %d samples, collected %s", m.traces, m.points, m.date.c_str()));
    lines.push_back("   Gage: " + m.gage + ", Grating: " + m.grating);
}

// Adds nothing, not even the heading, when items is empty.
void ListLines(std::vector<std::string>& lines, const char* heading, const std::vector<std::string>& items)
{
    if (items.empty())
        return;
    lines.push_back(heading);
    for (const std::string& s : items)
        lines.push_back("  " + s);
}

void MeasurementJson(ObjectWriter& o, const char* key, const MeasurementIdentity& m, std::string& out)
{
    // Writes the key first, then a nested writer at indent 2 appends the object to the same out
    // string. Its Close ends the object before the outer writer continues.
    o.Key(key);
    ObjectWriter r(out, 2);
    r.String("file", m.file);
    r.String("strDate", m.date);
    r.String("strGageInfo", m.gage);
    r.String("strGratingInfo", m.grating);
    r.Integer("nPoints", m.points);
    r.Integer("nTraces", m.traces);
    r.Close();
}

void OrdersJson(ObjectWriter& o, const Agreement& g, std::string& out)
{
    o.Key("orders");
    // The array is written by hand into out. Each element starts on its own line at indent 4, with
    // a comma before every element but the first, and the closing bracket sits at indent 2.
    out += '[';
    for (std::size_t i = 0; i < g.orders.size(); ++i) {
        const OrderPair& p = g.orders[i];
        out += i ? ",\n    " : "\n    ";
        ObjectWriter r(out, 4);
        r.Integer("order", p.order);
        r.String("source", OrderSourceName(p.source));
        r.Number("cosA", p.a.cos);
        r.Number("sinA", p.a.sin);
        r.Number("uCosA", p.a.uCos);
        r.Number("uSinA", p.a.uSin);
        r.Number("cosB", p.b.cos);
        r.Number("sinB", p.b.sin);
        r.Number("uCosB", p.b.uCos);
        r.Number("uSinB", p.b.uSin);
        r.Number("cos", p.result.cos);
        r.Number("sin", p.result.sin);
        r.Number("uCos", p.result.uCos);
        r.Number("uSin", p.result.uSin);
        r.Number("En", p.en);
        r.Close();
    }
    out += "\n  ]";
}

void AgreementJson(ObjectWriter& o, const Agreement& g)
{
    o.Key("consistent");
    // Raw writes the bare JSON literal true or false, not a quoted string.
    o.Raw(g.consistent ? "true" : "false");
    o.Number("chi2", g.chi2);
    o.Integer("dof", g.dof);
    o.Number("chi2Limit", g.chi2Limit);
    o.Number("maxEn", g.maxEn);
    o.Integers("differingOrders", g.differing);
    o.Integers("blindOrders", g.blindInBoth);
}

// Sample j of n is labelled at the end of its step: with n = 360, j = 0 gives 1 degree and j = 359
// gives 360.
double Degrees(int j, int n) { return (j + 1) * 360.0 / n; }

}  // namespace

const char* OrderSourceName(OrderSource source)
{
    // Blind, and any value outside the four enumerators, falls through to "blind".
    switch (source) {
    case OrderSource::A:
        return "A";
    case OrderSource::B:
        return "B";
    case OrderSource::Both:
        return "both";
    case OrderSource::Blind:
        break;
    }
    return "blind";
}

std::string OrdersText(const std::vector<int>& orders)
{
    // Joins the orders with commas and a final "and": {3} gives "order 3", and {2, 4, 6} gives
    // "orders 2, 4 and 6". An empty list gives just "orders ".
    std::string out = orders.size() == 1 ? "order " : "orders ";
    for (std::size_t i = 0; i < orders.size(); ++i) {
        if (i > 0)
            out += i + 1 == orders.size() ? " and " : ", ";
        out += std::to_string(orders[i]);
    }
    return out;
}

std::string TwoMeasurementRefusal(const char* verb, const TwoMeasurementStatus& status, const MeasurementIdentity& a,
                                  const MeasurementIdentity& b)
{
    // which decides who is named: 0 names A's file, 1 names B's file, and any other value names
    // the result itself.
    const std::string who = status.which == 0 ? a.file : status.which == 1 ? b.file : std::string("the result");
    return std::string("Can't ") + verb + " the measurements: " + who + " " + status.reason;
}

std::vector<std::string> CombinedWarnings(const CombinedResult& r)
{
    const Agreement& g = r.agreement;
    std::vector<std::string> w;
    // The disagreement warning comes first, then the blind-order warning; the page list and the
    // JSON warnings array keep this order.
    if (!g.consistent) {
        const Named n = NamedOrders(g);
        w.push_back(FormatText("A and B disagree at %s, by up to %.3f arcsec (E_n = %.2f; %s): something changed "
                               "between the two measurements (the grating moved on the spindle, a different zero, a "
                               "set-up fault). The combined result is not to be trusted.",
                               OrdersText(g.differing).c_str(), Arcsec(n.largest), n.en, Chi2Text(g).c_str()));
    }
    const std::vector<std::string> blind = BlindWarnings(g);
    w.insert(w.end(), blind.begin(), blind.end());
    return w;
}

std::vector<std::string> ComparedWarnings(const ComparedResult& r)
{
    const Agreement& g = r.agreement;
    std::vector<std::string> w;
    if (!g.consistent) {
        const Named n = NamedOrders(g);
        w.push_back(FormatText("The new calibration differs from the reference at %s, by up to %.3f arcsec "
                               "(E_n = %.2f; %s): the grating or its mounting has changed, or one of the "
                               "measurements has a fault.",
                               OrdersText(g.differing).c_str(), Arcsec(n.largest), n.en, Chi2Text(g).c_str()));
    }
    // Orders that only one calibration sees, with source A or B, are not compared and are listed
    // in their own warning.
    std::vector<int> oneOnly;
    for (const OrderPair& p : g.orders)
        if (p.source == OrderSource::A || p.source == OrderSource::B)
            oneOnly.push_back(p.order);
    if (!oneOnly.empty())
        w.push_back("The angle error's " + OrdersText(oneOnly) + (oneOnly.size() == 1 ? " is" : " are") +
                    " seen by one calibration only and not compared.");
    const std::vector<std::string> blind = BlindWarnings(g);
    w.insert(w.end(), blind.begin(), blind.end());
    return w;
}

std::vector<std::string> AgreementNotes(const Agreement& g)
{
    if (g.noted.empty())
        return {};
    // Gives one note naming the noted orders, with g.dof as the count of coefficients, and nothing
    // when no order is noted.
    return {FormatText("E_n between 1 and 2 at %s: among %d coefficients some happen by chance.",
                       OrdersText(g.noted).c_str(), g.dof)};
}

std::string CompareVerdict(const ComparedResult& r)
{
    const Agreement& g = r.agreement;
    // The inconsistent verdict repeats the figures of the disagreement warning, without the chi2
    // part.
    if (g.consistent)
        return "consistent with the reference";
    const Named n = NamedOrders(g);
    std::string orders = OrdersText(g.differing);
    return FormatText("differs from the reference at %s, by up to %.3f arcsec (E_n = %.2f)", orders.c_str(),
                      Arcsec(n.largest), n.en);
}

Conformity CombinedConformity(const CombinedResult& r, double tolerance)
{
    // Conformity is judged on the larger of |angleMax| and |angleMin|, together with the result's
    // expanded U: max 0.4 and min -0.7 arcsec give 0.7.
    Conformity c = DecideConformity(std::max(std::fabs(r.angleMax), std::fabs(r.angleMin)), r.expandedU, tolerance);
    // No statement on a result that is not to be trusted.
    if (!r.agreement.consistent) {
        c.decision = ConformityDecision::Undecided;
        c.disagreement = true;
    }
    return c;
}

std::vector<std::string> CombinedLines(const CombinedResult& r, const MeasurementIdentity& a, const MeasurementIdentity& b,
                                       double tolerance)
{
    std::vector<std::string> lines;
    IdentityLines(lines, "A", a);
    IdentityLines(lines, "B", b);
    // This is the seventh line, the last of the head that DrawTwoMeasurementPage puts above the
    // plot. A line added before it would push it into the body.
    lines.push_back(FormatText("Combined angle error at %d samples: max %+.3f, min %+.3f arcsec, U = %.3f arcsec "
                               "(k = %.2f)",
                               r.points, Arcsec(r.angleMax), Arcsec(r.angleMin), Arcsec(r.expandedU),
                               r.coverageFactor));
    lines.push_back(r.agreement.consistent ? "A and B agree on the orders both see."
                                           : "A and B disagree: see the warnings.");
    lines.push_back("Orders of the angle error (amplitudes in arcsec):");
    OrderTable(lines, r.agreement, "combined");
    ListLines(lines, "Warnings:", CombinedWarnings(r));
    ListLines(lines, "Notes:", AgreementNotes(r.agreement));
    // A NaN tolerance means no conformity statement, and the conformity lines are left out
    // entirely.
    if (!std::isnan(tolerance)) {
        const std::vector<std::string> c = ConformityLines(CombinedConformity(r, tolerance));
        lines.insert(lines.end(), c.begin(), c.end());
    }
    lines.push_back("Method: where one measurement is blind (T divides the order) the other's coefficients; "
                    "where both see, the inverse-variance weighted mean; E_n with k = 2.");
    return lines;
}

std::vector<std::string> ComparedLines(const ComparedResult& r, const MeasurementIdentity& reference,
                                       const MeasurementIdentity& fresh, double tolerance)
{
    std::vector<std::string> lines;
    IdentityLines(lines, "Reference (A)", reference);
    IdentityLines(lines, "New (B)", fresh);
    // largest is the greatest absolute difference over all samples, and 0 when there are none.
    double largest = 0.0;
    for (double d : r.difference)
        largest = std::max(largest, std::fabs(d));
    // This seventh line closes the head, so the verdict after it opens the body.
    lines.push_back(FormatText("Difference new - reference: up to %.3f arcsec; largest E_n per sample %.2f",
                               Arcsec(largest), r.maxSampleEn));
    lines.push_back("Verdict: " + CompareVerdict(r));
    lines.push_back("Orders of the angle error (amplitudes in arcsec):");
    OrderTable(lines, r.agreement, "B - A");
    ListLines(lines, "Warnings:", ComparedWarnings(r));
    ListLines(lines, "Notes:", AgreementNotes(r.agreement));
    if (!std::isnan(tolerance)) {
        // Conformity judges the new calibration on its own largest error and U, not on its
        // difference from the reference.
        const std::vector<std::string> c = ConformityLines(DecideConformity(fresh.largestAbs, fresh.expandedU, tolerance));
        lines.push_back("The new calibration:");
        lines.insert(lines.end(), c.begin(), c.end());
    }
    lines.push_back("Method: the orders both see; E_n = |B - A| / sqrt(U_A^2 + U_B^2) with k = 2.");
    return lines;
}

void AppendConformityJson(std::string& out, int indent, const Conformity& c)
{
    ObjectWriter o(out, indent);
    o.Number("tolerance", c.tolerance);
    o.String("decision", ConformityDecisionName(c.decision));
    o.String("rule", CONFORMITY_RULE);
    o.Number("maxAbsAngleErr", c.largest);
    o.Number("expandedU", c.expandedU);
    o.Close();
}

std::string CombinedJson(const CombinedResult& r, const MeasurementIdentity& a, const MeasurementIdentity& b,
                         double tolerance)
{
    std::string out;
    // Reserves room for the three per-sample arrays at about 26 characters a number, plus 16 KiB
    // for everything else.
    out.reserve(static_cast<std::size_t>(r.points) * 3 * 26 + 16 * 1024);
    ObjectWriter o(out, 0);
    MeasurementJson(o, "A", a, out);
    MeasurementJson(o, "B", b, out);
    o.Integer("nPoints", r.points);
    // Numbers reads r.points values from each vector's data, so each vector needs at least that
    // many.
    o.Numbers("angleErr", r.angleErr.data(), r.points);
    o.Numbers("angleU", r.angleU.data(), r.points);
    o.Numbers("angleExpandedU", r.angleExpandedU.data(), r.points);
    o.Number("coverageFactor", r.coverageFactor);
    o.Number("effectiveDof", r.effectiveDof);
    o.Number("angleExpandedUMax", r.expandedU);
    o.Number("angleMax", r.angleMax);
    o.Number("angleMin", r.angleMin);
    OrdersJson(o, r.agreement, out);
    AgreementJson(o, r.agreement);
    o.Strings("warnings", CombinedWarnings(r));
    o.Strings("notes", AgreementNotes(r.agreement));
    // The conformity object is written only when a tolerance is given (not NaN), nested at indent
    // 2 after its key.
    if (!std::isnan(tolerance)) {
        o.Key("conformity");
        AppendConformityJson(out, 2, CombinedConformity(r, tolerance));
    }
    o.Close();
    out += '\n';
    return out;
}

std::string ComparedJson(const ComparedResult& r, const MeasurementIdentity& reference, const MeasurementIdentity& fresh,
                         double tolerance)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(r.points) * 3 * 26 + 16 * 1024);
    ObjectWriter o(out, 0);
    MeasurementJson(o, "reference", reference, out);
    MeasurementJson(o, "new", fresh, out);
    o.Integer("nPoints", r.points);
    o.Numbers("difference", r.difference.data(), r.points);
    o.Numbers("differenceU", r.differenceU.data(), r.points);
    o.Numbers("differenceEn", r.sampleEn.data(), r.points);
    o.Number("maxSampleEn", r.maxSampleEn);
    OrdersJson(o, r.agreement, out);
    AgreementJson(o, r.agreement);
    o.String("verdict", CompareVerdict(r));
    o.Strings("warnings", ComparedWarnings(r));
    o.Strings("notes", AgreementNotes(r.agreement));
    if (!std::isnan(tolerance)) {
        o.Key("conformity");
        // As on the page, conformity here is that of the new calibration alone.
        AppendConformityJson(out, 2, DecideConformity(fresh.largestAbs, fresh.expandedU, tolerance));
    }
    o.Close();
    out += '\n';
    return out;
}

std::string CombinedCsv(const CombinedResult& r)
{
    // Writes one row per sample, with j counted from 0 and the angle from Degrees. Each quantity
    // appears in urad (times MICRO) and in arcsec.
    std::string out = "j,angle_deg,angle_urad,angle_arcsec,angle_u_urad,angle_u_arcsec,angle_U_urad,angle_U_arcsec\n";
    for (int j = 0; j < r.points; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        out += FormatText("%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f\n", j, Degrees(j, r.points), r.angleErr[k] * MICRO,
                          Arcsec(r.angleErr[k]), r.angleU[k] * MICRO, Arcsec(r.angleU[k]),
                          r.angleExpandedU[k] * MICRO, Arcsec(r.angleExpandedU[k]));
    }
    return out;
}

std::string ComparedCsv(const ComparedResult& r)
{
    // Uses the same layout as the combined CSV, but ends with the per-sample E_n to four decimals
    // in place of a urad/arcsec pair.
    std::string out = "j,angle_deg,difference_urad,difference_arcsec,difference_u_urad,difference_u_arcsec,En\n";
    for (int j = 0; j < r.points; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        out += FormatText("%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.4f\n", j, Degrees(j, r.points), r.difference[k] * MICRO,
                          Arcsec(r.difference[k]), r.differenceU[k] * MICRO, Arcsec(r.differenceU[k]),
                          r.sampleEn[k]);
    }
    return out;
}

std::vector<std::string> TwoMeasurementLines(const TwoMeasurementPage& page)
{
    // Only the result that page.compare selects is read.
    return page.compare ? ComparedLines(page.compared, page.a, page.b, page.tolerance)
                        : CombinedLines(page.combined, page.a, page.b, page.tolerance);
}

std::string TwoMeasurementJson(const TwoMeasurementPage& page)
{
    return page.compare ? ComparedJson(page.compared, page.a, page.b, page.tolerance)
                        : CombinedJson(page.combined, page.a, page.b, page.tolerance);
}

std::string TwoMeasurementCsv(const TwoMeasurementPage& page)
{
    return page.compare ? ComparedCsv(page.compared) : CombinedCsv(page.combined);
}

namespace {

// A printed line of the body font holds about 88 characters across the page.
constexpr std::size_t PAGE_LINE_WIDTH = 86;
// Must match the head lines that CombinedLines and ComparedLines put first: three per measurement
// and one result line.
constexpr std::size_t HEAD_LINES = 7;  // both measurements (three lines each) and the result's line
constexpr double HEAD_HEIGHT = 0.11;   // of the page's height, under the heading
constexpr double BODY_HEIGHT = 0.635;  // under the plot

// Lines longer than the page breaks at blanks; the rest of such a line is indented.
std::string PageText(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& text : lines) {
        std::string line;
        std::size_t pos = 0;
        // Looping while pos <= size lets an empty text pass once, so an empty input line still
        // gives one empty output line. Consecutive blanks yield empty words, which come back as
        // extra spaces.
        while (pos <= text.size()) {
            std::size_t end = text.find(' ', pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string word = text.substr(pos, end - pos);
            // A word that would push the line past PAGE_LINE_WIDTH starts a new line indented by
            // four blanks. The size guard keeps a line holding no more than that indent from being
            // flushed. A single word longer than the page therefore stays on the line it starts,
            // and no empty line appears before it: a 100-character first word is printed whole.
            if (line.size() > 4 && line.size() + 1 + word.size() > PAGE_LINE_WIDTH) {
                out += line + "\n";
                line = "    " + word;
            } else {
                line += (pos == 0 ? "" : " ") + word;
            }
            pos = end + 1;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

void DrawTwoMeasurementPage(DrawingSurface& dc, const ReportView& view, const TwoMeasurementPage& page)
{
    const ReportPage p = SetUpReportPage(dc, view);
    const int W = p.width;
    const int H = p.height;
    const auto scaled = [](int length, double factor) { return static_cast<int>(length * factor); };

    const std::vector<std::string> lines = TwoMeasurementLines(page);
    const std::size_t split = std::min(lines.size(), HEAD_LINES);
    // The head takes at most HEAD_LINES lines; a shorter list leaves the body empty.
    const std::string head = PageText({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(split)});
    const std::string body = PageText({lines.begin() + static_cast<std::ptrdiff_t>(split), lines.end()});
    // The summary's body font, smaller where the lines would not fit their areas (the screen's
    // font is the larger): a line takes about 1.1 times the font's height.
    const auto count = [](const std::string& text) { return static_cast<double>(std::count(text.begin(), text.end(), '\n')); };
    // This is the font height as a fraction of the page, the smaller of what the two areas allow.
    // For example, 7 head lines give 0.11 / 7.7 = 0.0143 and 40 body lines give 0.635 / 44 =
    // 0.0144, so 0.0143 goes to SummaryBodyFont. The max(1, ...) avoids dividing by zero when a
    // part is empty.
    const double fitting = std::min(HEAD_HEIGHT / (1.1 * std::max(1.0, count(head))),
                                    BODY_HEIGHT / (1.1 * std::max(1.0, count(body))));
    // The calibration summary's fonts and pens.
    const SurfaceFont titleFont(dc, SummaryTitleFont(p));
    const SurfaceFont bodyFont(dc, SummaryBodyFont(p, fitting));
    // The pens are declared before the PenSelection further down. The selection is therefore
    // undone at the end of its block while all three pens still exist.
    const SurfacePen curvePen(dc, {PS_SOLID, 50, PageColour::RED});
    const SurfacePen bandPen(dc, {PS_SOLID, 1, PageColour::NAVY});
    const SurfacePen gridPen(dc, {PS_SOLID, 1, PageColour::BLACK});

    DrawTitleBand(dc, {0, scaled(H, 0.06), W, scaled(H, 0.035)}, titleFont);
    DrawCenteredText(dc, {0, scaled(H, -0.005), W, scaled(H, -0.035)},
                     page.compare ? "Comparison with the reference" : "Combined measurements", titleFont);
    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.04), scaled(W, 0.97), scaled(H, -0.04 - HEAD_HEIGHT)}, head,
                        bodyFont);

    // The result and the band +-U around it, in a ruled box.
    const std::vector<double>& curve = page.compare ? page.compared.difference : page.combined.angleErr;
    const std::vector<double>& u = page.compare ? page.compared.differenceU : page.combined.angleU;
    // Only the samples that both vectors hold are plotted.
    const int n = static_cast<int>(std::min(curve.size(), u.size()));
    // The combined result's U; the difference's band at k = 2, as E_n takes it.
    const double band = page.compare ? EN_COVERAGE_FACTOR : page.combined.coverageFactor;
    // m is the largest |value| + band * u over the samples, the half-height of the plot. A NaN
    // term drops out, because std::max keeps m when the comparison with NaN is false. An infinite
    // term makes m infinite, and that is reset to 0, which draws every point on the middle line.
    double m = 0.0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(curve[static_cast<std::size_t>(i)]) + band * u[static_cast<std::size_t>(i)]);
    if (!std::isfinite(m))
        m = 0.0;
    const int boxTop = scaled(H, -0.18);
    const int boxBottom = scaled(H, -0.34);
    const int left = scaled(W, 0.1);
    const int right = scaled(W, 0.9);
    // The caption gives m / 5 in arcsec per division, and names the band U for the combined result
    // and 2u for the difference, matching band.
    DrawCenteredText(dc, {0, boxTop + scaled(H, 0.02), W, boxTop},
                     FormatText("%s (arcsec) within +-%s: %.3f arcsec/div",
                                page.compare ? "difference new - reference" : "combined angle error",
                                page.compare ? "2u" : "U", Arcsec(m) / 5),
                     bodyFont);
    const double mid = 0.5 * (boxTop + boxBottom);
    const double half = 0.5 * (boxTop - boxBottom);
    // Values map linearly from -m..m onto the box, with positive values upward since boxTop is
    // above boxBottom, and are clamped to its edges. With m = 0 every point lies on the middle
    // line.
    const auto y = [&](double v) {
        return m == 0.0 ? TruncToInt(mid) : TruncToInt(mid + std::clamp(v / m, -1.0, 1.0) * half);
    };
    // x divides by n, so it is only called when n > 0. Sample i sits at left + i * (right - left)
    // / n, so the last sample falls one step short of right.
    const auto x = [&](int i) { return left + static_cast<int>(static_cast<double>(i) * (right - left) / n); };
    {
        // This selects the grid pen and remembers the surface's previous pen. The later Select
        // calls switch pens without changing what is remembered, and leaving the block selects the
        // previous pen back.
        PenSelection pens(dc, gridPen);
        DrawGrid(dc, {left, boxTop}, {right, boxBottom});
        if (n > 0) {
            pens.Select(bandPen);
            // Draws the upper and then the lower edge of the band, each as one polyline.
            for (const double sign : {1.0, -1.0}) {
                dc.MoveTo({x(0), y(curve[0] + sign * band * u[0])});
                for (int i = 1; i < n; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i);
                    dc.LineTo({x(i), y(curve[k] + sign * band * u[k])});
                }
            }
            pens.Select(curvePen);
            dc.MoveTo({x(0), y(curve[0])});
            for (int i = 1; i < n; ++i)
                dc.LineTo({x(i), y(curve[static_cast<std::size_t>(i)])});
        }
    }

    // The body starts under the plot box and fills BODY_HEIGHT of the page, the height its font
    // was fitted to.
    DrawLeftAlignedText(dc, {scaled(W, 0.03), scaled(H, -0.355), scaled(W, 0.97), scaled(H, -0.355 - BODY_HEIGHT)},
                        body, bodyFont);
}
