// The error separation. Each trace is eccentricity + constant + part error (turning with the
// part) + spindle error (fixed to the spindle) + angle error times the eccentricity's slope.
#include "analysis/AnalysisInternal.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace {

bool AllFinite(const double* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

}  // namespace

template <class Sweep>
void CQuorvelwDoc::ForUnit(Sweep sweep) const
{
    // inch = millimetre / 25.4; x / 1.0 is x, so inch samples are taken as they are, and
    // the sweeps over the rows divide only when they must.
    const double unitDivisor = m_nUnit * 24.4 + 1.0;
    if (unitDivisor == 1.0)
        sweep([](double raw) { return raw; });
    else
        sweep([unitDivisor](double raw) { return raw / unitDivisor; });
}

SeparationStatus CQuorvelwDoc::SeparateErrors()
{
    SeparationStatus status = CheckSettings();
    if (!status.ok())
        return status;
    BuildAngleTables();
    status = MeasureTraces();
    if (!status.ok())
        return status;
    status = CheckCoverage();
    if (!status.ok())
        return status;

    RemoveEccentricityAndMean();
    AveragePartError();
    RemovePartAndSpindleError();
    EstimateAngleError();
    RecordCoefficientsAndSmooth();
    FindExtremes();
    return ResultsFiniteOrCleared();
}

SeparationStatus CQuorvelwDoc::CheckSettings() const
{
    if (!SettingsInRange())
        return {SeparationCode::SettingsOutOfRange};
    if (m_nPoints < MIN_POINTS)
        return {SeparationCode::TooFewSamples};
    return {};
}

void CQuorvelwDoc::BuildAngleTables()
{
    // The tables depend on N only: kept from the previous analysis when N is the same.
    const int n = m_nPoints;
    if (m_tableN == n)
        return;
    const double twoPi = 4.0 * std::asin(1.0);
    for (int k = 1; k <= n; ++k) {
        m_cosTable[k - 1] = std::cos(k * twoPi / n);
        m_sinTable[k - 1] = std::sin(k * twoPi / n);
    }
    m_tableN = n;
}

SeparationStatus CQuorvelwDoc::MeasureTraces()
{
    // One sweep over the rows: per trace, the sums of the eccentricity (order 1, whose angle
    // at sample i is table entry i) and of the mean of the samples in inch, both of the trace
    // as measured, and the largest magnitude.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    double cosSum[MAX_TRACES] = {};
    double sinSum[MAX_TRACES] = {};
    double sum[MAX_TRACES] = {};
    double largest[MAX_TRACES] = {};  // inch
    double probe[MAX_TRACES] = {};    // stays 0 while the samples are finite: NaN*0, inf*0 give NaN
    ForUnit([&](auto inInch) {
        for (int i = 0; i < n; ++i) {
            const double c = m_cosTable[i];
            const double s = m_sinTable[i];
            const double* raw = m_raw[i];
            for (int t = 0; t < nt; ++t) {
                probe[t] += raw[t] * 0.0;
                const double x = inInch(raw[t]);
                cosSum[t] += x * c;
                sinSum[t] += x * s;
                sum[t] += x;
                largest[t] = std::max(largest[t], std::fabs(x));
            }
        }
    });
    for (int t = 0; t < nt; ++t)
        if (probe[t] != 0.0)
            return {SeparationCode::NotFinite};
    for (int t = 0; t < nt; ++t) {
        m_eccCos[t] = (cosSum[t] / n) * 2;
        m_eccSin[t] = (sinSum[t] / n) * 2;
        m_traceMean[t] = sum[t] / n;
    }
    // A trace without eccentricity has no slope to divide by. Below 1e-9 of the trace's own
    // largest sample the coefficients are rounding noise (a flat trace gives about 1e-17),
    // far below what a single-precision trace file can even carry.
    for (int t = 0; t < nt; ++t)
        if (std::hypot(m_eccCos[t], m_eccSin[t]) <= 1e-9 * largest[t])
            return {SeparationCode::NoEccentricity, t};
    return {};
}

