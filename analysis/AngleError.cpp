// Angle error of the grating. Where the grating reads theta the spindle stands at
// theta + delta(theta); the eccentricity e = c*cos + s*sin sampled at the wrong angle shows
// delta * e'. So residual / e' is the angle error, taken only where e' is steep: in two
// windows of +-55 degrees around the steepest rising and falling slope of each trace.
#include "analysis/AnalysisInternal.h"
#include "analysis/QuorvelwDoc.h"

#include <algorithm>
#include <cmath>

namespace analysis {

int WindowHalfWidth(int n)
{
    constexpr double WINDOW_FRACTION = 0.1527777777777778;  // 55/360 of the revolution
    return static_cast<int>(n * WINDOW_FRACTION);
}

void WindowCentres(double c, double s, int n, int* p1, int* p2)
{
    const double twoPi = 4.0 * std::asin(1.0);
    const double pi = twoPi * 0.5;
    const double phi = -std::atan2(c, s);  // where the slope e' is greatest
    *p1 = static_cast<int>((phi / twoPi) * n);
    *p2 = static_cast<int>(((pi + phi) / twoPi) * n);
}

}  // namespace analysis

namespace {

constexpr int ANGLE_PASSES = 2;

}  // namespace

SeparationStatus CQuorvelwDoc::CheckCoverage()
{
    // Counts the windows over every sample (the estimation divides by these counts) and keeps
    // each trace's windows as runs of samples, so that the estimation can run block by block.
    const int n = m_nPoints;
    const int w = analysis::WindowHalfWidth(n);
    std::fill(m_counter, m_counter + n, 0);
    for (int t = 0; t < m_nTraces; ++t) {
        WindowRuns& runs = m_windowRuns[t];
        runs.count = 0;
        analysis::ForEachTraceWindowRun(m_eccCos[t], m_eccSin[t], n, w, [this, &runs](int first, int last) {
            runs.first[runs.count] = first;
            runs.last[runs.count] = last;
            ++runs.count;
            for (int j = first; j < last; ++j)
                ++m_counter[j];
        });
    }
    for (int j = 0; j < n; ++j)
        if (m_counter[j] == 0)
            return {SeparationCode::UncoveredSamples};
    return {};
}

void CQuorvelwDoc::EstimateAngleError()
{
    // RemovePartAndSpindleError formed the first pass's window quotients and the residuals'
    // orders 2 and 3 as it formed the residuals; each pass but the last restores the lost low
    // orders into the residuals and, row by row, forms the next pass's quotients and orders.
    // The estimate of a pass but the last serves only for its low orders (the next pass starts
    // afresh), so only the last pass replaces them in the estimate.
    for (int pass = 0; pass < ANGLE_PASSES; ++pass) {
        const bool last = pass + 1 == ANGLE_PASSES;
        LowOrders lost;
        SolveLostLowOrders(&lost);
        RestoreLowOrdersInResiduals(lost, !last);
        if (last)
            ReplaceLowOrdersOfEstimate(lost);
    }
}

void CQuorvelwDoc::AddWindowQuotients(int first, int last)
{
    // Residual / slope in both windows of every trace, averaged over the windows that hold
    // each sample (m_counter, from CheckCoverage: at least 1 everywhere), for the samples
    // [first, last) whose residual rows were just formed and are still in the cache. Trace by
    // trace, so every sample sums its quotients in ascending trace order.
    std::fill(m_angleErr + first, m_angleErr + last, 0.0);
    for (int t = 0; t < m_nTraces; ++t) {
        const double c = m_eccCos[t];
        const double s = m_eccSin[t];
        const WindowRuns& runs = m_windowRuns[t];
        for (int k = 0; k < runs.count; ++k) {
            const int lo = std::max(first, runs.first[k]);
            const int hi = std::min(last, runs.last[k]);
            for (int j = lo; j < hi; ++j) {
                const double slope = m_cosTable[j] * s - m_sinTable[j] * c;
                m_angleErr[j] += m_work[j][t] / slope;
            }
        }
    }
    for (int j = first; j < last; ++j)
        m_angleErr[j] = m_angleErr[j] / m_counter[j];
}

void CQuorvelwDoc::ResidualOrders::Clear(int nt)
{
    for (double* sums : {cos2, sin2, cos3, sin3})
        std::fill(sums, sums + nt, 0.0);
}

void CQuorvelwDoc::ResidualOrders::Add(const double* row, int nt, double c2, double s2, double c3, double s3)
{
    for (int t = 0; t < nt; ++t) {
        cos2[t] += row[t] * c2;
        sin2[t] += row[t] * s2;
        cos3[t] += row[t] * c3;
        sin3[t] += row[t] * s3;
    }
}

