/*
 * Tests CQuorvelwDoc::SeparateErrors, which splits a set of turned traces into part, spindle and
 * angle error. Each test fills m_raw by hand or through SynthesizeTraces, runs the separation, and
 * compares the resulting curves, Fourier coefficients and extremes against a known truth or
 * against LiteralSeparateErrors. Other tests cover the limits of the method: orders that are
 * multiples of T, N not divisible by T, unit conversion, repeatability, memory bounds, and the
 * refusal codes. Each test works on a fresh document from NewDoc. The refusal test runs a good
 * analysis first, so that kept results can be told apart from zeroed ones.
 */
#include "tests/analysis/LiteralReference.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// asin(1) is pi/2, so this is 2*pi computed in double precision rather than written as a literal.
const double kTwoPi = 4.0 * std::asin(1.0);
const double kPi = kTwoPi / 2;

std::unique_ptr<CQuorvelwDoc> NewDoc()
{
    return std::make_unique<CQuorvelwDoc>();
}

// The maximum starts at 0.0, so the result is never negative, and it is 0 for n <= 0.
double MaxAbs(const double* v, int n)
{
    double m = 0.0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(v[i]));
    return m;
}

// Largest difference between two tables, relative to the reference's largest magnitude.
double RelDiff(const double* got, const double* want, int n)
{
    double d = 0.0;
    for (int i = 0; i < n; ++i)
        d = std::max(d, std::fabs(got[i] - want[i]));
    const double scale = MaxAbs(want, n);
    // An all-zero reference would divide by zero, so the absolute difference is returned instead.
    // Example: got {1.1, 2}, want {1, 2} gives d = 0.1 and scale = 2, so the result is 0.05.
    return scale > 0.0 ? d / scale : d;
}

// The synthetic measurement of the analysis's acceptance case, written out in doubles.
double Delta(double th)
{
    // The order-1 term 2e-6*cos(th - 1) expands to 2e-6*cos(1)*cos(th) + 2e-6*sin(1)*sin(th).
    // These are the coefficients checked at index 1 further down.
    return 5e-6 * std::cos(3 * th + 0.4) + 3e-6 * std::sin(7 * th) + 2e-6 * std::cos(th - 1) +
           1e-6 * std::sin(2 * th + 0.2);
}
// Part has orders 2 and 5 and Spindle has orders 4 and 9. None of these is a multiple of the 8
// traces used below, so all of them can be separated.
double Part(double ph) { return 20e-6 * std::cos(2 * ph + 0.7) + 8e-6 * std::sin(5 * ph); }
double Spindle(double th) { return 6e-6 * std::cos(4 * th) + 4e-6 * std::sin(9 * th + 0.5); }

TEST(SeparateErrors, RecoversPartSpindleAndAngleError)
{
    auto doc = NewDoc();
    // 720 is divisible by 8, so the turn of t*pi/4 per trace is exactly 90 samples.
    const int n = 720, nt = 8;
    doc->m_nPoints = n;
    doc->m_nTraces = nt;
    doc->m_nUnit = 0;
    for (int t = 0; t < nt; ++t)
        for (int j = 0; j < n; ++j) {
            // th runs from 2*pi/n to 2*pi at j = n - 1. u is the angle the grating actually
            // reaches, offset by the angle error Delta.
            const double th = (j + 1) * kTwoPi / n, u = th + Delta(th);
            // The 0.002 eccentricity and the part error turn with the trace by t*pi/4, while the
            // spindle error stays fixed to th. m_raw is indexed [sample][trace].
            doc->m_raw[j][t] = 0.002 * std::cos(u - 0.3 - t * kPi / 4) + Part(u - t * kPi / 4) + Spindle(th);
        }
    ASSERT_TRUE(doc->SeparateErrors().ok());
    for (int j = 0; j < n; ++j) {
        const double th = (j + 1) * kTwoPi / n;
        ASSERT_NEAR(doc->m_partErr[j], Part(th), 1e-13) << j;
        ASSERT_NEAR(doc->m_spindleErr[j], Spindle(th), 1e-13) << j;
        // The angle error is only checked to 1e-7, against 1e-13 for the two length curves.
        ASSERT_NEAR(doc->m_angleErr[j], Delta(th), 1e-7) << j;
    }
    EXPECT_NEAR(doc->m_angleCos[1], 2e-6 * std::cos(1.0), 1e-9);
    EXPECT_NEAR(doc->m_angleSin[1], 2e-6 * std::sin(1.0), 1e-9);
    // The smoothed curves have no mean, and the extremes are theirs.
    for (const double* curve : {doc->m_partErr, doc->m_spindleErr, doc->m_angleErr}) {
        // Summing each curve checks that its mean has been removed, to within rounding.
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += curve[j];
        EXPECT_NEAR(sum, 0.0, 1e-15);
    }
    // EXPECT_EQ demands that the stored extreme is bit for bit an element of the curve.
    EXPECT_EQ(doc->m_partMax, *std::max_element(doc->m_partErr, doc->m_partErr + n));
    EXPECT_EQ(doc->m_angleMin, *std::min_element(doc->m_angleErr, doc->m_angleErr + n));
}

