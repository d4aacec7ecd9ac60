// Two measurements of one grating against a known truth: the combination recovers the orders
// one of them is blind at, within the uncertainty it states; a disagreement is never combined
// silently; the comparison finds a real change and passes two honest measurements; the
// conformity decision takes the guard band.
#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "analysis/TwoMeasurements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double ARCSEC = 1.0 / ARCSEC_PER_RADIAN;  // rad
constexpr double NOISE = 2e-7;                     // inch: about 0.17 arcsec per coefficient at T = 8
constexpr double QUIET = 5e-8;                     // inch: about 0.04 arcsec

// A grating with content where T = 8 is blind (8, 16) and beside it.
std::vector<Harmonic> Grating()
{
    return {{1, 2.0 * ARCSEC, -1.0}, {2, 1.0 * ARCSEC, 0.2},  {3, 3.0 * ARCSEC, 0.4},
            {8, 2.5 * ARCSEC, 1.1},  {16, 1.5 * ARCSEC, -0.6}, {17, 1.0 * ARCSEC, 2.0}};
}

// The truth's cosine and sine coefficient of one order: a cos(m x + phi) = a cos(phi) cos(m x)
// - a sin(phi) sin(m x).
void TrueCoefficients(const std::vector<Harmonic>& grating, int order, double& c, double& s)
{
    c = s = 0.0;
    for (const Harmonic& h : grating) {
        if (h.order == order) {
            c += h.amplitude * std::cos(h.phase);
            s -= h.amplitude * std::sin(h.phase);
        }
    }
}

// The grating turned by delta on the spindle: its error at theta is the old one at theta + delta.
std::vector<Harmonic> Turned(std::vector<Harmonic> grating, double delta)
{
    for (Harmonic& h : grating)
        h.phase += h.order * delta;
    return grating;
}

std::unique_ptr<CQuorvelwDoc> Measure(const std::vector<Harmonic>& grating, int n, int t, std::uint64_t seed,
                                      double noise = NOISE)
{
    SyntheticModel m = RealisticModel(n, t);
    m.angle = grating;
    m.noise = noise;
    m.seed = seed;
    m.exactTurn = true;
    auto doc = std::make_unique<CQuorvelwDoc>();
    EXPECT_TRUE(SynthesizeTraces(m, *doc));
    EXPECT_TRUE(EvaluateMeasurement(*doc).ok());
    doc->m_bDataLoaded = 1;
    return doc;
}

}  // namespace

