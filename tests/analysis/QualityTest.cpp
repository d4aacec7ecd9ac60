// The quality figures against measurements with a known truth: the stated uncertainty must
// cover the real error as often as a standard uncertainty should, no more and no less.
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// The angle error the separation can see: the model's orders that are not multiples of T.
double VisibleAngle(const SyntheticModel& m, double theta)
{
    double sum = 0.0;
    for (const Harmonic& h : m.angle)
        if (h.order % m.traces != 0)
            sum += h.amplitude * std::cos(h.order * theta + h.phase);
    return sum;
}

double Theta(int j, int n) { return (j + 1) * 4.0 * std::asin(1.0) / n; }

struct Evaluated {
    std::unique_ptr<CQuorvelwDoc> doc = std::make_unique<CQuorvelwDoc>();
    bool ok = false;
};

Evaluated Evaluate(const SyntheticModel& m)
{
    Evaluated e;
    EXPECT_TRUE(SynthesizeTraces(m, *e.doc));
    e.ok = e.doc->SeparateErrors().ok() && ComputeQuality(*e.doc, e.doc->m_quality);
    return e;
}

SyntheticModel Model(int n, int t, double noise, int unit, std::uint64_t seed)
{
    SyntheticModel m = RealisticModel(n, t);
    m.noise = noise;
    m.unit = unit;
    m.seed = seed;
    m.exactTurn = true;
    return m;
}

}  // namespace

// z = (result - truth) / angleU over every sample of measurements that vary N, T (dividing
// N and not), the noise level and the unit: a standard uncertainty has RMS z near 1 and about
// 95 % of the samples within 2.
TEST(QualityTest, AngleUncertaintyIsHonest)
{
    struct Case {
        int n, t;
        double noise;  // inch
        int unit;
    };
    const Case cases[] = {
        {3600, 8, 2e-7, 0}, {3600, 8, 1e-6, 1}, {720, 12, 5e-7, 0},  {7200, 7, 2e-7, 0},
        {1000, 6, 3e-7, 0}, {1024, 5, 5e-7, 1}, {2048, 9, 2e-7, 0},  {360, 4, 1e-6, 0},
        {3600, 7, 5e-8, 1}, {1800, 11, 4e-7, 0},
    };
    double sumZ2 = 0.0;
    long inside = 0, count = 0;
    for (const Case& c : cases) {
        for (std::uint64_t seed : {11u, 12u}) {
            const SyntheticModel m = Model(c.n, c.t, c.noise, c.unit, seed);
            const Evaluated e = Evaluate(m);
            ASSERT_TRUE(e.ok) << c.n << "x" << c.t;
            const CalibrationQuality& q = e.doc->m_quality;
            ASSERT_TRUE(q.noiseEstimated);
            double caseZ2 = 0.0;
            for (int j = 0; j < c.n; ++j) {
                const double z = (e.doc->m_angleErr[j] - VisibleAngle(m, Theta(j, c.n))) / q.angleU[j];
                caseZ2 += z * z;
                inside += std::fabs(z) <= 2.0;
            }
            sumZ2 += caseZ2;
            count += c.n;
            // No single measurement may be far off either.
            EXPECT_LT(std::sqrt(caseZ2 / c.n), 3.0) << c.n << "x" << c.t << " seed " << seed;
        }
    }
    const double rmsZ = std::sqrt(sumZ2 / count);
    const double share = static_cast<double>(inside) / count;
    EXPECT_GE(rmsZ, 0.75);
    EXPECT_LE(rmsZ, 1.33);
    EXPECT_GE(share, 0.90);
    EXPECT_LE(share, 0.99);
    RecordProperty("rmsZ", std::to_string(rmsZ));
    RecordProperty("shareWithin2", std::to_string(share));
}

// Where T does not divide N and the gage is quiet, the method error dominates; the stated
// uncertainty must still cover the real error, also where the predicted one crosses zero.
TEST(QualityTest, MethodDominatedMeasurementsAreCovered)
{
    struct Case {
        int n, t;
        double noise;
    };
    int stated = 0;
    for (const Case& c : {Case{1024, 5, 0.0}, Case{1024, 5, 2e-8}, Case{7200, 7, 0.0}, Case{7200, 7, 2e-8},
                          Case{1000, 6, 2e-8}, Case{7200, 7, 1e-7}, Case{1024, 5, 1e-6}, Case{2048, 9, 1e-7}}) {
        const SyntheticModel m = Model(c.n, c.t, c.noise, 0, 31);
        const Evaluated e = Evaluate(m);
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.doc->m_quality;
        if (!q.noiseEstimated) {
            // A noise the method error hides is not guessed at: nothing is stated, and why.
            EXPECT_TRUE(std::isnan(q.angleExpandedU)) << c.n << "x" << c.t << " noise " << c.noise;
            EXPECT_EQ(q.warnings.back().kind, QualityWarning::Kind::NoiseNotEstimated);
            continue;
        }
        int inside = 0;
        double worst = 0.0;
        for (int j = 0; j < c.n; ++j) {
            const double z = (e.doc->m_angleErr[j] - VisibleAngle(m, Theta(j, c.n))) / e.doc->m_quality.angleU[j];
            inside += std::fabs(z) <= 2.0;
            worst = std::max(worst, std::fabs(z));
        }
        EXPECT_GE(inside, c.n * 95 / 100) << c.n << "x" << c.t << " noise " << c.noise;
        EXPECT_LE(worst, 3.0) << c.n << "x" << c.t << " noise " << c.noise;
        ++stated;
    }
    EXPECT_GE(stated, 3);
}