// With pure eccentricity and a small angle error of low orders, the two passes give the angle
// error back although the eccentricity and mean removal took its products with the slope away.
TEST(SeparateErrors, RecoversLowOrderAngleError)
{
    struct Case {
        const char* name;
        std::vector<Harmonic> angle;
    };
    // The first case has order 1 only; the second adds order 2 with a different phase.
    const Case cases[] = {
        {"order 1", {{1, 2e-6, 0.7}}},
        {"orders 1 and 2", {{1, 2e-6, 0.7}, {2, 1.5e-6, -2.0}}},
    };
    for (const Case& c : cases) {
        SyntheticModel m;
        m.points = 3600;
        m.traces = 8;
        m.angle = c.angle;
        auto doc = NewDoc();
        ASSERT_TRUE(SynthesizeTraces(m, *doc));
        ASSERT_TRUE(doc->SeparateErrors().ok()) << c.name;
        double worst = 0.0;
        for (int j = 0; j < m.points; ++j)
            worst = std::max(worst, std::fabs(doc->m_angleErr[j] - EvalHarmonics(m.angle, (j + 1) * kTwoPi / m.points)));
        EXPECT_LT(worst, 1e-11) << c.name;
    }
}

// The table-driven analysis against the literal formulas. Tolerances per quantity, 1e-12 of
// the data's largest magnitude: lengths against the largest sample in inch, angles against
// the largest sample over the eccentricity (the angle a length that size stands for).
TEST(SeparateErrors, AgreesWithLiteralFormulas)
{
    struct Case {
        int n, nt, unit;
    };
    // The cases cover N divisible by T (720/8, 7200/36), 7200 with 7 traces, the prime 997 with 5
    // traces, and millimetre input (unit 1) at 1000 samples and 3 traces.
    for (const Case c : {Case{720, 8, 0}, Case{7200, 36, 0}, Case{7200, 7, 0}, Case{1000, 3, 1}, Case{997, 5, 0}}) {
        SyntheticModel m = RealisticModel(c.n, c.nt);
        m.unit = c.unit;
        // Noise keeps the comparison from running on ideal data only.
        m.noise = 2e-7;
        auto fast = NewDoc();
        auto ref = NewDoc();
        ASSERT_TRUE(SynthesizeTraces(m, *fast));
        ASSERT_TRUE(SynthesizeTraces(m, *ref));
        ASSERT_TRUE(fast->SeparateErrors().ok());
        LiteralSeparateErrors(*ref);
        const std::string at = "n=" + std::to_string(c.n) + " T=" + std::to_string(c.nt);
        const int n = c.n;
        double largest = 0.0;  // inch
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, MaxAbs(ref->m_raw[j], c.nt) / (c.unit ? 25.4 : 1.0));
        const double lengthTol = 1e-12 * largest;            // inch
        // Example: a largest sample of 0.003 inch gives lengthTol = 3e-15 inch; with an
        // eccentricity of 0.002 the angleTol is 1.5e-12 rad.
        const double angleTol = lengthTol / m.eccentricity;  // radians
        // Only the first min(n, count) entries are compared, so coefficient tables of NUM_COEFS
        // entries are capped at N, and trace tables are compared over T.
        auto worst = [n](const double* a, const double* b, int count) {
            double d = 0.0;
            for (int i = 0; i < std::min(n, count); ++i)
                d = std::max(d, std::fabs(a[i] - b[i]));
            return d;
        };
        EXPECT_LE(worst(fast->m_angleErr, ref->m_angleErr, n), angleTol) << at;
        EXPECT_LE(worst(fast->m_angleErrRaw, ref->m_angleErrRaw, n), angleTol) << at;
        EXPECT_LE(worst(fast->m_angleCos, ref->m_angleCos, NUM_COEFS), angleTol) << at;
        EXPECT_LE(worst(fast->m_angleSin, ref->m_angleSin, NUM_COEFS), angleTol) << at;
        EXPECT_LE(std::fabs(fast->m_angleMax - ref->m_angleMax), angleTol) << at;
        EXPECT_LE(std::fabs(fast->m_angleMin - ref->m_angleMin), angleTol) << at;
        for (auto pair : {std::make_pair(fast->m_partErr, ref->m_partErr), std::make_pair(fast->m_spindleErr, ref->m_spindleErr)})
            EXPECT_LE(worst(pair.first, pair.second, n), lengthTol) << at;
        for (auto pair : {std::make_pair(fast->m_eccCos, ref->m_eccCos), std::make_pair(fast->m_eccSin, ref->m_eccSin),
                          std::make_pair(fast->m_traceMean, ref->m_traceMean)})
            EXPECT_LE(worst(pair.first, pair.second, c.nt), lengthTol) << at;
        for (auto pair : {std::make_pair(fast->m_partCos, ref->m_partCos), std::make_pair(fast->m_partSin, ref->m_partSin),
                          std::make_pair(fast->m_spindleCos, ref->m_spindleCos),
                          std::make_pair(fast->m_spindleSin, ref->m_spindleSin)})
            EXPECT_LE(worst(pair.first, pair.second, NUM_COEFS), lengthTol) << at;
        for (auto pair : {std::make_pair(fast->m_partMax, ref->m_partMax), std::make_pair(fast->m_partMin, ref->m_partMin),
                          std::make_pair(fast->m_spindleMax, ref->m_spindleMax),
                          std::make_pair(fast->m_spindleMin, ref->m_spindleMin)})
            EXPECT_LE(std::fabs(pair.first - pair.second), lengthTol) << at;
    }
}

