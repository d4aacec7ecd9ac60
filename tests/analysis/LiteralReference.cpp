/*
 * Separates part, spindle and angle error with plain loops, writing every result into the
 * document's fields. The raw traces are scaled into m_work, then each trace's first Fourier order
 * (kept as m_eccCos/m_eccSin) and its mean are removed. The part error is the average of the
 * traces each turned back by its set-up's turn, and the spindle error is the average of what is
 * left. Two passes of LiteralAngleError follow, then each error is rebuilt from its orders 1 to 30
 * and its range is recorded. m_work is overwritten at every step, so the steps must run in this
 * order.
 */
#include "tests/analysis/LiteralReference.h"

#include <cmath>
#include <vector>

// Sample i sits at order*(i+1)*2π/n, one step past zero, and each coefficient is twice the mean
// product. For example, data equal to cos of that angle at order 1 gives cosCoef 1. Order 0 gives
// twice the mean as cosCoef and 0 as sinCoef.
void LiteralFourierCoef(const double* data, int n, int order, double* cosCoef, double* sinCoef)
{
    // 4*asin(1) is 2π.
    const double twoPi = 4.0 * std::asin(1.0);
    double c = 0.0, s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double angle = order * ((i + 1) * twoPi / n);
        c += data[i] * std::cos(angle);
        s += data[i] * std::sin(angle);
    }
    *cosCoef = (c / n) * 2;
    *sinCoef = (s / n) * 2;
}

// Rotates right through a scratch copy, so element k moves to k+shift: with n 4 and shift 1,
// {a,b,c,d} becomes {d,a,b,c}. A negative shift is mapped once by adding n, so shift must lie in
// [-n, n], and n must not exceed MAX_POINTS.
void LiteralRotateArray(double* data, int n, int shift)
{
    if (shift < 0)
        shift += n;
    std::vector<double> scratch(MAX_POINTS);
    for (int k = 0; k < shift; ++k)
        scratch[k] = data[n - shift + k];
    for (int k = shift; k < n; ++k)
        scratch[k] = data[k - shift];
    for (int k = 0; k < n; ++k)
        data[k] = scratch[k];
}

