#include "analysis/TwoMeasurements.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The regularized lower incomplete gamma function P(a, x), a > 0, x >= 0: its series below
// a + 1, its continued fraction (modified Lentz) above.
double RegularizedGammaP(double a, double x)
{
    if (x <= 0.0)
        return 0.0;
    const double lead = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0) {
        double term = 1.0 / a, sum = term;
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-16)
                break;
        }
        return sum * std::exp(lead);
    }
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < 1e-16)
            break;
    }
    return 1.0 - std::exp(lead) * h;
}

bool BlindAt(const CQuorvelwDoc& doc, int order)
{
    return doc.m_nTraces > 0 && order % doc.m_nTraces == 0;
}

// The orders of a and b side by side, the result left to the caller; E_n and chi2 over the
// coefficients both see.
Agreement Agree(const CQuorvelwDoc& a, const CQuorvelwDoc& b)
{
    Agreement g;
    double chi2 = 0.0;
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        OrderPair p;
        p.order = m;
        const bool blindA = BlindAt(a, m), blindB = BlindAt(b, m);
        p.cosA = blindA ? NaN : a.m_angleCos[m];
        p.sinA = blindA ? NaN : a.m_angleSin[m];
        p.uA = blindA ? NaN : a.m_quality.angleOrderU[m];
        p.cosB = blindB ? NaN : b.m_angleCos[m];
        p.sinB = blindB ? NaN : b.m_angleSin[m];
        p.uB = blindB ? NaN : b.m_quality.angleOrderU[m];
        p.cos = p.sin = p.u = p.en = NaN;
        p.source = blindA ? (blindB ? OrderSource::Blind : OrderSource::B) : (blindB ? OrderSource::A : OrderSource::Both);
        if (p.source == OrderSource::Both) {
            const double var = p.uA * p.uA + p.uB * p.uB;
            const double dc = p.cosA - p.cosB, ds = p.sinA - p.sinB;
            chi2 += (dc * dc + ds * ds) / var;
            g.dof += 2;
            const double bigU = EN_COVERAGE_FACTOR * std::sqrt(var);
            p.en = std::max(std::fabs(dc), std::fabs(ds)) / bigU;
        }
        if (p.source == OrderSource::Blind)
            g.blindInBoth.push_back(m);
        g.orders.push_back(p);
    }
    g.chi2 = g.dof > 0 ? chi2 : NaN;
    g.chi2Limit = g.dof > 0 ? ChiSquareQuantile(CHI2_WARNING_PROBABILITY, g.dof) : NaN;
    g.maxEn = NaN;
    std::vector<int> over2;
    int worst = 0;
    for (const OrderPair& p : g.orders) {
        if (p.source != OrderSource::Both)
            continue;
        if (std::isnan(g.maxEn) || p.en > g.maxEn) {
            g.maxEn = p.en;
            worst = p.order;
        }
        if (p.en > EN_WARNING_LIMIT)
            over2.push_back(p.order);
        else if (p.en > EN_NOTE_LIMIT)
            g.noted.push_back(p.order);
    }
    const bool chi2Fails = g.dof > 0 && g.chi2 > g.chi2Limit;
    g.consistent = over2.empty() && !chi2Fails;
    if (!over2.empty()) {
        g.differing = over2;
    } else if (chi2Fails) {
        // No single order stands out: the disagreement is spread; the orders beyond E_n = 1
        // are named, or the largest one.
        g.differing = g.noted.empty() ? std::vector<int>{worst} : g.noted;
        g.noted.clear();
    }
    return g;
}

// The angle error of the orders in coefs at sample j of n.
double Curve(const std::vector<OrderPair>& orders, bool difference, int j, int n)
{
    const double theta = (j + 1) * TWO_PI / n;
    double sum = 0.0;
    for (const OrderPair& p : orders) {
        if (difference ? p.source != OrderSource::Both : p.source == OrderSource::Blind)
            continue;
        sum += p.cos * std::cos(p.order * theta) + p.sin * std::sin(p.order * theta);
    }
    return sum;
}

// The sample of a revolution of n nearest to sample j of a revolution of from.
int NearestSample(int j, int from, int n)
{
    const long long k = (static_cast<long long>(j + 1) * n + from / 2) / from - 1;  // (j+1)/from = (k+1)/n
    return static_cast<int>(((k % n) + n) % n);
}

}  // namespace