int CQuorvelwDoc::TurnOfTrace(int t) const
{
    // Trace t was taken with the part turned by t*step samples, step = N/T truncated.
    const int step = m_nPoints / m_nTraces;
    return static_cast<int>((static_cast<long long>(t) * step) % m_nPoints);
}

void CQuorvelwDoc::RemoveEccentricityAndMean()
{
    // m_raw -> m_work: each sample in inch, less its trace's eccentricity and mean.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    ForUnit([&](auto inInch) {
        for (int i = 0; i < n; ++i) {
            const double c = m_cosTable[i];
            const double s = m_sinTable[i];
            const double* raw = m_raw[i];
            double* row = m_work[i];
            for (int t = 0; t < nt; ++t) {
                const double withoutEcc = (inInch(raw[t]) - c * m_eccCos[t]) - m_eccSin[t] * s;
                row[t] = withoutEcc - m_traceMean[t];
            }
        }
    });
}

void CQuorvelwDoc::AveragePartError()
{
    // Each trace turned back by its turn into line with trace 0, averaged: what turns with
    // the part survives, the spindle error averages out. Turning by -s reads sample
    // (i + s) mod n, so the sum is formed without copies.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    std::fill(m_partErr, m_partErr + n, 0.0);
    for (int t = 0; t < nt; ++t) {
        const int turn = TurnOfTrace(t);
        for (int i = 0; i < n - turn; ++i)
            m_partErr[i] += m_work[i + turn][t];
        for (int i = n - turn; i < n; ++i)
            m_partErr[i] += m_work[i + turn - n][t];
    }
    for (int i = 0; i < n; ++i)
        m_partErr[i] /= nt;
}

void CQuorvelwDoc::RemovePartAndSpindleError()
{
    // Row by row: each trace loses the part error turned the way the part was for that
    // trace; what then stays at the same spindle angle in every trace is the spindle error;
    // what is left is the trace's residual, whose orders 2 and 3 and window quotients the
    // angle-error estimation starts from. Rows go in blocks while they are in the cache; the
    // spindle sums of four rows are formed side by side, each in ascending trace order.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    // The part error twice over, so that row i of trace t reads entry i - turn + n unwrapped.
    std::copy(m_partErr, m_partErr + n, m_partTwice);
    std::copy(m_partErr, m_partErr + n, m_partTwice + n);
    int offset[MAX_TRACES];
    for (int t = 0; t < nt; ++t)
        offset[t] = n - TurnOfTrace(t);
    ResidualOrders& orders = m_residualOrders;
    orders.Clear(nt);
    analysis::TableIndex k2(2, n), k3(3, n);
    for (int first = 0; first < n; first += QUOTIENT_BLOCK) {
        const int last = std::min(n, first + QUOTIENT_BLOCK);
        for (int i = first; i < last; ++i) {
            double* row = m_work[i];
            for (int t = 0; t < nt; ++t)
                row[t] -= m_partTwice[i + offset[t]];
        }
        for (int i = first; i < last; i += 4) {
            const int rows = std::min(4, last - i);
            double sum[4] = {};
            const double* r[4] = {m_work[i], m_work[i + (rows > 1)], m_work[i + 2 * (rows > 2)], m_work[i + 3 * (rows > 3)]};
            for (int t = 0; t < nt; ++t) {
                sum[0] += r[0][t];
                sum[1] += r[1][t];
                sum[2] += r[2][t];
                sum[3] += r[3][t];
            }
            for (int k = 0; k < rows; ++k)
                m_spindleErr[i + k] = sum[k] / nt;
        }
        for (int i = first; i < last; ++i) {
            double* row = m_work[i];
            const double spindle = m_spindleErr[i];
            for (int t = 0; t < nt; ++t)
                row[t] = row[t] - spindle;
            orders.Add(row, nt, m_cosTable[k2.k], m_sinTable[k2.k], m_cosTable[k3.k], m_sinTable[k3.k]);
            k2.Next();
            k3.Next();
        }
        AddWindowQuotients(first, last);  // the angle-error estimation's first pass
    }
}