// The noise of each trace comes back, corrected for what the separation's fits absorb.
TEST(QualityTest, TraceNoiseIsTheNoisePutIn)
{
    struct Case {
        int n, t;
        double noise;
    };
    for (const Case& c : {Case{3600, 8, 3e-7}, Case{7200, 7, 1e-7}, Case{720, 4, 1e-6}, Case{1024, 5, 2e-7}}) {
        const Evaluated e = Evaluate(Model(c.n, c.t, c.noise, 0, 3));
        ASSERT_TRUE(e.ok);
        // An RMS over the N (T-2)/T samples' worth of freedom a trace keeps scatters by about
        // 1/sqrt(2 N (T-2)/T) of itself: four times that is allowed.
        const double tolerance = 4.0 / std::sqrt(2.0 * c.n * (c.t - 2) / c.t);
        for (int t = 0; t < c.t; ++t)
            EXPECT_NEAR(e.doc->m_quality.traceNoise[t], c.noise, tolerance * c.noise)
                << c.n << "x" << c.t << " trace " << t;
    }
}

// The closure check predicts the separation's own error: to within 1 % where T divides N
// (the error then comes from sampling the part and the eccentricity at the wrong angle), and
// to within 10 % where the traces are turned back by whole samples that do not make 360/T,
// an error then larger than the angle error itself.
TEST(QualityTest, ClosurePredictsTheMethodError)
{
    struct Case {
        int n, t;
        double tolerance;  // of |predicted - real|, as a share of the largest real error
    };
    const Case cases[] = {{3600, 8, 0.01}, {720, 12, 0.01}, {7200, 7, 0.10}, {1000, 6, 0.10}};
    for (const Case& c : cases) {
        const SyntheticModel m = Model(c.n, c.t, 0.0, 0, 1);
        const Evaluated e = Evaluate(m);
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.doc->m_quality;
        double largest = 0.0, worst = 0.0;
        for (int j = 0; j < c.n; ++j) {
            const double real = e.doc->m_angleErr[j] - VisibleAngle(m, Theta(j, c.n));
            largest = std::max(largest, std::fabs(real));
            worst = std::max(worst, std::fabs(q.angleMethodError[j] - real));
        }
        EXPECT_GT(largest, 1e-9) << c.n << "x" << c.t;
        EXPECT_LE(worst, c.tolerance * largest) << c.n << "x" << c.t;
    }
}

TEST(QualityTest, BlindOrdersWindowsResidualAndWarnings)
{
    using Kind = QualityWarning::Kind;
    struct Case {
        int n, t;
        std::vector<int> blindAngle, blindPartSpindle;
        std::vector<Kind> warnings;
    };
    const Case cases[] = {
        {3600, 8, {8, 16, 24}, {8, 16, 24}, {}},
        // Where T does not divide N the separation's own error outgrows the angle error.
        // Quiet traces: the method error hides the noise.
        {7200, 7, {7, 14, 21, 28}, {}, {Kind::TracesNotDividing360, Kind::TracesNotDividingN, Kind::NoiseNotEstimated}},
        {1000, 6, {6, 12, 18, 24, 30}, {}, {Kind::TracesNotDividingN, Kind::NoiseNotEstimated}},
        {720, 16, {16}, {16}, {Kind::TracesNotDividing360}},
        {1024, 31, {}, {}, {Kind::TracesNotDividing360, Kind::TracesNotDividingN, Kind::NoiseNotEstimated}},
    };
    for (const Case& c : cases) {
        const Evaluated e = Evaluate(Model(c.n, c.t, 1e-8, 0, 5));
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.doc->m_quality;
        EXPECT_EQ(q.blindAngleOrders, c.blindAngle) << c.n << "x" << c.t;
        EXPECT_EQ(q.blindPartSpindleOrders, c.blindPartSpindle) << c.n << "x" << c.t;
        std::vector<Kind> kinds;
        for (const QualityWarning& w : q.warnings)
            kinds.push_back(w.kind);
        EXPECT_EQ(kinds, c.warnings) << c.n << "x" << c.t;
        EXPECT_GE(q.minWindowCount, 1);
        EXPECT_LE(q.minWindowCount, c.t);
        EXPECT_EQ(q.coverageFactor, 2.0);

        // What the 30-order compensation leaves, taken literally.
        double sum2 = 0.0, lo = 1e300, hi = -1e300;
        double largestU = 0.0, largestMethod = 0.0;
        for (int j = 0; j < c.n; ++j) {
            const double d = e.doc->m_angleErrRaw[j] - e.doc->m_angleErr[j];
            sum2 += d * d;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            largestU = std::max(largestU, q.angleU[j]);
            largestMethod = std::max(largestMethod, std::fabs(q.angleMethodError[j]));
            if (q.noiseEstimated) {  // each share is covered on its own
                EXPECT_GE(q.angleU[j], q.angleNoiseU[j]);
                EXPECT_GE(q.angleU[j], std::fabs(q.angleMethodError[j]));
            }
        }
        // Where the predicted method error crosses zero the real one need not.
        for (int j = 0; j < c.n && q.noiseEstimated; ++j)
            ASSERT_GE(q.angleU[j], 0.1 * largestMethod) << j;
        EXPECT_DOUBLE_EQ(q.compensationResidualRms, std::sqrt(sum2 / c.n));
        EXPECT_DOUBLE_EQ(q.compensationResidualPp, hi - lo);
        if (q.noiseEstimated) {
            EXPECT_EQ(q.angleExpandedU, 2.0 * largestU);
        }
    }
}