// Order 0 is the mean: every angle is 0, so its sine coefficient is 0 exactly, not the
// rounding noise of sin(2*pi) times the samples.
TEST(SeparateErrors, OrderZeroSineCoefficientsAreExactlyZero)
{
    // 997 is prime, so it is not divisible by the 8 traces.
    for (int n : {720, 7200, 997}) {
        SyntheticModel m = RealisticModel(n, 8);
        m.noise = 2e-7;
        // The offset makes the order-0 cosine large, but the sine must still be exactly 0.0, as
        // checked with EXPECT_EQ.
        m.offset = 0.013;
        auto doc = NewDoc();
        ASSERT_TRUE(SynthesizeTraces(m, *doc));
        ASSERT_TRUE(doc->SeparateErrors().ok());
        EXPECT_EQ(doc->m_angleSin[0], 0.0) << n;
        EXPECT_EQ(doc->m_partSin[0], 0.0) << n;
        EXPECT_EQ(doc->m_spindleSin[0], 0.0) << n;
    }
}

TEST(SeparateErrors, MillimetreGivesTheInchResults)
{
    SyntheticModel m = RealisticModel(3600, 8);
    auto inch = NewDoc();
    auto mm = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *inch));
    // Only the unit changes; the same model is synthesized in millimetres.
    m.unit = 1;
    ASSERT_TRUE(SynthesizeTraces(m, *mm));
    ASSERT_TRUE(inch->SeparateErrors().ok());
    ASSERT_TRUE(mm->SeparateErrors().ok());
    // The curves need agree only to 1e-9 relative, but the eccentricity coefficients to 1e-12.
    EXPECT_LT(RelDiff(mm->m_angleErr, inch->m_angleErr, m.points), 1e-9);
    EXPECT_LT(RelDiff(mm->m_partErr, inch->m_partErr, m.points), 1e-9);
    EXPECT_LT(RelDiff(mm->m_spindleErr, inch->m_spindleErr, m.points), 1e-9);
    EXPECT_LT(RelDiff(mm->m_eccCos, inch->m_eccCos, m.traces), 1e-12);
}

