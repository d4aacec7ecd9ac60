// The quality figures against measurements with a known truth: the stated uncertainty must
// cover the real error as often as a standard uncertainty should, no more and no less, under
// the disturbances a real gage has, not only under white noise.
#include "analysis/Constants.h"
#include "analysis/Quality.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double ARCSEC = 1.0 / ARCSEC_PER_RADIAN;  // rad

double Theta(int j, int n) { return (j + 1) * TWO_PI / n; }

// The angle error the separation can see: the model's orders that are not multiples of T, up
// to order `highest`.
double VisibleAngle(const SyntheticModel& m, double theta, int highest = SYNTH_ORDERS)
{
    double sum = 0.0;
    for (const Harmonic& h : m.angle)
        if (h.order % m.traces != 0 && h.order <= highest)
            sum += h.amplitude * std::cos(h.order * theta + h.phase);
    return sum;
}

struct Evaluated {
    std::unique_ptr<CQuorvelwDoc> doc = std::make_unique<CQuorvelwDoc>();
    bool ok = false;
    const CalibrationQuality& q() const { return doc->m_quality; }
};

Evaluated Evaluate(const SyntheticModel& m)
{
    Evaluated e;
    EXPECT_TRUE(SynthesizeTraces(m, *e.doc));
    e.ok = EvaluateMeasurement(*e.doc).ok() && e.doc->m_quality.valid;
    return e;
}

SyntheticModel Model(int n, int t, double noise, std::uint64_t seed)
{
    SyntheticModel m = RealisticModel(n, t);
    m.noise = noise;
    m.seed = seed;
    m.exactTurn = true;
    return m;
}

// z = (result - truth) / u over the samples of many measurements.
struct Honesty {
    double sumZ2 = 0.0;
    long inside = 0, covered = 0, count = 0;
    void Add(const Evaluated& e, const SyntheticModel& m)
    {
        const CalibrationQuality& q = e.q();
        const int n = m.points;
        double largest = 0.0;
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, q.angleU[j]);
        for (int j = 0; j < n; ++j) {
            const double error = e.doc->m_angleErr[j] - VisibleAngle(m, Theta(j, n));
            const double z = error / q.angleU[j];
            sumZ2 += z * z;
            inside += std::fabs(z) <= 2.0;
            covered += std::fabs(error) <= q.coverageFactor * q.angleU[j];
        }
        count += n;
        // Each coefficient of the orders the set-up sees.
        for (int order = 1; order <= SYNTH_ORDERS; ++order) {
            if (order % m.traces == 0)
                continue;
            double c = 0.0, s = 0.0;
            for (const Harmonic& h : m.angle) {
                if (h.order == order) {
                    c += h.amplitude * std::cos(h.phase);
                    s -= h.amplitude * std::sin(h.phase);
                }
            }
            const double k = q.coverageKnown ? StudentFactor(q.angleOrderDof[order]) : 2.0;
            for (const double z : {(e.doc->m_angleCos[order] - c) / q.angleCosU[order],
                                   (e.doc->m_angleSin[order] - s) / q.angleSinU[order]}) {
                orderZ2 += z * z;
                orderCovered += std::fabs(z) <= k;
                ++orderCount;
            }
        }
    }
    void Add(const Honesty& o)
    {
        sumZ2 += o.sumZ2;
        inside += o.inside;
        covered += o.covered;
        count += o.count;
        orderZ2 += o.orderZ2;
        orderCovered += o.orderCovered;
        orderCount += o.orderCount;
    }
    double OrderRmsZ() const { return std::sqrt(orderZ2 / orderCount); }
    double OrderCovered() const { return static_cast<double>(orderCovered) / orderCount; }
    double orderZ2 = 0.0;
    long orderCovered = 0, orderCount = 0;
    double RmsZ() const { return std::sqrt(sumZ2 / count); }
    double Inside() const { return static_cast<double>(inside) / count; }
    double Covered() const { return static_cast<double>(covered) / count; }
};

