/*
 * Combines or compares two calibrations of one grating order by order, and decides conformity with
 * a tolerance. Agree walks orders 1 to SYNTH_ORDERS of both documents and marks each as seen by
 * one, both or neither through BlindAt. For orders both see, it turns the coefficient differences
 * into Student t values, normal equivalents, E_n figures and a chi-square sum, which it tests
 * against ChiSquareQuantile. CombineMeasurements and CompareMeasurements each first run
 * CheckUsable on both documents, then fill the per-order result of Agree's pairs and evaluate the
 * sum over orders at every sample through Curve and CurveVariance. DecideConformity and
 * IdentifyMeasurement read one document's extremes and expanded uncertainty.
 */
#include "analysis/TwoMeasurements.h"

#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks figures that do not exist, such as the coefficients of an order a measurement is blind at;
// every comparison with NaN is false, which the !(x > 0) tests below depend on.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The regularized lower incomplete gamma function P(a, x), a > 0, x >= 0: its series below
// a + 1, its continued fraction (modified Lentz) above.
double RegularizedGammaP(double a, double x)
{
    // P(a, 0) is 0, and the logarithm below would be undefined there.
    if (x <= 0.0)
        return 0.0;
    // The logarithm of x^a e^-x / Gamma(a), the factor both branches share, is kept in logs so
    // that large a or x do not overflow before it is exponentiated.
    const double lead = a * std::log(x) - x - std::lgamma(a);
    // Below a + 1 the series terms, multiplied by x/(a+n) at each step, shrink quickly; above it
    // the continued fraction converges faster and gives Q = 1 - P.
    if (x < a + 1.0) {
        double term = 1.0 / a, sum = term;
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            sum += term;
            // Stops once a term no longer changes the sum at double precision; the cap of 1000
            // terms bounds the work otherwise.
            if (std::fabs(term) < std::fabs(sum) * 1e-16)
                break;
        }
        return sum * std::exp(lead);
    }
    constexpr double tiny = 1e-300;
    // Start values of the Lentz recursion; tiny replaces an exact zero in a denominator so that no
    // division by zero occurs.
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
    // h is the continued fraction of Q(a, x) without its lead factor, so P = 1 - Q.
    return 1.0 - std::exp(lead) * h;
}

// The regularized incomplete beta function I_x(a, b) by its continued fraction.
double BetaContinuedFraction(double a, double b, double x)
{
    constexpr double tiny = 1e-300;
    // First step of the modified Lentz recursion; each loop pass then applies the fraction's even
    // term (with m(b - m)) followed by its odd term.
    double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m < 1000; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + aa * d;
        d = std::fabs(d) < tiny ? 1.0 / tiny : 1.0 / d;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + aa * d;
        d = std::fabs(d) < tiny ? 1.0 / tiny : 1.0 / d;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        const double step = d * c;
        h *= step;
        // Converged when a full even and odd step no longer changes h.
        if (std::fabs(step - 1.0) < 1e-15)
            break;
    }
    return h;
}

double RegularizedBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // lead = x^a (1-x)^b / B(a, b), built in logs; log1p keeps the log of (1 - x) accurate for
    // small x.
    const double lead = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                 b * std::log1p(-x));
    // The fraction converges quickly only below (a+1)/(a+b+2); beyond that point, the symmetry
    // I_x(a, b) = 1 - I_{1-x}(b, a) swaps the arguments.
    if (x < (a + 1.0) / (a + b + 2.0))
        return lead * BetaContinuedFraction(a, b, x) / a;
    return 1.0 - lead * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

// Effective degrees of freedom of u^2 = sum_i c_i u_i^2 (Welch-Satterthwaite).
struct DofSum {
    // var is the summed variance, and denominator is the sum of term^2/nu over the terms with a
    // finite nu.
    double var = 0.0, denominator = 0.0;
    void Add(double term, double nu)
    {
        var += term;
        // An infinite nu (an exact uncertainty) adds to the variance but nothing to the
        // denominator; if every term is exact, Dof returns infinity.
        if (std::isfinite(nu))
            denominator += term * term / nu;
    }
    // Example: two terms of 1 with nu = 4 each give var 2, denominator 0.5, and 2^2/0.5 = 8
    // degrees of freedom.
    double Dof() const { return denominator > 0.0 ? var * var / denominator : std::numeric_limits<double>::infinity(); }
};

