// The windows of the angle-error estimation, pinned to their formulas with numbers worked
// out by hand, and the smoothing's cut between order 30 and order 31.
#include "analysis/AnalysisInternal.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const double kTwoPi = 4.0 * std::asin(1.0);

TEST(AngleWindows, HalfWidthIs55DegreesTruncated)
{
    struct Case {
        int n, w;
    };
    for (const Case c : {Case{7200, 1100}, Case{3600, 550}, Case{1024, 156}, Case{360, 55}, Case{1000, 152},
                         Case{61, 9}, Case{6, 0}, Case{7, 1}, Case{1, 0}})
        EXPECT_EQ(analysis::WindowHalfWidth(c.n), c.w) << "n=" << c.n;
}

// p1 = trunc(phi/(2 pi) * N), p2 = trunc((pi + phi)/(2 pi) * N), phi = -atan2(c, s):
// truncated toward zero, so -249.25 gives -249 and -531.30 gives -531.
TEST(AngleWindows, CentresFromTheEccentricity)
{
    struct Case {
        double c, s;
        int n, p1, p2;
    };
    const Case cases[] = {
        {0, 1, 7200, 0, 3600},       {0, 1, 997, 0, 498},          {1, 0, 7200, -1800, 1800},
        {1, 0, 997, -249, 249},      {-1, 0, 997, 249, 747},       {0, -1, 7200, -3600, 0},
        {1, 2, 7200, -531, 3068},    {1, 2, 1000, -73, 426},       {-3, -1, 7200, 2168, 5768},
        {2e-3, -5e-4, 997, -288, 210},
    };
    for (const Case& c : cases) {
        int p1 = 12345, p2 = 12345;
        analysis::WindowCentres(c.c, c.s, c.n, &p1, &p2);
        EXPECT_EQ(p1, c.p1) << "c=" << c.c << " s=" << c.s << " n=" << c.n;
        EXPECT_EQ(p2, c.p2) << "c=" << c.c << " s=" << c.s << " n=" << c.n;
    }
}

// The runs of a window cover exactly the samples of the loop i = p-w .. p+w with i below 0
// read as i+N and i of N or more as i-N, each once, wrapping at either end.
TEST(AngleWindows, RunsCoverTheWrappedWindowOnce)
{
    struct Case {
        int centre, n;
    };
    const Case cases[] = {{0, 7200},   {-1800, 7200}, {3600, 7200}, {7200, 7200}, {-3600, 7200}, {5, 1000},
                          {995, 1000}, {-3, 997},     {0, 1},       {1, 1},       {3, 7},        {-3, 7}};
    for (const Case& c : cases) {
        const int w = analysis::WindowHalfWidth(c.n);
        std::vector<int> want(c.n, 0), got(c.n, 0);
        for (int i = c.centre - w; i <= c.centre + w; ++i)
            ++want[i < 0 ? i + c.n : (i >= c.n ? i - c.n : i)];
        int runs = 0;
        analysis::ForEachWindowRun(c.centre, w, c.n, [&](int first, int last) {
            ++runs;
            ASSERT_LE(0, first);
            ASSERT_LT(first, last);
            ASSERT_LE(last, c.n);
            for (int j = first; j < last; ++j)
                ++got[j];
        });
        EXPECT_EQ(got, want) << "centre=" << c.centre << " n=" << c.n;
        EXPECT_LE(runs, 2);
    }
}

// The smoothed curves keep order 30 and drop order 31; the coefficient tables keep both.
TEST(Smoothing, KeepsOrder30AndDropsOrder31)
{
    SyntheticModel m;
    m.points = 720;
    m.traces = 8;
    m.part = {{30, 4e-6, 0.3}, {31, 3e-6, -0.5}};
    m.spindle = {{30, 2e-6, 1.1}, {31, 5e-6, 0.2}};
    auto doc = std::make_unique<CQuorvelwDoc>();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    for (int j = 0; j < m.points; ++j) {
        const double th = (j + 1) * kTwoPi / m.points;
        ASSERT_NEAR(doc->m_partErr[j], 4e-6 * std::cos(30 * th + 0.3), 1e-13) << j;
        ASSERT_NEAR(doc->m_spindleErr[j], 2e-6 * std::cos(30 * th + 1.1), 1e-13) << j;
    }
    // amplitude*cos(k x + phase) = amplitude*cos(phase) cos(k x) - amplitude*sin(phase) sin(k x)
    EXPECT_NEAR(doc->m_partCos[31], 3e-6 * std::cos(-0.5), 1e-13);
    EXPECT_NEAR(doc->m_partSin[31], -3e-6 * std::sin(-0.5), 1e-13);
    EXPECT_NEAR(doc->m_spindleCos[31], 5e-6 * std::cos(0.2), 1e-13);
    EXPECT_NEAR(doc->m_spindleSin[31], -5e-6 * std::sin(0.2), 1e-13);
}

// The same cut on the angle error, whose curve is rebuilt from its own coefficients.
TEST(Smoothing, AngleErrorKeepsOrder30AndDropsOrder31)
{
    SyntheticModel m;
    m.points = 3600;
    m.traces = 8;
    m.angle = {{30, 2e-6, 0.4}, {31, 2e-6, -1.0}};
    auto doc = std::make_unique<CQuorvelwDoc>();
    ASSERT_TRUE(SynthesizeTraces(m, *doc));
    ASSERT_TRUE(doc->SeparateErrors().ok());
    double worst = 0.0;
    for (int j = 0; j < m.points; ++j) {
        const double th = (j + 1) * kTwoPi / m.points;
        worst = std::max(worst, std::fabs(doc->m_angleErr[j] - 2e-6 * std::cos(30 * th + 0.4)));
    }
    EXPECT_LT(worst, 2e-8);  // the estimate of 2 microradians, not the 4 of both orders
    EXPECT_NEAR(std::hypot(doc->m_angleCos[31], doc->m_angleSin[31]), 2e-6, 2e-8);
}

}  // namespace