// What truly stays on the grating after the compensation: the visible truth at every order
// less the compensation's 30 orders.
double TrueLeftRms(const Evaluated& e, const SyntheticModel& m)
{
    const int n = m.points;
    double sum2 = 0.0;
    for (int j = 0; j < n; ++j) {
        const double d = VisibleAngle(m, Theta(j, n), 1 << 20) - e.doc->m_angleErr[j];
        sum2 += d * d;
    }
    return std::sqrt(sum2 / n);
}

struct Disturbance {
    const char* name;
    void (*apply)(SyntheticModel&);
};

const double NOISE = 2e-7;  // inch: the white noise, and the size of each other disturbance

const Disturbance DISTURBANCES[] = {
    {"white", [](SyntheticModel&) {}},
    {"drift", [](SyntheticModel& m) { m.drift = NOISE; }},
    {"1/f", [](SyntheticModel& m) { m.flicker = NOISE; }},
    {"spindle per revolution", [](SyntheticModel& m) { m.wobble = NOISE; }},
    {"indexing 5 arcsec", [](SyntheticModel& m) { m.indexing = 5 * ARCSEC; }},
    {"indexing 20 arcsec", [](SyntheticModel& m) { m.indexing = 20 * ARCSEC; }},
    {"indexing 60 arcsec", [](SyntheticModel& m) { m.indexing = 60 * ARCSEC; }},
    {"one noisy trace", [](SyntheticModel& m) { m.noisyTrace = 2; }},
    {"content above order 30",
     [](SyntheticModel& m) {
         m.angle.push_back({37, 1.5 * ARCSEC, 0.3});
         m.angle.push_back({53, 1.0 * ARCSEC, -0.8});
     }},
    {"set-ups turned by the file names", [](SyntheticModel& m) { m.fileNameTurns = true; }},
};

struct Shape {
    int n, t;
};
const Shape SHAPES[] = {{3600, 8}, {7200, 12}, {1800, 9}, {720, 36}, {2048, 16}};
// Set-up counts that do not divide 360, for the files named by whole degrees.
const Shape NAMED_SHAPES[] = {{3600, 11}, {7200, 13}, {2048, 16}, {1800, 14}, {4000, 28}};

}  // namespace

// Every disturbance kind on its own and pooled, T >= 8: a standard uncertainty has RMS z near
// 1 and about 95 % of the samples within 2; the expanded uncertainty covers at least 93 %.
TEST(QualityTest, UncertaintyIsHonestUnderRealDisturbances)
{
    Honesty pooled;
    for (const Disturbance& d : DISTURBANCES) {
        Honesty kind;
        const bool named = std::string(d.name) == "set-ups turned by the file names";
        for (const Shape& s : named ? NAMED_SHAPES : SHAPES) {
            for (std::uint64_t seed : {11u, 12u}) {
                SyntheticModel m = Model(s.n, s.t, NOISE, seed);
                d.apply(m);
                const Evaluated e = Evaluate(m);
                ASSERT_TRUE(e.ok) << d.name << " " << s.n << "x" << s.t;
                ASSERT_TRUE(e.q().uncertaintyStated) << d.name << " " << s.n << "x" << s.t;
                Honesty one;
                one.Add(e, m);
                kind.Add(one);
                const double truth = TrueLeftRms(e, m);
                EXPECT_EQ(e.q().setupTurns, named ? SetupTurns::FileNames : SetupTurns::ExactFraction)
                    << d.name << " " << s.n << "x" << s.t;
                EXPECT_GT(e.q().compensationLeavesRms, 0.5 * truth) << d.name << " " << s.n << "x" << s.t;
                EXPECT_LT(e.q().compensationLeavesRms, 2.0 * truth) << d.name << " " << s.n << "x" << s.t;
            }
        }
        std::printf("%-32s rms z %.3f, within 2: %.3f, covered by U: %.3f; orders: rms z %.3f, covered %.3f\n",
                    d.name, kind.RmsZ(), kind.Inside(), kind.Covered(), kind.OrderRmsZ(), kind.OrderCovered());
        EXPECT_GE(kind.RmsZ(), 0.75) << d.name;
        EXPECT_LE(kind.RmsZ(), 1.33) << d.name;
        EXPECT_GE(kind.Inside(), 0.90) << d.name;
        // Under the file names' turns the reported angle error carries the method error that
        // the closure predicts, in full inside u: z is then near +-1, never beyond 2.
        if (!named) {
            EXPECT_LE(kind.Inside(), 0.99) << d.name;
        }
        EXPECT_GE(kind.Covered(), 0.93) << d.name;
        EXPECT_GE(kind.OrderRmsZ(), 0.75) << d.name;
        EXPECT_LE(kind.OrderRmsZ(), 1.33) << d.name;
        EXPECT_GE(kind.OrderCovered(), 0.90) << d.name;
        pooled.Add(kind);
    }
    std::printf("pooled rms z %.3f, within 2: %.3f, covered by U: %.3f, orders' rms z %.3f\n", pooled.RmsZ(),
                pooled.Inside(), pooled.Covered(), pooled.OrderRmsZ());
    EXPECT_GE(pooled.RmsZ(), 0.75);
    EXPECT_LE(pooled.RmsZ(), 1.33);
    EXPECT_GE(pooled.Inside(), 0.90);
    EXPECT_LE(pooled.Inside(), 0.99);
    EXPECT_GE(pooled.Covered(), 0.93);
}