bool BlindAt(const CQuorvelwDoc& doc, int order)
{
    // A separation with T set-ups cannot see orders that are multiples of T: with 8 traces, orders
    // 8, 16 and 24 are blind. With no traces, no order counts as blind.
    return doc.m_nTraces > 0 && order % doc.m_nTraces == 0;
}

// The orders of a and b side by side, the result left to the caller; E_n and chi2 over the
// coefficients both see.
Agreement Agree(const CQuorvelwDoc& a, const CQuorvelwDoc& b)
{
    Agreement g;
    double chi2 = 0.0;
    // Reads one document's order m, or all NaN where that document is blind at it, so blind
    // coefficients never enter a sum.
    const auto of = [](const CQuorvelwDoc& d, int m) {
        if (BlindAt(d, m))
            return OrderCoefficients{NaN, NaN, NaN, NaN, NaN};
        return OrderCoefficients{d.m_angleCos[m], d.m_angleSin[m], d.m_quality.angleCosU[m], d.m_quality.angleSinU[m],
                                 d.m_quality.angleOrderDof[m]};
    };
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        OrderPair p;
        p.order = m;
        const bool blindA = BlindAt(a, m), blindB = BlindAt(b, m);
        p.a = of(a, m);
        p.b = of(b, m);
        // The result stays NaN here; the callers fill it for the sources they use.
        p.result = OrderCoefficients{NaN, NaN, NaN, NaN, NaN};
        p.en = p.enNormal = NaN;
        // Blind in A only makes B the source, and the reverse; blind in both leaves the order
        // blind in the result.
        p.source = blindA ? (blindB ? OrderSource::Blind : OrderSource::B) : (blindB ? OrderSource::A : OrderSource::Both);
        if (p.source == OrderSource::Both) {
            const double varCos = p.a.uCos * p.a.uCos + p.b.uCos * p.b.uCos;
            const double varSin = p.a.uSin * p.a.uSin + p.b.uSin * p.b.uSin;
            const double dc = p.a.cos - p.b.cos, ds = p.a.sin - p.b.sin;
            const auto dof = [&p](double ua, double ub) {
                DofSum sum;
                sum.Add(ua * ua, p.a.dof);
                sum.Add(ub * ub, p.b.dof);
                return sum.Dof();
            };
            // The uncertainties are finite and positive here, because CheckUsable demands that for
            // every order a document sees, and both callers run it before Agree.
            const double tCos = dc / std::sqrt(varCos), tSin = ds / std::sqrt(varSin);
            // Each t becomes the normal z of the same two-sided tail, using the degrees of freedom
            // of u_a^2 + u_b^2.
            const double zCos = NormalEquivalent(tCos, dof(p.a.uCos, p.b.uCos));
            const double zSin = NormalEquivalent(tSin, dof(p.a.uSin, p.b.uSin));
            chi2 += zCos * zCos + zSin * zSin;
            g.dof += 2;
            // en judges the raw t values with k = 2, and enNormal judges the normal equivalents;
            // both take the larger of the order's two coefficients. For infinite dof,
            // NormalEquivalent returns |t|, so the two figures coincide.
            p.en = std::max(std::fabs(tCos), std::fabs(tSin)) / EN_COVERAGE_FACTOR;
            p.enNormal = std::max(zCos, zSin) / EN_COVERAGE_FACTOR;
        }
        if (p.source == OrderSource::Blind)
            g.blindInBoth.push_back(m);
        g.orders.push_back(p);
    }
    // With no common coefficient there is nothing to test: chi2 and its limit stay NaN, and
    // chi2Fails below is false.
    g.chi2 = g.dof > 0 ? chi2 : NaN;
    g.chi2Limit = g.dof > 0 ? ChiSquareQuantile(CHI2_WARNING_PROBABILITY, g.dof) : NaN;
    g.maxEn = NaN;
    std::vector<int> over2;
    int worst = 0;
    double worstNormal = -1.0;
    // Only orders both see are judged; the worst enNormal is remembered for the case where only
    // the chi-square test fails.
    for (const OrderPair& p : g.orders) {
        if (p.source != OrderSource::Both)
            continue;
        // maxEn starts as NaN, so the first common order's en replaces it.
        if (std::isnan(g.maxEn) || p.en > g.maxEn)
            g.maxEn = p.en;
        if (p.enNormal > worstNormal) {
            worstNormal = p.enNormal;
            worst = p.order;
        }
        if (p.enNormal > EN_WARNING_LIMIT)
            over2.push_back(p.order);
        else if (p.enNormal > EN_NOTE_LIMIT)
            g.noted.push_back(p.order);
    }
    const bool chi2Fails = g.dof > 0 && g.chi2 > g.chi2Limit;
    // Consistent only if no order's enNormal exceeds 2 and chi2 stays within its 99 % point.
    g.consistent = over2.empty() && !chi2Fails;
    if (!over2.empty()) {
        g.differing = over2;
    } else if (chi2Fails) {
        // No single order stands out: the disagreement is spread; the orders beyond E_n = 1
        // are named, or the largest one.
        g.differing = g.noted.empty() ? std::vector<int>{worst} : g.noted;
        // The noted orders now name the disagreement, so they are not listed a second time as
        // notes.
        g.noted.clear();
    }
    return g;
}