namespace {

// Each trace's residual is divided by D in windows of ±w samples around p1 and p2, half a turn
// apart, and the quotients are averaged per sample. Orders 1 to 4 of that estimate then correct
// the traces and replace orders 1 and 2 of the angle error.
void LiteralAngleError(CQuorvelwDoc& d, const std::vector<double>& cosTable, const std::vector<double>& sinTable)
{
    const int N = d.m_nPoints, T = d.m_nTraces;
    const double twoPi = 4.0 * std::asin(1.0);
    const int w = static_cast<int>(N * 0.1527777777777778);
    std::vector<int> counter(MAX_POINTS);
    std::vector<double> trace(MAX_POINTS);
    // The second pass starts from the m_work and m_angleErr the first pass corrected.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < N; ++j) {
            d.m_angleErr[j] = 0;
            counter[j] = 0;
        }
        for (int t = 0; t < T; ++t) {
            const double c = d.m_eccCos[t], s = d.m_eccSin[t];
            const double phi = -std::atan2(c, s);
            const double pi = twoPi * 0.5;
            const int p1 = static_cast<int>((phi / twoPi) * N);
            const int p2 = static_cast<int>(((pi + phi) / twoPi) * N);
            for (int p : {p1, p2})
                for (int i = p - w; i <= p + w; ++i) {
                    // Wraps once, so a window must not reach beyond one turn either side.
                    const int j = i < 0 ? i + N : (i >= N ? i - N : i);
                    const double D = cosTable[j] * s - sinTable[j] * c;
                    d.m_angleErr[j] += d.m_work[j][t] / D;
                    counter[j] += 1;
                }
        }
        // Averaged by how many windows covered sample j.
        for (int j = 0; j < N; ++j)
            d.m_angleErr[j] = d.m_angleErr[j] / counter[j];
        double a[5], b[5];
        for (int k = 1; k <= 4; ++k)
            LiteralFourierCoef(d.m_angleErr, N, k, &a[k], &b[k]);
        double P1 = 0, Q1 = 0, P2 = 0, Q2 = 0;
        for (int t = 0; t < T; ++t) {
            const double c = d.m_eccCos[t], s = d.m_eccSin[t], R2 = c * c + s * s;
            for (int i = 0; i < N; ++i)
                trace[i] = d.m_work[i][t];
            double Rc2, Rs2, Rc3, Rs3;
            LiteralFourierCoef(trace.data(), N, 2, &Rc2, &Rs2);
            LiteralFourierCoef(trace.data(), N, 3, &Rc3, &Rs3);
            // Orders 2 and 3 of each trace are taken with orders 3 and 4 of the angle estimate,
            // scaled by that trace's squared first-order amplitude R2, and averaged over the T
            // traces below.
            const double X2 = 2 * Rc2 - a[3] * s + b[3] * c, Y2 = 2 * Rs2 - a[3] * c - b[3] * s;
            P1 += (X2 * s - Y2 * c) / R2;
            Q1 += (X2 * c + Y2 * s) / R2;
            const double X3 = 2 * Rc3 - a[4] * s + b[4] * c, Y3 = 2 * Rs3 - a[4] * c - b[4] * s;
            P2 += (X3 * s - Y3 * c) / R2;
            Q2 += (X3 * c + Y3 * s) / R2;
        }
        P1 /= T;
        Q1 /= T;
        P2 /= T;
        Q2 /= T;
        // The averaged terms go back into every trace, rotated by that trace's own first-order c
        // and s.
        for (int t = 0; t < T; ++t) {
            const double c = d.m_eccCos[t], s = d.m_eccSin[t];
            for (int i = 0; i < N; ++i)
                d.m_work[i][t] += 0.5 * ((Q2 * s + P2 * c) * sinTable[i] +
                                         (P2 * s - Q2 * c) * cosTable[i] + (P1 * s - Q1 * c));
        }
        // Adding P1 - a[1] replaces the estimate's own order-1 coefficient with P1; orders 2, Q1
        // and Q2 work the same way.
        for (int j = 0; j < N; ++j) {
            const double th = (j + 1) * twoPi / N, th2 = (2 * (j + 1)) * twoPi / N;
            d.m_angleErr[j] += std::cos(th2) * (P2 - a[2]) + std::sin(th2) * (Q2 - b[2]) +
                               std::cos(th) * (P1 - a[1]) + std::sin(th) * (Q1 - b[1]);
        }
    }
}

}  // namespace