// The set-ups fit the turns they were made with: 360/T, or the whole degrees the trace files
// are named by where T does not divide 360. When they fit the file names, the reported angle
// error is off by the difference, which is warned about and inside U.
TEST(QualityTest, RecognisesHowTheSetupsWereTurned)
{
    for (const int t : {7, 11, 13}) {
        for (const bool named : {false, true}) {
            for (const double noise : {0.0, NOISE}) {
                SyntheticModel m = Model(3600, t, noise, 5);
                m.fileNameTurns = named;
                const Evaluated e = Evaluate(m);
                ASSERT_TRUE(e.ok);
                const CalibrationQuality& q = e.q();
                SCOPED_TRACE("T " + std::to_string(t) + (named ? " file names" : " 360/T") + " noise " +
                             std::to_string(noise));
                EXPECT_EQ(q.setupTurns, named ? SetupTurns::FileNames : SetupTurns::ExactFraction);
                EXPECT_GE(q.turnResidualRatio, 1.8);
                EXPECT_GT(q.fileNameDifference, 10 * ARCSEC);
                bool warned = false;
                for (const QualityWarning& w : q.warnings)
                    warned = warned || w.kind == QualityWarning::Kind::FileNameTurns;
                EXPECT_EQ(warned, named);
                if (named) {
                    EXPECT_GT(q.angleExpandedU, q.fileNameDifference);
                }
            }
        }
    }
}