// A spindle error whose order is a multiple of T cannot be told from the part error.
TEST(SeparateErrors, SpindleOrderMultipleOfTraceCountGoesToPart)
{
    SyntheticModel m;
    m.points = 720;
    m.traces = 4;
    // Each of the 4 traces is turned by 2*pi/4, which shifts an order-4 term by a whole turn. The
    // spindle term therefore looks the same in every trace and is assigned entirely to the part.
    m.spindle = {{4, 6e-6, 0.0}};
    auto doc = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    for (int j = 0; j < m.points; ++j) {
        const double th = (j + 1) * kTwoPi / m.points;
        ASSERT_NEAR(doc->m_partErr[j], 6e-6 * std::cos(4 * th), 1e-13);
        ASSERT_NEAR(doc->m_spindleErr[j], 0.0, 1e-13);
    }
}

// N not divisible by T: trace t is turned by t*(N/T) samples, 1028*t for N = 7200, T = 7;
// turned back by exactly that, the part error comes out whole.
TEST(SeparateErrors, TruncatedStepSevenTraces)
{
    SyntheticModel m;
    m.points = 7200;
    m.traces = 7;
    // Orders 3 and 11 are neither multiples of 7 nor multiples of one another.
    m.part = {{3, 10e-6, 0.2}, {11, 2e-6, -0.4}};
    auto doc = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    // Only every 7th sample is checked.
    for (int j = 0; j < m.points; j += 7) {
        const double th = (j + 1) * kTwoPi / m.points;
        ASSERT_NEAR(doc->m_partErr[j], EvalHarmonics(m.part, th), 1e-13) << j;
        ASSERT_NEAR(doc->m_spindleErr[j], 0.0, 1e-13) << j;
    }
}

TEST(SeparateErrors, PureEccentricityAndConstantLeaveNothing)
{
    SyntheticModel m;
    m.points = 1024;
    // 1024 is not divisible by 6 either.
    m.traces = 6;
    m.offset = 0.0137;
    auto doc = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    // With only eccentricity and a constant in the input, part and spindle must vanish to 1e-15;
    // the angle error only to 1e-12.
    EXPECT_LT(MaxAbs(doc->m_partErr, m.points), 1e-15);
    EXPECT_LT(MaxAbs(doc->m_spindleErr, m.points), 1e-15);
    EXPECT_LT(MaxAbs(doc->m_angleErr, m.points), 1e-12);
    // Trace 0's mean must be the constant offset.
    EXPECT_NEAR(doc->m_traceMean[0], 0.0137, 1e-15);
}

// Every result is rebuilt from m_raw, and nothing at or beyond N and T is touched.
TEST(SeparateErrors, RepeatableAndStaysInsideTheMeasurement)
{
    SyntheticModel m = RealisticModel(1000, 5);
    m.noise = 1e-7;
    auto doc = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    const double sentinel = 12345.0;
    // Sentinels sit at sample N = 1000 and trace T = 5, one past the measured range, in both the
    // result tables and the work table.
    doc->m_partErr[1000] = doc->m_angleErr[1000] = doc->m_spindleErr[1000] = sentinel;
    // m_work[0][5] lies past the last trace and m_work[1000][0] past the last sample.
    doc->m_eccCos[5] = doc->m_work[0][5] = doc->m_work[1000][0] = sentinel;
    ASSERT_TRUE(doc->SeparateErrors().ok());
    std::vector<double> first(doc->m_angleErr, doc->m_angleErr + 1000);
    std::vector<double> part(doc->m_partErr, doc->m_partErr + 1000);
    const double cos7 = doc->m_spindleCos[7];
    // A second run on the same document must give bit-identical results, so nothing from the first
    // run may feed into the second.
    ASSERT_TRUE(doc->SeparateErrors().ok());
    EXPECT_EQ(first, std::vector<double>(doc->m_angleErr, doc->m_angleErr + 1000));
    EXPECT_EQ(part, std::vector<double>(doc->m_partErr, doc->m_partErr + 1000));
    EXPECT_EQ(cos7, doc->m_spindleCos[7]);
    for (double v : {doc->m_partErr[1000], doc->m_angleErr[1000], doc->m_spindleErr[1000], doc->m_eccCos[5],
                     doc->m_work[0][5], doc->m_work[1000][0]})
        EXPECT_EQ(v, sentinel);
}

