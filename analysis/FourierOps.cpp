#include "analysis/QuorvelwDoc.h"

#include <algorithm>
#include <cmath>

CQuorvelwDoc::CQuorvelwDoc()
{
    // The tables start cleared so that a document saved or drawn before any load holds
    // defined values, not leftovers of the heap.
    ClearRaw();
    std::fill(&m_work[0][0], &m_work[0][0] + MAX_POINTS * MAX_TRACES, 0.0);
    for (double* table : {m_spindleErr, m_partErr, m_angleErr, m_angleErrRaw, m_cosTable, m_sinTable})
        std::fill(table, table + MAX_POINTS, 0.0);
    for (double* table : {m_eccCos, m_eccSin, m_traceMean})
        std::fill(table, table + MAX_TRACES, 0.0);
    for (double* table : {m_angleCos, m_angleSin, m_spindleCos, m_spindleSin, m_partCos, m_partSin})
        std::fill(table, table + NUM_COEFS, 0.0);
    std::fill(m_counter, m_counter + MAX_POINTS, 0);
    for (WindowRuns& runs : m_windowRuns)
        runs = {};
    std::fill(m_partTwice, m_partTwice + 2 * MAX_POINTS, 0.0);
}

void CQuorvelwDoc::ClearRaw()
{
    std::fill(&m_raw[0][0], &m_raw[0][0] + MAX_POINTS * MAX_TRACES, 0.0);
    m_quality.Clear();  // the figures described samples that are gone
}

bool CQuorvelwDoc::SettingsInRange() const
{
    return m_nTraces >= 1 && m_nTraces <= MAX_TRACES && m_nPoints >= 1 && m_nPoints <= MAX_POINTS &&
           (m_nUnit == 0 || m_nUnit == 1);
}

void CQuorvelwDoc::FourierCoef(const double* data, int n, int order, double* cosCoef,
                               double* sinCoef) const
{
    const double twoPi = 4.0 * std::asin(1.0);
    double cosSum = 0.0;
    double sinSum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double angle = order * ((i + 1) * twoPi / n);
        cosSum += data[i] * std::cos(angle);
        sinSum += data[i] * std::sin(angle);
    }
    *cosCoef = (cosSum / n) * 2;
    *sinCoef = (sinSum / n) * 2;
}

void CQuorvelwDoc::RotateArray(double* data, int n, int shift)
{
    if (shift < 0)
        shift += n;
    if (shift <= 0 || shift >= n)
        return;
    // out[k] = in[(k - shift) mod n]: the element at n - shift comes to the front.
    std::rotate(data, data + (n - shift), data + n);
}