// T_A = 8 and T_B = 9 at N = 3600 with noise: A reads orders 8 and 16 as zero, B 9 and 18;
// combined, every order 1..30 comes back within its stated uncertainty of the truth, and the
// combined curve's z against the truth is that of a standard uncertainty.
TEST(TwoMeasurementsTest, CombinedRecoversEveryOrderWithinItsUncertainty)
{
    const std::vector<Harmonic> grating = Grating();
    double sumZ2 = 0.0, sampleZ2 = 0.0;
    long count = 0, inside = 0, samples = 0, worstOutside = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        const auto a = Measure(grating, 3600, 8, 100 + seed);
        const auto b = Measure(grating, 3600, 9, 200 + seed);
        // A alone is blind at its multiples, whatever the grating has there (2.5 and 1.5 arcsec).
        EXPECT_LT(std::hypot(a->m_angleCos[8], a->m_angleSin[8]), 0.01 * ARCSEC);
        EXPECT_LT(std::hypot(a->m_angleCos[16], a->m_angleSin[16]), 0.01 * ARCSEC);

        CombinedResult r;
        ASSERT_TRUE(CombineMeasurements(*a, *b, 0, r).ok);
        EXPECT_TRUE(r.agreement.consistent) << "seed " << seed << " chi2 " << r.agreement.chi2;
        EXPECT_EQ(r.agreement.dof, 2 * (30 - 6));
        EXPECT_TRUE(r.agreement.blindInBoth.empty());
        ASSERT_EQ(r.agreement.orders.size(), 30u);
        for (const OrderPair& p : r.agreement.orders) {
            const OrderSource expected = p.order % 8 == 0 ? OrderSource::B
                                         : p.order % 9 == 0 ? OrderSource::A
                                                            : OrderSource::Both;
            ASSERT_EQ(p.source, expected) << p.order;
            ASSERT_GT(p.result.uCos, 0.0) << p.order;
            ASSERT_GT(p.result.uSin, 0.0) << p.order;
            if (expected == OrderSource::Both) {  // two measurements know more than one
                EXPECT_LT(p.result.uCos, std::min(p.a.uCos, p.b.uCos)) << p.order;
                EXPECT_LT(p.result.uSin, std::min(p.a.uSin, p.b.uSin)) << p.order;
            }
            double c = 0.0, s = 0.0;
            TrueCoefficients(grating, p.order, c, s);
            // Against the expanded uncertainty of the coefficient, Student's factor at its
            // effective degrees of freedom; the z as the normal z of the same tail probability.
            const double k = StudentFactor(p.result.dof);
            for (const double t : {(p.result.cos - c) / p.result.uCos, (p.result.sin - s) / p.result.uSin}) {
                const double z = NormalEquivalent(t, p.result.dof);
                sumZ2 += z * z;
                inside += std::fabs(t) <= k;
                worstOutside += z > 4.0;
                ++count;
            }
        }
        // What A cannot see comes from B: the grating's 2.5 and 1.5 arcsec at orders 8 and 16.
        for (const auto& [order, amplitude] : {std::pair<int, double>{8, 2.5 * ARCSEC}, {16, 1.5 * ARCSEC}}) {
            const OrderPair& p = r.agreement.orders[order - 1];
            EXPECT_NEAR(std::hypot(p.result.cos, p.result.sin), amplitude, 4 * p.result.URms()) << "order " << order;
        }
        ASSERT_EQ(r.points, 3600);
        for (int j = 0; j < 3600; ++j) {
            const double theta = (j + 1) * TWO_PI / 3600;
            const double z = (r.angleErr[j] - EvalHarmonics(grating, theta)) / r.angleU[j];
            sampleZ2 += z * z;
            ++samples;
            ASSERT_DOUBLE_EQ(r.angleExpandedU[j], r.coverageFactor * r.angleU[j]);
            ASSERT_LE(r.angleExpandedU[j], r.expandedU);
        }
    }
    const double rms = std::sqrt(sumZ2 / count), sampleRms = std::sqrt(sampleZ2 / samples);
    std::printf("combined orders: rms z %.3f, within U %.3f; per sample rms z %.3f\n", rms,
                static_cast<double>(inside) / count, sampleRms);
    // A coefficient from the wrong measurement, or a blind zero, would be tens of u off.
    EXPECT_EQ(worstOutside, 0);
    EXPECT_GE(static_cast<double>(inside) / count, 0.92);
    EXPECT_GE(rms, 0.7);
    EXPECT_LE(rms, 1.3);
    EXPECT_LE(sampleRms, 1.4);
}

// A combination at an N of the user's: the same curve at other angles.
TEST(TwoMeasurementsTest, CombinedAtAnotherSampleCount)
{
    const auto a = Measure(Grating(), 3600, 8, 5);
    const auto b = Measure(Grating(), 1800, 9, 6);
    CombinedResult atA, at720;
    ASSERT_TRUE(CombineMeasurements(*a, *b, 0, atA).ok);
    ASSERT_TRUE(CombineMeasurements(*a, *b, 720, at720).ok);
    ASSERT_EQ(at720.points, 720);
    for (int j = 0; j < 720; ++j)
        ASSERT_NEAR(at720.angleErr[j], atA.angleErr[5 * j + 4], 1e-12) << j;
    CombinedResult bad;
    EXPECT_FALSE(CombineMeasurements(*a, *b, 60, bad).ok);
    EXPECT_FALSE(CombineMeasurements(*a, *b, 7201, bad).ok);
}

// Something changed between A and B: the combination says so and names the orders.
TEST(TwoMeasurementsTest, DisagreementIsNeverCombinedSilently)
{
    struct Case {
        const char* name;
        double turn;                 // rad, of the grating on the spindle between A and B
        std::vector<Harmonic> extra;  // put into B alone
        std::vector<int> named;       // among the orders the warning names
    };
    const Case cases[] = {
        {"grating turned 3 degrees", 3.0 * TWO_PI / 360, {}, {17}},
        {"grating turned 10 degrees", 10.0 * TWO_PI / 360, {}, {3, 17}},
        {"1 arcsec more at order 5", 0.0, {{5, 1.0 * ARCSEC, 0.0}}, {5}},
    };
    for (const Case& c : cases) {
        std::vector<Harmonic> inB = Turned(Grating(), c.turn);
        inB.insert(inB.end(), c.extra.begin(), c.extra.end());
        const auto a = Measure(Grating(), 3600, 8, 31, QUIET);
        const auto b = Measure(inB, 3600, 9, 32, QUIET);
        CombinedResult r;
        ASSERT_TRUE(CombineMeasurements(*a, *b, 0, r).ok);
        EXPECT_FALSE(r.agreement.consistent) << c.name;
        EXPECT_GT(r.agreement.maxEn, EN_WARNING_LIMIT) << c.name;
        for (int order : c.named) {
            EXPECT_NE(std::find(r.agreement.differing.begin(), r.agreement.differing.end(), order),
                      r.agreement.differing.end())
                << c.name << ": order " << order;
        }
    }
}