TEST(QualityTest, NoisyTraceAndLargeUncertaintyAreWarned)
{
    SyntheticModel m = Model(3600, 8, 2e-7, 0, 9);
    auto doc = std::make_unique<CQuorvelwDoc>();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    std::mt19937_64 engine(4);
    std::normal_distribution<double> gauss(0.0, 2e-6);  // trace 3: ten times the others
    for (int j = 0; j < 3600; ++j)
        doc->m_raw[j][3] += gauss(engine);
    ASSERT_TRUE(doc->SeparateErrors().ok());
    ASSERT_TRUE(ComputeQuality(*doc, doc->m_quality));
    std::vector<QualityWarning> noisy;
    for (const QualityWarning& w : doc->m_quality.warnings)
        if (w.kind == QualityWarning::Kind::NoisyTrace)
            noisy.push_back(w);
    ASSERT_EQ(noisy.size(), 1u);
    EXPECT_EQ(noisy[0].trace, 3);
    EXPECT_NEAR(noisy[0].value, 2e-6, 2e-7);
    // The part and spindle averages spread a share of the noisy trace into the residuals of
    // the others; the noise levels are solved for that, so the others read their own level.
    EXPECT_NEAR(noisy[0].other, 2e-7, 2e-8);

    // Noise so large that the uncertainty is a good part of the angle error itself.
    const Evaluated e = Evaluate(Model(720, 8, 2e-5, 0, 9));
    ASSERT_TRUE(e.ok);
    bool large = false;
    for (const QualityWarning& w : e.doc->m_quality.warnings)
        large = large || w.kind == QualityWarning::Kind::LargeUncertainty;
    EXPECT_TRUE(large);
}

// The same samples give the same figures, bit for bit; other samples give other noise.
TEST(QualityTest, SeededFromTheSamples)
{
    const SyntheticModel m = Model(1024, 8, 3e-7, 0, 21);
    const Evaluated a = Evaluate(m);
    const Evaluated b = Evaluate(m);
    ASSERT_TRUE(a.ok && b.ok);
    for (int j = 0; j < 1024; ++j)
        ASSERT_EQ(a.doc->m_quality.angleU[j], b.doc->m_quality.angleU[j]) << j;
    for (int t = 0; t < 8; ++t)
        ASSERT_EQ(a.doc->m_quality.traceNoise[t], b.doc->m_quality.traceNoise[t]);

    // One sample changed in its last bit: other noise, so slightly other figures.
    a.doc->m_raw[100][3] = std::nextafter(a.doc->m_raw[100][3], 1.0);
    ASSERT_TRUE(ComputeQuality(*a.doc, a.doc->m_quality));
    int differ = 0;
    for (int j = 0; j < 1024; ++j)
        differ += a.doc->m_quality.angleU[j] != b.doc->m_quality.angleU[j];
    EXPECT_GT(differ, 1000);
}

// Without noisy runs there is no measure of the noise: nothing is stated instead of a number,
// and the summary is told why.
TEST(QualityTest, NoNoiseEstimateStatesNoUncertainty)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    ASSERT_TRUE(SynthesizeTraces(Model(720, 8, 1e-7, 0, 2), *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    CalibrationQuality& q = doc->m_quality;
    ASSERT_TRUE(ComputeQuality(*doc, q, 0));
    EXPECT_TRUE(q.valid);
    EXPECT_FALSE(q.noiseEstimated);
    EXPECT_TRUE(std::isnan(q.traceNoise[0]));
    EXPECT_TRUE(std::isnan(q.angleU[100]));
    EXPECT_TRUE(std::isnan(q.angleExpandedU));
    ASSERT_FALSE(q.warnings.empty());
    EXPECT_EQ(q.warnings.back().kind, QualityWarning::Kind::NoiseNotEstimated);
    // The closure check does not need the noise.
    EXPECT_TRUE(std::isfinite(q.angleMethodError[100]));
}