// The angle error of the orders in coefs at sample j of n.
double Curve(const std::vector<OrderPair>& orders, bool difference, int j, int n)
{
    // Sample j of n sits at (j+1)*2*pi/n, so sample n-1 lies at a full turn.
    const double theta = (j + 1) * TWO_PI / n;
    double sum = 0.0;
    for (const OrderPair& p : orders) {
        // A difference counts only orders both see, since only their result is filled; otherwise
        // every order with a source counts, so orders seen by A or B alone add that single
        // measurement.
        if (difference ? p.source != OrderSource::Both : p.source == OrderSource::Blind)
            continue;
        sum += p.result.cos * std::cos(p.order * theta) + p.result.sin * std::sin(p.order * theta);
    }
    return sum;
}

// Its variance there, the coefficients being independent, with its degrees of freedom.
DofSum CurveVariance(const std::vector<OrderPair>& orders, int j, int n)
{
    const double theta = (j + 1) * TWO_PI / n;
    DofSum sum;
    for (const OrderPair& p : orders) {
        if (p.source == OrderSource::Blind)
            continue;
        const double c = std::cos(p.order * theta), s = std::sin(p.order * theta);
        // Each coefficient's variance is weighted by the square of its basis function at theta,
        // and both coefficients carry the order's result dof into the Welch-Satterthwaite sum.
        sum.Add(p.result.uCos * p.result.uCos * c * c, p.result.dof);
        sum.Add(p.result.uSin * p.result.uSin * s * s, p.result.dof);
    }
    return sum;
}

// The sample of a revolution of n nearest to sample j of a revolution of from.
int NearestSample(int j, int from, int n)
{
    // Rounds (j+1)*n/from to the nearest whole sample number k+1. Example: j = 9, from = 3600, n =
    // 360 gives (3600 + 1800)/3600 = 1, so k = 0, the sample at one degree in both revolutions.
    const long long k = (static_cast<long long>(j + 1) * n + from / 2) / from - 1;  // (j+1)/from = (k+1)/n
    // k is -1 when sample j's angle rounds to zero, and the modulo wraps it to n - 1, the sample
    // at a full turn: j = 0, from = 3600, n = 360 gives (360 + 1800)/3600 - 1 = -1, then 359.
    return static_cast<int>(((k % n) + n) % n);
}

}  // namespace

double OrderCoefficients::URms() const
{
    // Root mean square of the two standard uncertainties, giving one figure for the order.
    return std::sqrt(0.5 * (uCos * uCos + uSin * uSin));
}