void CQuorvelwDoc::RecordCoefficientsAndSmooth()
{
    // Orders 0..99 of the unsmoothed curves; the curves keep orders 1..30.
    const int n = m_nPoints;
    std::copy(m_angleErr, m_angleErr + n, m_angleErrRaw);
    analysis::RealSpectrum(m_angleErr, n, NUM_COEFS, m_angleCos, m_angleSin);
    analysis::RealSpectrum(m_spindleErr, n, NUM_COEFS, m_spindleCos, m_spindleSin);
    analysis::RealSpectrum(m_partErr, n, NUM_COEFS, m_partCos, m_partSin);
    SmoothCurves();
}

void CQuorvelwDoc::SmoothCurves()
{
    // Each curve rebuilt from its orders 1..30: the mean and every higher order dropped.
    const int n = m_nPoints;
    analysis::CurveFromOrders(m_angleCos, m_angleSin, 1, SYNTH_ORDERS, n, m_angleErr);
    analysis::CurveFromOrders(m_partCos, m_partSin, 1, SYNTH_ORDERS, n, m_partErr);
    analysis::CurveFromOrders(m_spindleCos, m_spindleSin, 1, SYNTH_ORDERS, n, m_spindleErr);
}

void CQuorvelwDoc::FindExtremes()
{
    m_angleMax = m_spindleMax = m_partMax = -1e20;
    m_angleMin = m_spindleMin = m_partMin = 1e20;
    for (int j = 0; j < m_nPoints; ++j) {
        if (m_angleErr[j] > m_angleMax)
            m_angleMax = m_angleErr[j];
        if (m_angleErr[j] < m_angleMin)
            m_angleMin = m_angleErr[j];
        if (m_spindleErr[j] > m_spindleMax)
            m_spindleMax = m_spindleErr[j];
        if (m_spindleErr[j] < m_spindleMin)
            m_spindleMin = m_spindleErr[j];
        if (m_partErr[j] > m_partMax)
            m_partMax = m_partErr[j];
        if (m_partErr[j] < m_partMin)
            m_partMin = m_partErr[j];
    }
}

SeparationStatus CQuorvelwDoc::ResultsFiniteOrCleared()
{
    // Finite samples can still overflow (values near the double's range); such results are
    // replaced by zeros so that no table holds a value without meaning.
    const int n = m_nPoints;
    const int nt = m_nTraces;
    const double extremes[] = {m_angleMax, m_angleMin, m_spindleMax, m_spindleMin, m_partMax, m_partMin};
    const bool finite = AllFinite(m_angleErr, n) && AllFinite(m_angleErrRaw, n) &&
                        AllFinite(m_spindleErr, n) && AllFinite(m_partErr, n) &&
                        AllFinite(m_angleCos, NUM_COEFS) && AllFinite(m_angleSin, NUM_COEFS) &&
                        AllFinite(m_spindleCos, NUM_COEFS) && AllFinite(m_spindleSin, NUM_COEFS) &&
                        AllFinite(m_partCos, NUM_COEFS) && AllFinite(m_partSin, NUM_COEFS) &&
                        AllFinite(m_eccCos, nt) && AllFinite(m_eccSin, nt) && AllFinite(extremes, 6);
    if (finite)
        return {};
    for (double* table : {m_spindleErr, m_partErr, m_angleErr, m_angleErrRaw})
        std::fill(table, table + n, 0.0);
    for (double* table : {m_angleCos, m_angleSin, m_spindleCos, m_spindleSin, m_partCos, m_partSin})
        std::fill(table, table + NUM_COEFS, 0.0);
    for (double* table : {m_eccCos, m_eccSin, m_traceMean})
        std::fill(table, table + nt, 0.0);
    m_angleMax = m_angleMin = m_spindleMax = m_spindleMin = m_partMax = m_partMin = 0.0;
    return {SeparationCode::NotFinite};
}