// The Fourier transform's plans are kept for a few sample counts only; a plan made again
// after others pushed it out gives the same bits.
TEST(SeparateErrors, SameBitsWhenTheTransformPlansAreMadeAgain)
{
    SyntheticModel m = RealisticModel(7200, 9);
    m.noise = 2e-7;
    auto first = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *first));
    ASSERT_TRUE(first->SeparateErrors().ok());
    // Twenty other sample counts, 700 to 719, are analysed in between the two runs.
    for (int n = 700; n < 720; ++n) {
        auto other = NewDoc();
        ASSERT_TRUE(SynthesizeTraces(RealisticModel(n, 4), *other));
        ASSERT_TRUE(other->SeparateErrors().ok()) << n;
    }
    auto again = NewDoc();
    ASSERT_TRUE(SynthesizeTraces(m, *again));
    ASSERT_TRUE(again->SeparateErrors().ok());
    EXPECT_EQ(std::vector<double>(first->m_angleErr, first->m_angleErr + 7200),
              std::vector<double>(again->m_angleErr, again->m_angleErr + 7200));
    EXPECT_EQ(std::vector<double>(first->m_partCos, first->m_partCos + NUM_COEFS),
              std::vector<double>(again->m_partCos, again->m_partCos + NUM_COEFS));
    EXPECT_EQ(std::vector<double>(first->m_spindleSin, first->m_spindleSin + NUM_COEFS),
              std::vector<double>(again->m_spindleSin, again->m_spindleSin + NUM_COEFS));
}

// The result tables of a document, as the reports read them.
struct Results {
    // curves holds the four curve tables, each MAX_POINTS long, in a fixed order. coefs holds the
    // six coefficient tables of NUM_COEFS entries followed by the six extremes. The index
    // k*MAX_POINTS + j in the refusal test relies on this layout.
    std::vector<double> curves, coefs;

    explicit Results(const CQuorvelwDoc& d)
    {
        for (const double* table : {d.m_angleErr, d.m_angleErrRaw, d.m_partErr, d.m_spindleErr})
            curves.insert(curves.end(), table, table + MAX_POINTS);
        for (const double* table : {d.m_angleCos, d.m_angleSin, d.m_partCos, d.m_partSin, d.m_spindleCos, d.m_spindleSin})
            coefs.insert(coefs.end(), table, table + NUM_COEFS);
        for (double v : {d.m_angleMax, d.m_angleMin, d.m_partMax, d.m_partMin, d.m_spindleMax, d.m_spindleMin})
            coefs.push_back(v);
    }
};