// A set-up turned a degree off is named; drift that shifts the turn estimates is not.
TEST(QualityTest, WarnsOfASetupTurnedGrosslyOff)
{
    constexpr double DEGREE = TWO_PI / 360.0;
    struct Case {
        const char* name;
        int t;
        std::vector<double> turnError;
        double drift, flicker;
        int warnedTrace;  // -1: none
    };
    const Case cases[] = {
        {"set-up 3 off, T 8", 8, {0, 0, 0, DEGREE}, 0, 0, 3},
        {"set-up 0 off, T 8", 8, {DEGREE}, 0, 0, 0},
        {"set-up 3 off, T 12", 12, {0, 0, 0, -DEGREE}, 0, 0, 3},
        {"drift, T 8", 8, {}, NOISE, 0, -1},
        {"large drift and 1/f, T 8", 8, {}, 5 * NOISE, 5 * NOISE, -1},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed : {11u, 12u}) {
            SyntheticModel m = Model(3600, c.t, NOISE, seed);
            m.turnError = c.turnError;
            m.drift = c.drift;
            m.flicker = c.flicker;
            const Evaluated e = Evaluate(m);
            ASSERT_TRUE(e.ok);
            const CalibrationQuality& q = e.q();
            std::vector<int> warned;
            for (const QualityWarning& w : q.warnings)
                if (w.kind == QualityWarning::Kind::SetupTurnedOff)
                    warned.push_back(w.trace);
            EXPECT_EQ(warned, c.warnedTrace < 0 ? std::vector<int>() : std::vector<int>{c.warnedTrace})
                << c.name << " seed " << seed;
            if (c.warnedTrace >= 0) {
                ASSERT_TRUE(q.turnsEstimated) << c.name;
                EXPECT_EQ(q.setupTurnError[0], 0.0);
                EXPECT_EQ(q.setupTurnU[0], 0.0);
            } else if (!q.turnsEstimated) {  // too disturbed to resolve a gross turn: not stated
                EXPECT_EQ(q.turnsNotEstimated, TurnsNotEstimated::Unresolved) << c.name;
                EXPECT_TRUE(std::isnan(q.setupTurnError[1]));
            }
            if (c.warnedTrace == 3) {  // the turn itself, within three of its sigmas
                EXPECT_NEAR(q.setupTurnError[3], c.turnError[3], 3 * q.setupTurnU[3]) << c.name;
                EXPECT_NEAR(q.setupTurnError[3], c.turnError[3], 0.3 * DEGREE) << c.name;
            }
        }
    }
    // Not stated: with four set-ups; for a round part, which shows no turn; where the set-ups
    // fit the file names' turns (the traces were turned back by 360/T, so the residuals carry
    // turns of their own), and no set-up is then called off its place.
    struct Unstated {
        const char* name;
        int t;
        bool round, named;
        TurnsNotEstimated why;
    };
    const Unstated unstated[] = {
        {"four set-ups", 4, false, false, TurnsNotEstimated::TooFewSetups},
        {"round part, T 8", 8, true, false, TurnsNotEstimated::Unresolved},
        {"round part, T 36", 36, true, false, TurnsNotEstimated::Unresolved},
        {"file names, T 19", 19, false, true, TurnsNotEstimated::FileNameTurns},
        {"file names, T 29", 29, false, true, TurnsNotEstimated::FileNameTurns},
        {"file names, T 33", 33, false, true, TurnsNotEstimated::FileNameTurns},
    };
    for (const Unstated& c : unstated) {
        SyntheticModel m = Model(3600, c.t, 1e-7, 1);
        if (c.round)
            m.part.clear();
        m.fileNameTurns = c.named;
        const Evaluated e = Evaluate(m);
        ASSERT_TRUE(e.ok) << c.name;
        EXPECT_FALSE(e.q().turnsEstimated) << c.name;
        EXPECT_EQ(e.q().turnsNotEstimated, c.why) << c.name;
        EXPECT_TRUE(std::isnan(e.q().setupTurnError[1])) << c.name;
        for (const QualityWarning& w : e.q().warnings)
            EXPECT_NE(w.kind, QualityWarning::Kind::SetupTurnedOff) << c.name;
    }
}

// Quiet gages and large eccentricities with large angle errors get an uncertainty: the
// separation's own leftover is not taken for noise. It covers the real error.
TEST(QualityTest, StatedForQuietGagesAndLargeEccentricity)
{
    struct Case {
        const char* name;
        int n, t;
        double noise, eccentricity, angleScale;
    };
    const Case cases[] = {
        {"noise-free", 3600, 8, 0.0, 0.002, 1.0},     {"noise 1e-10 inch", 7200, 12, 1e-10, 0.002, 1.0},
        {"noise 1e-9 inch", 720, 36, 1e-9, 0.002, 1.0}, {"0.02 inch, 50 arcsec p-p", 3600, 8, 2e-8, 0.02, 2.5},
        {"0.02 inch, 50 arcsec p-p", 7200, 12, 1e-8, 0.02, 2.5},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed : {11u, 12u}) {
            SyntheticModel m = Model(c.n, c.t, c.noise, seed);
            m.eccentricity = c.eccentricity;
            for (Harmonic& h : m.angle)
                h.amplitude *= c.angleScale;
            const Evaluated e = Evaluate(m);
            ASSERT_TRUE(e.ok);
            const CalibrationQuality& q = e.q();
            ASSERT_TRUE(q.uncertaintyStated) << c.name;
            Honesty h;
            h.Add(e, m);
            EXPECT_GE(h.Covered(), 0.93) << c.name << " " << c.n << "x" << c.t;
            EXPECT_GE(h.RmsZ(), 0.5) << c.name << " " << c.n << "x" << c.t;
        }
    }
}