void LiteralSeparateErrors(CQuorvelwDoc& d)
{
    const int N = d.m_nPoints, T = d.m_nTraces;
    const double twoPi = 4.0 * std::asin(1.0);
    std::vector<double> buf(MAX_POINTS);
    // Integer division gives the turn between set-ups in samples: N 3600 and T 8 give 450.
    const int step = N / T;
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < N; ++i)
            d.m_work[i][t] = d.m_raw[i][t] / (d.m_nUnit * 24.4 + 1.0);
    std::vector<double> cosTable(MAX_POINTS), sinTable(MAX_POINTS);
    // Index i holds angle (i+1)2π/N, matching LiteralFourierCoef's sampling.
    for (int k = 1; k <= N; ++k) {
        cosTable[k - 1] = std::cos(k * twoPi / N);
        sinTable[k - 1] = std::sin(k * twoPi / N);
    }
    for (int t = 0; t < T; ++t) {
        for (int i = 0; i < N; ++i)
            buf[i] = d.m_work[i][t];
        LiteralFourierCoef(buf.data(), N, 1, &d.m_eccCos[t], &d.m_eccSin[t]);
    }
    for (int t = 0; t < T; ++t) {
        double sum = 0;
        for (int i = 0; i < N; ++i)
            sum += d.m_work[i][t];
        // The first order still in m_work sums to zero over a whole turn, so it does not shift
        // this mean.
        d.m_traceMean[t] = sum / N;
    }
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < N; ++i)
            d.m_work[i][t] = (d.m_work[i][t] - cosTable[i] * d.m_eccCos[t]) - d.m_eccSin[t] * sinTable[i];
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < N; ++i)
            d.m_work[i][t] = d.m_work[i][t] - d.m_traceMean[t];
    for (int i = 0; i < N; ++i)
        d.m_partErr[i] = 0;
    for (int t = 0; t < T; ++t) {
        for (int i = 0; i < N; ++i)
            buf[i] = d.m_work[i][t];
        // Trace t is turned back by t*step so the part's features line up before averaging.
        LiteralRotateArray(buf.data(), N, -t * step);
        for (int i = 0; i < N; ++i)
            d.m_partErr[i] += buf[i];
    }
    for (int i = 0; i < N; ++i)
        d.m_partErr[i] /= T;
    for (int i = 0; i < N; ++i)
        buf[i] = d.m_partErr[i];
    // buf is rotated by step after each trace, so trace t loses the part error turned by t*step.
    for (int t = 0; t < T; ++t) {
        for (int i = 0; i < N; ++i)
            d.m_work[i][t] -= buf[i];
        LiteralRotateArray(buf.data(), N, step);
    }
    for (int i = 0; i < N; ++i)
        d.m_spindleErr[i] = 0;
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < N; ++i)
            d.m_spindleErr[i] += d.m_work[i][t];
    for (int i = 0; i < N; ++i)
        d.m_spindleErr[i] /= T;
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < N; ++i)
            d.m_work[i][t] -= d.m_spindleErr[i];

    LiteralAngleError(d, cosTable, sinTable);

    // Keeps the unsmoothed angle error before the orders rebuild it.
    for (int j = 0; j < N; ++j)
        d.m_angleErrRaw[j] = d.m_angleErr[j];
    for (int k = 0; k < NUM_COEFS; ++k)
        LiteralFourierCoef(d.m_angleErr, N, k, &d.m_angleCos[k], &d.m_angleSin[k]);
    // The rebuild uses orders 1 to 30 only, dropping order 0 and every order above 30.
    for (int j = 0; j < N; ++j) {
        d.m_angleErr[j] = 0;
        for (int m = 1; m <= 30; ++m) {
            const double a = (m * (j + 1)) * twoPi / N;
            d.m_angleErr[j] += d.m_angleSin[m] * std::sin(a) + d.m_angleCos[m] * std::cos(a);
        }
    }
    for (int k = 0; k < NUM_COEFS; ++k)
        LiteralFourierCoef(d.m_spindleErr, N, k, &d.m_spindleCos[k], &d.m_spindleSin[k]);
    for (int k = 0; k < NUM_COEFS; ++k)
        LiteralFourierCoef(d.m_partErr, N, k, &d.m_partCos[k], &d.m_partSin[k]);
    for (int j = 0; j < N; ++j) {
        d.m_partErr[j] = 0;
        d.m_spindleErr[j] = 0;
        for (int m = 1; m <= 30; ++m) {
            const double a = (m * (j + 1)) * twoPi / N;
            d.m_partErr[j] += d.m_partSin[m] * std::sin(a) + d.m_partCos[m] * std::cos(a);
            d.m_spindleErr[j] += d.m_spindleCos[m] * std::cos(a) + d.m_spindleSin[m] * std::sin(a);
        }
    }
    // The ±1e20 starting values let the first sample set both minimum and maximum.
    d.m_angleMax = d.m_spindleMax = d.m_partMax = -1e20;
    d.m_angleMin = d.m_spindleMin = d.m_partMin = 1e20;
    for (int j = 0; j < N; ++j) {
        if (d.m_angleErr[j] > d.m_angleMax) d.m_angleMax = d.m_angleErr[j];
        if (d.m_angleErr[j] < d.m_angleMin) d.m_angleMin = d.m_angleErr[j];
        if (d.m_spindleErr[j] > d.m_spindleMax) d.m_spindleMax = d.m_spindleErr[j];
        if (d.m_spindleErr[j] < d.m_spindleMin) d.m_spindleMin = d.m_spindleErr[j];
        if (d.m_partErr[j] > d.m_partMax) d.m_partMax = d.m_partErr[j];
        if (d.m_partErr[j] < d.m_partMin) d.m_partMin = d.m_partErr[j];
    }
}