// A refusal leaves the results of the previous analysis as they were, except when the
// computation itself overflowed: then every result up to N is 0, never NaN or infinity.
TEST(SeparateErrors, RefusesWhatCannotBeEvaluated)
{
    // Kept means every result still equals the previous analysis. Zeroed means the results are 0.0
    // up to N.
    enum class After { Kept, Zeroed };
    struct Case {
        const char* name;
        void (*setUp)(SyntheticModel&, CQuorvelwDoc&);
        SeparationCode code;
        std::string message;
        After results;
    };
    // SeparationMessage must produce these texts word for word.
    const std::string range = "Can't evaluate the measurement: its trace count, sample count or unit is out of range";
    const std::string uncovered = "Can't evaluate the measurement: some samples lie in no trace's window";
    const std::string notFinite = "Can't evaluate the measurement: the results are not finite numbers";
    const Case cases[] = {
        {"T = 0", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_nTraces = 0; }, SeparationCode::SettingsOutOfRange, range, After::Kept},
        {"T = 37", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_nTraces = 37; }, SeparationCode::SettingsOutOfRange, range, After::Kept},
        {"N = 0", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_nPoints = 0; }, SeparationCode::SettingsOutOfRange, range, After::Kept},
        {"N = 7201", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_nPoints = 7201; }, SeparationCode::SettingsOutOfRange, range, After::Kept},
        {"unit 2", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_nUnit = 2; }, SeparationCode::SettingsOutOfRange, range, After::Kept},
        {"trace 4 flat",
         [](SyntheticModel& m, CQuorvelwDoc& d) {
             // A constant trace has no eccentricity. Trace index 3 is reported as trace 4,
             // counting from one.
             for (int j = 0; j < m.points; ++j)
                 d.m_raw[j][3] = 0.5;
         },
         SeparationCode::NoEccentricity, "Can't evaluate the measurement: trace 4 has no eccentricity", After::Kept},
        {"T = 1", [](SyntheticModel& m, CQuorvelwDoc& d) { m.traces = 1; SynthesizeTraces(m, d); },
         SeparationCode::UncoveredSamples, uncovered, After::Kept},
        {"T = 2", [](SyntheticModel& m, CQuorvelwDoc& d) { m.traces = 2; SynthesizeTraces(m, d); },
         SeparationCode::UncoveredSamples, uncovered, After::Kept},
        {"eccentricity not turning",
         [](SyntheticModel& m, CQuorvelwDoc& d) {
             // Copying trace 0 into every other trace means the eccentricity never turns between
             // traces, which is reported as uncovered samples.
             for (int t = 1; t < m.traces; ++t)
                 for (int j = 0; j < m.points; ++j)
                     d.m_raw[j][t] = d.m_raw[j][0];
         },
         SeparationCode::UncoveredSamples, uncovered, After::Kept},
        {"NaN sample", [](SyntheticModel&, CQuorvelwDoc& d) { d.m_raw[17][2] = std::nan(""); },
         SeparationCode::NotFinite, notFinite, After::Kept},
        {"infinite sample",
         [](SyntheticModel&, CQuorvelwDoc& d) { d.m_raw[0][0] = -std::numeric_limits<double>::infinity(); },
         SeparationCode::NotFinite, notFinite, After::Kept},
        {"overflowing samples",
         [](SyntheticModel& m, CQuorvelwDoc& d) {
             // The scaled samples of about 1e303 are still finite, but the computation built from
             // them overflows. This is the one case whose results are zeroed rather than kept.
             for (int t = 0; t < m.traces; ++t)
                 for (int j = 0; j < m.points; ++j)
                     d.m_raw[j][t] *= 1e306;
         },
         SeparationCode::NotFinite, notFinite, After::Zeroed},
    };
    for (const Case& c : cases) {
        // First a measurement that is evaluated, so that kept results differ from zeros.
        SyntheticModel previous = RealisticModel(720, 5);
        previous.eccPhase = 1.0;
        auto doc = NewDoc();
        ASSERT_TRUE(SynthesizeTraces(previous, *doc));
        ASSERT_TRUE(doc->SeparateErrors().ok());
        const Results before(*doc);

        SyntheticModel m = RealisticModel(720, 8);
        // The new measurement replaces m_raw before setUp changes it.
        ASSERT_TRUE(SynthesizeTraces(m, *doc));
        c.setUp(m, *doc);
        const SeparationStatus status = doc->SeparateErrors();
        EXPECT_EQ(status.code, c.code) << c.name;
        EXPECT_EQ(SeparationMessage(status), c.message) << c.name;
        const Results after(*doc);
        if (c.results == After::Kept) {
            EXPECT_EQ(after.curves, before.curves) << c.name;
            EXPECT_EQ(after.coefs, before.coefs) << c.name;
        } else {
            // Only the first 720 samples of each of the 4 curves are required to be zero.
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 720; ++j)
                    ASSERT_EQ(after.curves[k * MAX_POINTS + j], 0.0) << c.name << " curve " << k << " sample " << j;
            EXPECT_EQ(after.coefs, std::vector<double>(after.coefs.size(), 0.0)) << c.name;
            // The per-trace eccentricity and mean tables of all 8 traces must be zeroed as well.
            for (int t = 0; t < 8; ++t)
                EXPECT_TRUE(doc->m_eccCos[t] == 0.0 && doc->m_eccSin[t] == 0.0 && doc->m_traceMean[t] == 0.0) << c.name;
        }
    }
    // A default-constructed status gives an empty message.
    EXPECT_EQ(SeparationMessage({}), "");
}

}  // namespace