// Few set-ups: T = 3 leaves no freedom (nothing stated, and why); T = 4 gets k = 2 without a
// coverage probability; T = 4 and 5 are warned that drift may make u too small; from 6 on
// Student's factor for T - 3.3 degrees of freedom.
TEST(QualityTest, FewSetupsSayWhatTheyCannotShow)
{
    using Kind = QualityWarning::Kind;
    struct Case {
        int t;
        bool stated, coverageKnown;
        Kind warning;  // expected among the warnings (NoisyTrace: none of the three)
    };
    const Case cases[] = {
        {3, false, false, Kind::TooFewSetups},
        {4, true, false, Kind::FewSetups},
        {5, true, true, Kind::FewSetups},
        {6, true, true, Kind::NoisyTrace},
        {8, true, true, Kind::NoisyTrace},
    };
    for (const Case& c : cases) {
        const Evaluated e = Evaluate(Model(3600, c.t, NOISE, 3));
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.q();
        SCOPED_TRACE("T " + std::to_string(c.t));
        EXPECT_EQ(q.uncertaintyStated, c.stated);
        EXPECT_EQ(q.coverageKnown, c.coverageKnown);
        std::vector<Kind> kinds;
        for (const QualityWarning& w : q.warnings)
            if (w.kind == Kind::TooFewSetups || w.kind == Kind::FewSetups)
                kinds.push_back(w.kind);
        EXPECT_EQ(kinds, c.warning == Kind::NoisyTrace ? std::vector<Kind>() : std::vector<Kind>{c.warning});
        if (!c.stated) {
            EXPECT_TRUE(std::isnan(q.angleExpandedU));
            EXPECT_TRUE(std::isnan(q.angleU[100]));
            EXPECT_TRUE(std::isnan(q.angleOrderU[3]));
            EXPECT_TRUE(std::isnan(q.compensationLeavesRms));
            continue;
        }
        double largest = 0.0;
        for (int j = 0; j < 3600; ++j)
            largest = std::max(largest, q.angleU[j]);
        EXPECT_DOUBLE_EQ(q.angleExpandedU, q.coverageFactor * largest);
        if (c.coverageKnown) {
            EXPECT_GE(q.effectiveDof, c.t - ABSORBED_SETUPS - 1e-9);
            EXPECT_DOUBLE_EQ(q.coverageFactor, StudentFactor(q.effectiveDof));
        } else {
            EXPECT_EQ(q.coverageFactor, 2.0);
        }
    }
}