double NormalEquivalent(double t, double nu)
{
    // Only the size of t matters for a two-sided tail.
    t = std::fabs(t);
    // An infinite, non-positive or NaN nu is treated as exact, so t is already normal.
    if (!std::isfinite(nu) || !(nu > 0.0))
        return t;
    // Two-sided tail of Student's t: I_{nu / (nu + t^2)}(nu / 2, 1 / 2).
    const double tail = RegularizedBeta(0.5 * nu, 0.5, nu / (nu + t * t));
    if (!(tail > 1e-300))
        return 37.0;  // beyond every tail a double holds
    // The z with erfc(z / sqrt 2) = tail.
    double lo = 0.0, hi = 40.0;
    // Bisection on [0, 40]: erfc falls as z grows, so a mid whose tail is still larger than the
    // target lies below the answer. The 200-step cap and the 1e-12 width bound the loop.
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        const double mid = 0.5 * (lo + hi);
        (std::erfc(mid / std::sqrt(2.0)) > tail ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double ChiSquareQuantile(double p, int dof)
{
    // A dof below 1, or a p outside (0, 1), has no quantile and yields NaN.
    if (dof < 1 || !(p > 0.0 && p < 1.0))
        return NaN;
    const double a = 0.5 * dof;
    // The chi-square CDF with dof degrees of freedom is P(dof/2, x/2). hi starts at max(1, 2 dof)
    // and doubles until its CDF reaches p, so [lo, hi] brackets the answer.
    double lo = 0.0, hi = std::max(1.0, 2.0 * dof);
    while (RegularizedGammaP(a, 0.5 * hi) < p)
        hi *= 2.0;
    // Bisection down to a width of 1e-12 relative to hi.
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (RegularizedGammaP(a, 0.5 * mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TwoMeasurementStatus CheckUsable(const CQuorvelwDoc& doc, int which)
{
    // which is echoed in every failure so the caller can name the document; the checks run in
    // order, and the first failure is returned.
    if (doc.m_bDataLoaded != 1)
        return {false, which, "holds no measurement"};
    const CalibrationQuality& q = doc.m_quality;
    if (!q.valid || !q.Describes(doc))
        return {false, which, "has no quality figures for its results"};
    if (!q.uncertaintyStated)
        return {false, which, "states no uncertainty"};
    // Every order the document sees needs finite, positive coefficient uncertainties and a
    // positive dof, because Agree divides by them and CombineMeasurements weights by 1/u^2; blind
    // orders are skipped.
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        if (BlindAt(doc, m))
            continue;
        for (const double u : {q.angleCosU[m], q.angleSinU[m]})
            if (!(std::isfinite(u) && u > 0.0))
                return {false, which, "states no uncertainty for every order"};
        if (!(q.angleOrderDof[m] > 0.0))  // NaN too: the differences could not be judged
            return {false, which, "states no degrees of freedom for every order"};
    }
    // A default status means ok, with which set to -1.
    return {};
}

TwoMeasurementStatus CombineMeasurements(const CQuorvelwDoc& a, const CQuorvelwDoc& b, int points,
                                         CombinedResult& out)
{
    // The output is reset first, so a refused combination leaves an empty result.
    out = CombinedResult();
    // a is checked before b, and the first unusable document is reported.
    for (const TwoMeasurementStatus& s : {CheckUsable(a, 0), CheckUsable(b, 1)})
        if (!s.ok)
            return s;
    // A points value of 0 takes A's sample count; B's count plays no part in the combined table.
    const int n = points == 0 ? a.m_nPoints : points;
    if (n < MIN_POINTS || n > MAX_POINTS)
        return {false, -1, "needs between 61 and 7200 samples"};

    // Agree leaves every result NaN; the switch below fills it by source, and Blind orders stay
    // NaN.
    out.agreement = Agree(a, b);
    for (OrderPair& p : out.agreement.orders) {
        switch (p.source) {
        case OrderSource::A:
            p.result = p.a;
            break;
        case OrderSource::B:
            p.result = p.b;
            break;
        case OrderSource::Both: {
            // Inverse-variance weights, coefficient by coefficient.
            const auto mean = [](double x, double ux, double y, double uy, double& value, double& u) {
                // Example: 2 with u 1 and 4 with u 1 give weights 1 and 1, a mean of 3, and u =
                // 1/sqrt 2, about 0.71.
                const double wx = 1.0 / (ux * ux), wy = 1.0 / (uy * uy);
                value = (wx * x + wy * y) / (wx + wy);
                u = 1.0 / std::sqrt(wx + wy);
            };
            mean(p.a.cos, p.a.uCos, p.b.cos, p.b.uCos, p.result.cos, p.result.uCos);
            mean(p.a.sin, p.a.uSin, p.b.sin, p.b.uSin, p.result.sin, p.result.uSin);
            // u^2 = 1 / (1/u_a^2 + 1/u_b^2) moves with each u_i^2 by (u^2 / u_i^2)^2.
            DofSum dof;
            for (const OrderCoefficients* c : {&p.a, &p.b}) {
                const double share = p.result.uCos * p.result.uCos / (c->uCos * c->uCos);
                dof.Add(share * share * c->uCos * c->uCos, c->dof);
            }
            p.result.dof = dof.Dof();
            break;
        }
        case OrderSource::Blind:
            break;
        }
    }
    out.points = n;
    out.angleErr.resize(static_cast<std::size_t>(n));
    out.angleU.resize(static_cast<std::size_t>(n));
    out.angleExpandedU.resize(static_cast<std::size_t>(n));
    // Starting at plus and minus infinity lets the first sample set both extremes.
    out.angleMax = -std::numeric_limits<double>::infinity();
    out.angleMin = std::numeric_limits<double>::infinity();
    double largest = -1.0;
    for (int j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        const double v = Curve(out.agreement.orders, false, j, n);
        const DofSum var = CurveVariance(out.agreement.orders, j, n);
        out.angleErr[k] = v;
        out.angleU[k] = std::sqrt(var.var);
        out.angleMax = std::max(out.angleMax, v);
        out.angleMin = std::min(out.angleMin, v);
        // The table's effective dof is taken at the sample with the largest u, which also gives
        // expandedU; on ties the first such sample is kept.
        if (out.angleU[k] > largest) {
            largest = out.angleU[k];
            out.effectiveDof = var.Dof();
        }
    }
    // One coverage factor, taken from that dof, expands every sample's u.
    out.coverageFactor = StudentFactor(out.effectiveDof);
    for (std::size_t k = 0; k < out.angleU.size(); ++k)
        out.angleExpandedU[k] = out.coverageFactor * out.angleU[k];
    out.expandedU = out.coverageFactor * largest;
    return {};
}

TwoMeasurementStatus CompareMeasurements(const CQuorvelwDoc& reference, const CQuorvelwDoc& fresh,
                                         ComparedResult& out)
{
    // Reset first, so a refused comparison leaves an empty result.
    out = ComparedResult();
    for (const TwoMeasurementStatus& s : {CheckUsable(reference, 0), CheckUsable(fresh, 1)})
        if (!s.ok)
            return s;
    out.agreement = Agree(reference, fresh);
    for (OrderPair& p : out.agreement.orders) {
        if (p.source != OrderSource::Both)
            continue;
        // The difference is fresh minus reference, with both uncertainties added in quadrature.
        p.result.cos = p.b.cos - p.a.cos;
        p.result.sin = p.b.sin - p.a.sin;
        p.result.uCos = std::hypot(p.a.uCos, p.b.uCos);
        p.result.uSin = std::hypot(p.a.uSin, p.b.uSin);
        DofSum dof;
        dof.Add(p.a.uCos * p.a.uCos, p.a.dof);
        dof.Add(p.b.uCos * p.b.uCos, p.b.dof);
        p.result.dof = dof.Dof();
    }
    // The table follows the reference's sampling, and the fresh document's per-sample uncertainty
    // is read at its nearest sample, so the two N may differ.
    const int n = reference.m_nPoints;
    out.points = n;
    out.difference.resize(static_cast<std::size_t>(n));
    out.differenceU.resize(static_cast<std::size_t>(n));
    out.sampleEn.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double uR = reference.m_quality.angleU[j];
        // Example: with 3600 reference samples and 360 fresh ones, reference sample 9 reads fresh
        // sample 0.
        const double uN = fresh.m_quality.angleU[NearestSample(j, n, fresh.m_nPoints)];
        const double d = Curve(out.agreement.orders, true, j, n);
        const double u = std::sqrt(uR * uR + uN * uN);
        out.difference[static_cast<std::size_t>(j)] = d;
        out.differenceU[static_cast<std::size_t>(j)] = u;
        out.sampleEn[static_cast<std::size_t>(j)] = std::fabs(d) / (EN_COVERAGE_FACTOR * u);
        // maxSampleEn starts at 0, so it stays 0 when the reference has no samples.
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
    // Any NaN or infinite figure, or a tolerance not above zero, leaves the decision undecided.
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
    // Without loaded results, quality figures that describe them, or a stated uncertainty, U is
    // NaN and the decision is undecided.
    const bool stated = doc.m_bDataLoaded == 1 && q.Describes(doc) && q.uncertaintyStated;
    // The largest absolute angle error is the larger magnitude of the document's maximum and
    // minimum.
    return DecideConformity(std::max(std::fabs(doc.m_angleMax), std::fabs(doc.m_angleMin)),
                            stated ? q.angleExpandedU : NaN, tolerance);
}

MeasurementIdentity IdentifyMeasurement(const CQuorvelwDoc& doc, const std::string& file)
{
    MeasurementIdentity m;
    m.file = file;
    m.date = doc.m_strDate;
    m.gage = doc.m_strGageInfo;
    m.grating = doc.m_strGratingInfo;
    m.traces = doc.m_nTraces;
    m.points = doc.m_nPoints;
    // A tolerance of 1 only lets DecideConformity gather largest and expandedU; its decision is
    // not kept.
    const Conformity c = DecideConformity(doc, 1.0);
    m.largestAbs = c.largest;
    m.expandedU = c.expandedU;
    return m;
}