// Two independent measurements of one grating (T 8 and 8, T 8 and 9) are consistent in at
// least 95 % of seeds; a grating that changed by 1 arcsec at order 5 (about 6 U) differs there.
TEST(TwoMeasurementsTest, CompareFindsRealChangesOnly)
{
    int consistent = 0, runs = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const int tNew = seed % 2 == 0 ? 8 : 9;
        const auto reference = Measure(Grating(), 3600, 8, 1000 + seed);
        const auto fresh = Measure(Grating(), 3600, tNew, 2000 + seed);
        ComparedResult r;
        ASSERT_TRUE(CompareMeasurements(*reference, *fresh, r).ok);
        consistent += r.agreement.consistent;
        ++runs;
        ASSERT_EQ(r.points, 3600);
        // The difference holds only the orders both see: the grating's 16, which the reference
        // cannot see, is no difference.
        EXPECT_EQ(r.agreement.orders[15].source, tNew == 8 ? OrderSource::Blind : OrderSource::B);
        EXPECT_TRUE(std::isnan(r.agreement.orders[15].result.cos));
    }
    std::printf("consistent in %d of %d\n", consistent, runs);
    EXPECT_GE(consistent, 38);  // 95 %

    std::vector<Harmonic> changed = Grating();
    changed.push_back({5, 1.0 * ARCSEC, 0.7});
    const auto reference = Measure(Grating(), 3600, 8, 41, QUIET);
    const auto fresh = Measure(changed, 3600, 8, 42, QUIET);
    ComparedResult r;
    ASSERT_TRUE(CompareMeasurements(*reference, *fresh, r).ok);
    EXPECT_FALSE(r.agreement.consistent);
    EXPECT_EQ(r.agreement.differing, std::vector<int>{5});
    const OrderPair& five = r.agreement.orders[4];
    EXPECT_NEAR(std::hypot(five.result.cos, five.result.sin), 1.0 * ARCSEC, 3 * five.result.URms());
    // The per-sample difference is that order, within its uncertainty.
    for (int j = 0; j < 3600; j += 37) {
        const double truth = 1.0 * ARCSEC * std::cos(5 * (j + 1) * TWO_PI / 3600 + 0.7);
        EXPECT_NEAR(r.difference[j], truth, 4 * r.differenceU[j]) << j;
    }
    EXPECT_GT(r.maxSampleEn, 1.0);
}

// A new calibration at another N and T: the difference is taken at the reference's samples,
// each with the uncertainty of the new one's nearest sample.
TEST(TwoMeasurementsTest, CompareAcrossSampleCounts)
{
    std::vector<Harmonic> changed = Grating();
    changed.push_back({5, 1.0 * ARCSEC, 0.7});
    const auto reference = Measure(Grating(), 3600, 8, 51, QUIET);
    const auto fresh = Measure(changed, 1800, 9, 52, QUIET);
    ComparedResult r;
    ASSERT_TRUE(CompareMeasurements(*reference, *fresh, r).ok);
    ASSERT_EQ(r.points, 3600);
    EXPECT_EQ(r.agreement.differing, std::vector<int>{5});
    for (int j = 0; j < 3600; j += 7) {
        const double theta = (j + 1) * TWO_PI / 3600;
        EXPECT_NEAR(r.difference[j], 1.0 * ARCSEC * std::cos(5 * theta + 0.7), 4 * r.differenceU[j]) << j;
        // Sample j of 3600 stands nearest to sample round((j + 1) / 2) - 1 of 1800 (halves up).
        const int k = (static_cast<int>(std::lround((j + 1) / 2.0)) + 1799) % 1800;
        const double uR = reference->m_quality.angleU[j], uN = fresh->m_quality.angleU[k];
        ASSERT_DOUBLE_EQ(r.differenceU[j], std::sqrt(uR * uR + uN * uN)) << j;
    }
}