TEST(QualityTest, StudentFactorTable)
{
    struct Case {
        double nu, factor, tolerance;
    };
    const Case cases[] = {
        {1.0, 12.7062, 1e-4}, {2.0, 4.3027, 1e-4},  {5.0, 2.5706, 1e-4},
        {10.0, 2.2281, 1e-4}, {30.0, 2.0423, 1e-4}, {1e9, 1.9600, 1e-4},
        {std::numeric_limits<double>::infinity(), 1.95996, 1e-5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StudentFactor(c.nu), c.factor, c.tolerance) << c.nu;
    EXPECT_TRUE(std::isnan(StudentFactor(0.0)));
    EXPECT_TRUE(std::isnan(StudentFactor(-1.0)));
    EXPECT_NEAR(StudentFactor(1.0, 0.5), 1.0, 1e-9);  // the Cauchy quartile
}

// The noise of each trace comes back, corrected for what the separation's fits absorb; one
// noisy trace is named, and the others read their own level.
TEST(QualityTest, TraceNoiseIsTheNoisePutIn)
{
    struct Case {
        int n, t;
        double noise;
    };
    for (const Case& c : {Case{3600, 8, 3e-7}, Case{7200, 7, 1e-7}, Case{720, 4, 1e-6}, Case{1024, 5, 2e-7}}) {
        const Evaluated e = Evaluate(Model(c.n, c.t, c.noise, 3));
        ASSERT_TRUE(e.ok);
        ASSERT_TRUE(e.q().noiseEstimated);
        // An RMS over the N (T-2)/T samples' worth of freedom a trace keeps scatters by about
        // 1/sqrt(2 N (T-2)/T) of itself: four times that is allowed.
        const double tolerance = 4.0 / std::sqrt(2.0 * c.n * (c.t - 2) / c.t);
        for (int t = 0; t < c.t; ++t)
            EXPECT_NEAR(e.q().traceNoise[t], c.noise, tolerance * c.noise) << c.n << "x" << c.t << " trace " << t;
    }

    SyntheticModel m = Model(3600, 8, 2e-7, 9);
    m.noisyTrace = 3;  // ten times the others
    const Evaluated e = Evaluate(m);
    ASSERT_TRUE(e.ok);
    std::vector<QualityWarning> noisy;
    for (const QualityWarning& w : e.q().warnings)
        if (w.kind == QualityWarning::Kind::NoisyTrace)
            noisy.push_back(w);
    ASSERT_EQ(noisy.size(), 1u);
    EXPECT_EQ(noisy[0].trace, 3);
    EXPECT_NEAR(noisy[0].value, 2e-6, 2e-7);
    EXPECT_NEAR(noisy[0].other, 2e-7, 2e-8);

    // Noise so large that the uncertainty is a good part of the angle error itself.
    const Evaluated large = Evaluate(Model(720, 8, 2e-5, 9));
    ASSERT_TRUE(large.ok);
    bool warned = false;
    for (const QualityWarning& w : large.q().warnings)
        warned = warned || (w.kind == QualityWarning::Kind::LargeUncertainty && w.extra == large.q().coverageFactor);
    EXPECT_TRUE(warned);
}

// The closure check predicts the separation's own error: to within 1 % where T divides N
// (the error then comes from sampling the part and the eccentricity at the wrong angle), and
// to within 10 % where the traces are turned back by whole samples that do not make 360/T.
TEST(QualityTest, ClosurePredictsTheMethodError)
{
    struct Case {
        int n, t;
        bool named;
        double tolerance;  // of |predicted - real|, as a share of the largest real error
    };
    const Case cases[] = {{3600, 8, false, 0.01}, {720, 12, false, 0.01}, {7200, 7, false, 0.10},
                          {1000, 6, false, 0.10}, {3600, 7, true, 0.10},  {3600, 11, true, 0.10}};
    for (const Case& c : cases) {
        SyntheticModel m = Model(c.n, c.t, 0.0, 1);
        m.fileNameTurns = c.named;
        const Evaluated e = Evaluate(m);
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.q();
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

TEST(QualityTest, BlindOrdersAndWarnings)
{
    using Kind = QualityWarning::Kind;
    struct Case {
        int n, t;
        std::vector<int> blindAngle, blindPartSpindle;
        std::vector<Kind> warnings;
    };
    const Case cases[] = {
        {3600, 8, {8, 16, 24}, {8, 16, 24}, {}},
        // Where T does not divide N the separation's own error is a good part of the angle error.
        {7200, 7, {7, 14, 21, 28}, {}, {Kind::TracesNotDividing360, Kind::TracesNotDividingN, Kind::LargeUncertainty}},
        {1000, 6, {6, 12, 18, 24, 30}, {}, {Kind::TracesNotDividingN, Kind::LargeUncertainty}},
        {720, 16, {16}, {16}, {Kind::TracesNotDividing360}},
        {1024, 31, {}, {}, {Kind::TracesNotDividing360, Kind::TracesNotDividingN, Kind::LargeUncertainty}},
        // Five set-ups: Student's factor for 1.7 degrees of freedom is large.
        {720, 5, {5, 10, 15, 20, 25, 30}, {5, 10, 15, 20, 25, 30}, {Kind::FewSetups, Kind::LargeUncertainty}},
    };
    for (const Case& c : cases) {
        const Evaluated e = Evaluate(Model(c.n, c.t, 1e-8, 5));
        ASSERT_TRUE(e.ok);
        const CalibrationQuality& q = e.q();
        EXPECT_EQ(q.blindAngleOrders, c.blindAngle) << c.n << "x" << c.t;
        EXPECT_EQ(q.blindPartSpindleOrders, c.blindPartSpindle) << c.n << "x" << c.t;
        std::vector<Kind> kinds;
        for (const QualityWarning& w : q.warnings)
            kinds.push_back(w.kind);
        EXPECT_EQ(kinds, c.warnings) << c.n << "x" << c.t;
        EXPECT_GE(q.minWindowCount, 1);
        EXPECT_LE(q.minWindowCount, c.t);
        // No uncertainty for an order the set-ups cannot see; the others have one, with at
        // least the set-ups' degrees of freedom.
        for (int m = 1; m <= SYNTH_ORDERS; ++m) {
            if (m % c.t == 0) {
                EXPECT_TRUE(std::isnan(q.angleOrderU[m]) && std::isnan(q.angleOrderDof[m])) << m;
            } else {
                EXPECT_GT(q.angleOrderU[m], 0.0) << m;
                EXPECT_GE(q.angleOrderDof[m], c.t - ABSORBED_SETUPS - 1e-9) << m;
            }
        }
        double largestMethod = 0.0;
        for (int j = 0; j < c.n; ++j) {
            largestMethod = std::max(largestMethod, std::fabs(q.angleMethodError[j]));
            ASSERT_GE(q.angleU[j], q.angleTypeAU[j]);  // each share is covered on its own
            ASSERT_GE(q.angleU[j], std::fabs(q.angleMethodError[j]));
        }
        // Where the predicted method error crosses zero the real one need not.
        for (int j = 0; j < c.n; ++j)
            ASSERT_GE(q.angleU[j], 0.1 * largestMethod) << j;
    }
}

// The figures belong to the results they were computed for; the same samples give the same
// bits every time, with no random draws.
TEST(QualityTest, DescribesItsOwnResultsAndIsReproducible)
{
    const SyntheticModel m = Model(1024, 8, 3e-7, 21);
    const Evaluated a = Evaluate(m);
    const Evaluated b = Evaluate(m);
    ASSERT_TRUE(a.ok && b.ok);
    for (int j = 0; j < 1024; ++j)
        ASSERT_EQ(a.q().angleU[j], b.q().angleU[j]) << j;
    for (int t = 0; t < 8; ++t)
        ASSERT_EQ(a.q().traceNoise[t], b.q().traceNoise[t]);
    EXPECT_EQ(a.q().angleExpandedU, b.q().angleExpandedU);

    EXPECT_TRUE(a.q().Describes(*a.doc));
    EXPECT_TRUE(a.q().Describes(*b.doc));  // the same results
    a.doc->m_angleErr[500] = std::nextafter(a.doc->m_angleErr[500], 1.0);
    EXPECT_FALSE(a.q().Describes(*a.doc));
    b.doc->m_nTraces = 7;
    EXPECT_FALSE(b.q().Describes(*b.doc));
    b.doc->m_nTraces = 8;
    b.doc->ClearRaw();
    EXPECT_FALSE(b.q().Describes(*b.doc));
    EXPECT_FALSE(b.q().valid);
}