double ChiSquareQuantile(double p, int dof)
{
    if (dof < 1 || !(p > 0.0 && p < 1.0))
        return NaN;
    const double a = 0.5 * dof;
    double lo = 0.0, hi = std::max(1.0, 2.0 * dof);
    while (RegularizedGammaP(a, 0.5 * hi) < p)
        hi *= 2.0;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (RegularizedGammaP(a, 0.5 * mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TwoMeasurementStatus CheckUsable(const CQuorvelwDoc& doc, int which)
{
    if (doc.m_bDataLoaded != 1)
        return {false, which, "holds no measurement"};
    const CalibrationQuality& q = doc.m_quality;
    if (!q.valid || !q.Describes(doc))
        return {false, which, "has no quality figures for its results"};
    if (!q.uncertaintyStated)
        return {false, which, "states no uncertainty"};
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        if (!BlindAt(doc, m) && !(std::isfinite(q.angleOrderU[m]) && q.angleOrderU[m] > 0.0))
            return {false, which, "states no uncertainty for every order"};
    }
    return {};
}

TwoMeasurementStatus CombineMeasurements(const CQuorvelwDoc& a, const CQuorvelwDoc& b, int points,
                                         CombinedResult& out)
{
    out = CombinedResult();
    for (const TwoMeasurementStatus& s : {CheckUsable(a, 0), CheckUsable(b, 1)})
        if (!s.ok)
            return s;
    const int n = points == 0 ? a.m_nPoints : points;
    if (n < MIN_POINTS || n > MAX_POINTS)
        return {false, -1, "needs between 61 and 7200 samples"};

    out.agreement = Agree(a, b);
    double var = 0.0;
    for (OrderPair& p : out.agreement.orders) {
        switch (p.source) {
        case OrderSource::A:
            p.cos = p.cosA, p.sin = p.sinA, p.u = p.uA;
            break;
        case OrderSource::B:
            p.cos = p.cosB, p.sin = p.sinB, p.u = p.uB;
            break;
        case OrderSource::Both: {
            const double wA = 1.0 / (p.uA * p.uA), wB = 1.0 / (p.uB * p.uB);
            p.cos = (wA * p.cosA + wB * p.cosB) / (wA + wB);
            p.sin = (wA * p.sinA + wB * p.sinB) / (wA + wB);
            p.u = 1.0 / std::sqrt(wA + wB);
            break;
        }
        case OrderSource::Blind:
            continue;
        }
        var += p.u * p.u;
    }
    out.points = n;
    out.angleErr.resize(static_cast<std::size_t>(n));
    out.angleU.assign(static_cast<std::size_t>(n), std::sqrt(var));
    out.angleExpandedU.assign(static_cast<std::size_t>(n), out.coverageFactor * std::sqrt(var));
    out.angleMax = -std::numeric_limits<double>::infinity();
    out.angleMin = std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j) {
        const double v = Curve(out.agreement.orders, false, j, n);
        out.angleErr[static_cast<std::size_t>(j)] = v;
        out.angleMax = std::max(out.angleMax, v);
        out.angleMin = std::min(out.angleMin, v);
    }
    out.expandedU = out.coverageFactor * std::sqrt(var);
    return {};
}

TwoMeasurementStatus CompareMeasurements(const CQuorvelwDoc& reference, const CQuorvelwDoc& fresh,
                                         ComparedResult& out)
{
    out = ComparedResult();
    for (const TwoMeasurementStatus& s : {CheckUsable(reference, 0), CheckUsable(fresh, 1)})
        if (!s.ok)
            return s;
    out.agreement = Agree(reference, fresh);
    for (OrderPair& p : out.agreement.orders) {
        if (p.source != OrderSource::Both)
            continue;
        p.cos = p.cosB - p.cosA;
        p.sin = p.sinB - p.sinA;
        p.u = std::sqrt(p.uA * p.uA + p.uB * p.uB);
    }
    const int n = reference.m_nPoints;
    out.points = n;
    out.difference.resize(static_cast<std::size_t>(n));
    out.differenceU.resize(static_cast<std::size_t>(n));
    out.sampleEn.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double uR = reference.m_quality.angleU[j];
        const double uN = fresh.m_quality.angleU[NearestSample(j, n, fresh.m_nPoints)];
        const double d = Curve(out.agreement.orders, true, j, n);
        const double u = std::sqrt(uR * uR + uN * uN);
        out.difference[static_cast<std::size_t>(j)] = d;
        out.differenceU[static_cast<std::size_t>(j)] = u;
        out.sampleEn[static_cast<std::size_t>(j)] = std::fabs(d) / (EN_COVERAGE_FACTOR * u);
        out.maxSampleEn = std::max(out.maxSampleEn, out.sampleEn[static_cast<std::size_t>(j)]);
    }
    return {};
}

Conformity DecideConformity(double largestAbsError, double expandedU, double tolerance)
{
    Conformity c;
    c.tolerance = tolerance;
    c.largest = largestAbsError;
    c.expandedU = expandedU;
    if (!std::isfinite(expandedU) || !std::isfinite(largestAbsError) || !(tolerance > 0.0))
        c.decision = ConformityDecision::Undecided;
    else if (largestAbsError + expandedU <= tolerance)
        c.decision = ConformityDecision::Conforms;
    else if (largestAbsError - expandedU > tolerance)
        c.decision = ConformityDecision::DoesNotConform;
    else
        c.decision = ConformityDecision::Undecided;
    return c;
}

Conformity DecideConformity(const CQuorvelwDoc& doc, double tolerance)
{
    const CalibrationQuality& q = doc.m_quality;
    const bool stated = doc.m_bDataLoaded == 1 && q.Describes(doc) && q.uncertaintyStated;
    return DecideConformity(std::max(std::fabs(doc.m_angleMax), std::fabs(doc.m_angleMin)),
                            stated ? q.angleExpandedU : NaN, tolerance);
}