void CQuorvelwDoc::SolveLostLowOrders(LowOrders* lost) const
{
    // The eccentricity and mean removal also took orders 0 and 1 of delta * e' away, so
    // orders 1 and 2 of the estimate are solved again from orders 2 and 3 of the residuals,
    // with orders 3 and 4 of the estimate standing in for delta's.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    double a[5], b[5];  // orders 1..4 of the estimate
    EstimateLowOrders(a, b);
    lost->a1 = a[1];
    lost->b1 = b[1];
    lost->a2 = a[2];
    lost->b2 = b[2];

    const ResidualOrders& r = m_residualOrders;
    double p1 = 0.0, q1 = 0.0, p2 = 0.0, q2 = 0.0;
    for (int t = 0; t < nt; ++t) {
        const double c = m_eccCos[t];
        const double s = m_eccSin[t];
        const double r2 = c * c + s * s;
        const double rc2 = (r.cos2[t] / n) * 2, rs2 = (r.sin2[t] / n) * 2;
        const double rc3 = (r.cos3[t] / n) * 2, rs3 = (r.sin3[t] / n) * 2;
        const double x2 = 2 * rc2 - a[3] * s + b[3] * c;
        const double y2 = 2 * rs2 - a[3] * c - b[3] * s;
        p1 += (x2 * s - y2 * c) / r2;
        q1 += (x2 * c + y2 * s) / r2;
        const double x3 = 2 * rc3 - a[4] * s + b[4] * c;
        const double y3 = 2 * rs3 - a[4] * c - b[4] * s;
        p2 += (x3 * s - y3 * c) / r2;
        q2 += (x3 * c + y3 * s) / r2;
    }
    lost->p1 = p1 / nt;
    lost->q1 = q1 / nt;
    lost->p2 = p2 / nt;
    lost->q2 = q2 / nt;
}

void CQuorvelwDoc::EstimateLowOrders(double* a, double* b) const
{
    // The four orders' sums formed side by side, each in ascending sample order.
    const int n = m_nPoints;
    double cosSum[5] = {}, sinSum[5] = {};
    analysis::TableIndex k1(1, n), k2(2, n), k3(3, n), k4(4, n);
    for (int i = 0; i < n; ++i) {
        const double x = m_angleErr[i];
        cosSum[1] += x * m_cosTable[k1.k];
        sinSum[1] += x * m_sinTable[k1.k];
        cosSum[2] += x * m_cosTable[k2.k];
        sinSum[2] += x * m_sinTable[k2.k];
        cosSum[3] += x * m_cosTable[k3.k];
        sinSum[3] += x * m_sinTable[k3.k];
        cosSum[4] += x * m_cosTable[k4.k];
        sinSum[4] += x * m_sinTable[k4.k];
        k1.Next();
        k2.Next();
        k3.Next();
        k4.Next();
    }
    for (int k = 1; k <= 4; ++k) {
        a[k] = (cosSum[k] / n) * 2;
        b[k] = (sinSum[k] / n) * 2;
    }
}

void CQuorvelwDoc::RestoreLowOrdersInResiduals(const LowOrders& lost, bool prepareNextPass)
{
    // Put the order-0 and order-1 part of e' * (the solved low orders) back into the
    // residuals: 0.5*((q2*s + p2*c)*sin(theta) + (p2*s - q2*c)*cos(theta) + (p1*s - q1*c)).
    // For a next pass, each restored row also gives its share of the residuals' orders 2
    // and 3 and its window quotients.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    const double p1 = lost.p1, q1 = lost.q1, p2 = lost.p2, q2 = lost.q2;
    double sinPart[MAX_TRACES], cosPart[MAX_TRACES], constPart[MAX_TRACES];
    for (int t = 0; t < nt; ++t) {
        const double c = m_eccCos[t];
        const double s = m_eccSin[t];
        sinPart[t] = q2 * s + p2 * c;
        cosPart[t] = p2 * s - q2 * c;
        constPart[t] = p1 * s - q1 * c;
    }
    ResidualOrders& orders = m_residualOrders;
    if (prepareNextPass)
        orders.Clear(nt);
    analysis::TableIndex k2(2, n), k3(3, n);
    for (int i = 0; i < n; ++i) {
        const double sinI = m_sinTable[i];
        const double cosI = m_cosTable[i];
        double* row = m_work[i];
        for (int t = 0; t < nt; ++t)
            row[t] += 0.5 * (sinPart[t] * sinI + cosPart[t] * cosI + constPart[t]);
        if (prepareNextPass) {
            orders.Add(row, nt, m_cosTable[k2.k], m_sinTable[k2.k], m_cosTable[k3.k], m_sinTable[k3.k]);
            k2.Next();
            k3.Next();
            if ((i + 1) % QUOTIENT_BLOCK == 0 || i + 1 == n)
                AddWindowQuotients(i - i % QUOTIENT_BLOCK, i + 1);
        }
    }
}

void CQuorvelwDoc::ReplaceLowOrdersOfEstimate(const LowOrders& lost)
{
    const int n = m_nPoints;
    for (int j = 0; j < n; ++j) {
        const int k2 = (2 * (j + 1) - 1) % n;  // 2*theta
        m_angleErr[j] += m_cosTable[k2] * (lost.p2 - lost.a2) + m_sinTable[k2] * (lost.q2 - lost.b2) +
                         m_cosTable[j] * (lost.p1 - lost.a1) + m_sinTable[j] * (lost.q1 - lost.b1);
    }
}