// Measurements whose uncertainty cannot be used are refused, naming which.
TEST(TwoMeasurementsTest, RefusesMeasurementsWithoutStatedUncertainty)
{
    const auto good = Measure(Grating(), 720, 8, 7);
    const auto three = Measure(Grating(), 720, 3, 8, NOISE);  // too few set-ups: nothing stated
    auto stale = Measure(Grating(), 720, 9, 9);
    stale->m_angleErr[10] += 1e-9;  // results no longer those the figures describe
    auto empty = std::make_unique<CQuorvelwDoc>();
    struct Case {
        const char* name;
        const CQuorvelwDoc* first;
        const CQuorvelwDoc* second;
        int which;
    };
    const Case cases[] = {
        {"three set-ups second", good.get(), three.get(), 1},
        {"stale figures first", stale.get(), good.get(), 0},
        {"no measurement second", good.get(), empty.get(), 1},
    };
    for (const Case& c : cases) {
        CombinedResult combined;
        ComparedResult compared;
        const TwoMeasurementStatus s1 = CombineMeasurements(*c.first, *c.second, 0, combined);
        const TwoMeasurementStatus s2 = CompareMeasurements(*c.first, *c.second, compared);
        EXPECT_FALSE(s1.ok) << c.name;
        EXPECT_FALSE(s2.ok) << c.name;
        EXPECT_EQ(s1.which, c.which) << c.name;
        EXPECT_FALSE(s1.reason.empty()) << c.name;
        EXPECT_TRUE(combined.angleErr.empty()) << c.name;
    }
}

// The three sides of the guarded-acceptance rule, and its edges.
TEST(TwoMeasurementsTest, ConformityByGuardedAcceptance)
{
    struct Case {
        double largest, bigU, tolerance;  // arcsec
        ConformityDecision decision;
    };
    const double NaN = std::nan("");
    const Case cases[] = {
        {1.0, 0.5, 2.0, ConformityDecision::Conforms},
        {1.5, 0.5, 2.0, ConformityDecision::Conforms},  // exactly on the guard band
        {1.6, 0.5, 2.0, ConformityDecision::Undecided},
        {2.4, 0.5, 2.0, ConformityDecision::Undecided},
        {2.5, 0.5, 2.0, ConformityDecision::Undecided},  // the limit itself is not beyond it
        {2.6, 0.5, 2.0, ConformityDecision::DoesNotConform},
        {1.0, NaN, 5.0, ConformityDecision::Undecided},  // no uncertainty: no decision
    };
    for (const Case& c : cases) {
        // Whole multiples of 1/8 arcsec in binary: the edges are exact.
        const Conformity d = DecideConformity(c.largest * 8, c.bigU * 8, c.tolerance * 8);
        EXPECT_EQ(d.decision, c.decision) << c.largest << " +- " << c.bigU << " against " << c.tolerance;
    }

    // On a measurement: its largest |angle error| and its stated U.
    const auto doc = Measure(Grating(), 3600, 8, 12);
    const double largest = std::max(std::fabs(doc->m_angleMax), std::fabs(doc->m_angleMin));
    const double bigU = doc->m_quality.angleExpandedU;
    EXPECT_EQ(DecideConformity(*doc, largest + 2 * bigU).decision, ConformityDecision::Conforms);
    EXPECT_EQ(DecideConformity(*doc, largest).decision, ConformityDecision::Undecided);
    EXPECT_EQ(DecideConformity(*doc, largest - 2 * bigU).decision, ConformityDecision::DoesNotConform);
}

TEST(TwoMeasurementsTest, ChiSquareAndStudentTails)
{
    struct Case {
        int dof;
        double q99;
    };
    for (const Case& c : {Case{1, 6.6349}, Case{2, 9.2103}, Case{10, 23.2093}, Case{48, 73.6826}, Case{60, 88.3794}})
        EXPECT_NEAR(ChiSquareQuantile(0.99, c.dof), c.q99, 1e-3) << c.dof;
    EXPECT_NEAR(ChiSquareQuantile(0.5, 2), 2 * std::log(2.0), 1e-9);
    // Student's 95 % and 99 % points read as the normal ones.
    EXPECT_NEAR(NormalEquivalent(2.5706, 5), 1.95996, 1e-4);
    EXPECT_NEAR(NormalEquivalent(-4.0321, 5), 2.5758, 1e-4);
    EXPECT_NEAR(NormalEquivalent(12.7062, 1), 1.95996, 1e-4);
    EXPECT_EQ(NormalEquivalent(3.0, std::numeric_limits<double>::infinity()), 3.0);
}
