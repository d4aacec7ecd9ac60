/*
 * Checks CQuorvelwDoc::FourierCoef and RotateArray against hand-worked values and against the
 * literal reference sums and rotations, comparing bit for bit where the reference exists.
 */
#include "tests/analysis/LiteralReference.h"
#include "analysis/QuorvelwDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// asin(1) is pi/2, so this is 2 pi.
const double kTwoPi = 4.0 * std::asin(1.0);

TEST(FourierCoef, PureCosineAndConstant)
{
    // Order 0 is twice the mean.
    {
        // Mean 3, so the order 0 cosine coefficient is 6.
        const double data[] = {1.0, 2.0, 6.0};
        double c, s;
        auto doc = std::make_unique<CQuorvelwDoc>();
        doc->FourierCoef(data, 3, 0, &c, &s);
        EXPECT_NEAR(c, 6.0, 1e-15);
        EXPECT_NEAR(s, 0.0, 1e-15);
    }
    auto doc = std::make_unique<CQuorvelwDoc>();
    for (int n : {1, 7, 32, 360, 7200}) {
        std::vector<double> cosine(n), constant(n, 3.5);
        for (int i = 0; i < n; ++i)
            cosine[i] = std::cos((i + 1) * kTwoPi / n);
        // Only orders below half the sample count, and below 100. For n = 1 no order qualifies,
        // and for n = 7 orders 1 to 3 are tested.
        for (int order = 1; 2 * order < n && order < 100; ++order) {
            double c, s;
            doc->FourierCoef(cosine.data(), n, order, &c, &s);
            EXPECT_NEAR(c, order == 1 ? 1.0 : 0.0, 1e-12) << "n=" << n << " order=" << order;
            EXPECT_NEAR(s, 0.0, 1e-12) << "n=" << n << " order=" << order;
            doc->FourierCoef(constant.data(), n, order, &c, &s);
            EXPECT_NEAR(c, 0.0, 1e-12);
            EXPECT_NEAR(s, 0.0, 1e-12);
        }
    }
}

// FourierCoef is the literal sum whatever the document did before: the same bits on a fresh
// document and after an analysis of the same n, for every order, including orders at and
// above n.
TEST(FourierCoef, LiteralSumWhateverRanBefore)
{
    for (int n : {5, 31, 99, 720, 7200}) {
        auto fresh = std::make_unique<CQuorvelwDoc>();
        auto doc = std::make_unique<CQuorvelwDoc>();
        // Loads four traces and runs an analysis first, so any state SeparateErrors leaves behind
        // in the document would show up as a differing coefficient. Its result is ignored.
        doc->m_nPoints = n;
        doc->m_nTraces = 4;
        for (int i = 0; i < n; ++i)
            for (int t = 0; t < 4; ++t)
                doc->m_raw[i][t] = 0.002 * std::cos((i + 1 + t * (n / 4)) * kTwoPi / n) + 1e-5 * std::sin(i * 0.37);
        (void)doc->SeparateErrors();
        std::vector<double> data(n);
        for (int i = 0; i < n; ++i)
            data[i] = std::sin(0.1 * i * i) + 0.25;
        // Covers order 0, low orders, and orders at, above and beyond twice n.
        for (int order : {0, 1, 2, 3, 30, 99, n, n + 1, 2 * n + 3}) {
            double c, s, fc, fs, rc, rs;
            doc->FourierCoef(data.data(), n, order, &c, &s);
            fresh->FourierCoef(data.data(), n, order, &fc, &fs);
            LiteralFourierCoef(data.data(), n, order, &rc, &rs);
            // Exact equality: the result must be the same bits as a fresh document's and as the
            // literal sum.
            EXPECT_EQ(c, fc) << "n=" << n << " order=" << order;
            EXPECT_EQ(s, fs) << "n=" << n << " order=" << order;
            EXPECT_EQ(c, rc) << "n=" << n << " order=" << order;
            EXPECT_EQ(s, rs) << "n=" << n << " order=" << order;
        }
    }
}

TEST(RotateArray, MatchesScratchRotationForEveryShift)
{
    for (int n : {1, 2, 5, 8}) {
        // Shifts from -n to n, which include zero and whole turns.
        for (int shift = -n; shift <= n; ++shift) {
            std::vector<double> a(n), b;
            std::iota(a.begin(), a.end(), 0.0);
            b = a;
            CQuorvelwDoc::RotateArray(a.data(), n, shift);
            LiteralRotateArray(b.data(), n, shift);
            EXPECT_EQ(a, b) << "n=" << n << " shift=" << shift;
        }
    }
    std::vector<double> a{10, 11, 12, 13};
    CQuorvelwDoc::RotateArray(a.data(), 4, -1);
    // A negative shift moves later samples forward, and the positive shift of the same size undoes
    // it.
    EXPECT_EQ(a, (std::vector<double>{11, 12, 13, 10}));  // sample 1 to index 0
    CQuorvelwDoc::RotateArray(a.data(), 4, 1);
    EXPECT_EQ(a, (std::vector<double>{10, 11, 12, 13}));  // sample n-1 to index 0
}

}  // namespace
