#include "analysis/Spectrum.h"

#include "analysis/QuorvelwDoc.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>

namespace analysis {

namespace {

enum class Direction { Forward, Inverse };

// One transform at a time through fixed buffers; plans for the last few sample counts.
struct Transform {
    std::mutex mutex;
    alignas(64) double real[MAX_POINTS];
    alignas(64) fftw_complex spectrum[MAX_POINTS / 2 + 1];
    struct Plan {
        int n = 0;
        Direction direction = Direction::Forward;
        fftw_plan plan = nullptr;
    };
    static constexpr int PLANS = 16;  // a forward and an inverse plan per sample count
    Plan plans[PLANS];
    int nextPlan = 0;  // the slot the next new plan takes, oldest first

    ~Transform()
    {
        for (Plan& p : plans)
            if (p.plan)
                fftw_destroy_plan(p.plan);
    }

    fftw_plan PlanFor(int n, Direction direction)
    {
        for (const Plan& p : plans)
            if (p.plan && p.n == n && p.direction == direction)
                return p.plan;
        Plan& slot = plans[nextPlan];
        nextPlan = (nextPlan + 1) % PLANS;
        if (slot.plan)
            fftw_destroy_plan(slot.plan);
        // Estimated, not measured, and without vector code: the plan and so every rounding
        // are the same on every run and every processor.
        const unsigned flags = FFTW_ESTIMATE | FFTW_NO_SIMD;
        slot.plan = direction == Direction::Forward ? fftw_plan_dft_r2c_1d(n, real, spectrum, flags)
                                                    : fftw_plan_dft_c2r_1d(n, spectrum, real, flags);
        slot.n = n;
        slot.direction = direction;
        return slot.plan;
    }
};

Transform& TheTransform()
{
    static Transform transform;
    return transform;
}

}  // namespace

// Sample i stands for the angle (i+1)*2*pi/n and the transform's index p for p*2*pi/n:
// sample i is index i+1, the last sample (at 2*pi, a whole turn) index 0.

void RealSpectrum(const double* data, int n, int count, double* cosCoef, double* sinCoef)
{
    Transform& tr = TheTransform();
    std::lock_guard<std::mutex> lock(tr.mutex);
    const fftw_plan plan = tr.PlanFor(n, Direction::Forward);
    tr.real[0] = data[n - 1];
    std::copy(data, data + n - 1, tr.real + 1);
    fftw_execute(plan);
    // spectrum[m] = sum real[p] * (cos(m*p*2*pi/n) - i sin(m*p*2*pi/n)) for m <= n/2; an
    // order above n/2 is the mirror n - m with the sine negated, and orders repeat every n.
    for (int k = 0; k < count; ++k) {
        const int m = k % n;
        double cosSum, sinSum;
        if (m == 0) {
            cosSum = tr.spectrum[0][0];
            sinSum = 0.0;
        } else if (2 * m <= n) {
            cosSum = tr.spectrum[m][0];
            sinSum = -tr.spectrum[m][1];
        } else {
            cosSum = tr.spectrum[n - m][0];
            sinSum = tr.spectrum[n - m][1];
        }
        cosCoef[k] = (cosSum / n) * 2;
        sinCoef[k] = (sinSum / n) * 2;
    }
}

void CurveFromOrders(const double* cosCoef, const double* sinCoef, int lowest, int highest, int n, double* out)
{
    Transform& tr = TheTransform();
    std::lock_guard<std::mutex> lock(tr.mutex);
    const fftw_plan plan = tr.PlanFor(n, Direction::Inverse);
    // The inverse transform gives real[p] = sum over b of spectrum[b] * e^(i*b*p*2*pi/n),
    // the bins above n/2 being the conjugates of those below: bin b (0 < b < n/2) holding
    // (c - i s)/2 adds c cos + s sin of order b. An order at or above n folds onto its
    // remainder, one above n/2 onto the mirror bin with the sine negated; at bins 0 and n/2
    // the sine of every sample angle is 0.
    const int bins = n / 2 + 1;
    for (int b = 0; b < bins; ++b)
        tr.spectrum[b][0] = tr.spectrum[b][1] = 0.0;
    for (int k = lowest; k <= highest; ++k) {
        const int m = k % n;
        if (m == 0 || 2 * m == n) {
            tr.spectrum[m][0] += cosCoef[k];
        } else if (2 * m < n) {
            tr.spectrum[m][0] += 0.5 * cosCoef[k];
            tr.spectrum[m][1] -= 0.5 * sinCoef[k];
        } else {
            tr.spectrum[n - m][0] += 0.5 * cosCoef[k];
            tr.spectrum[n - m][1] += 0.5 * sinCoef[k];
        }
    }
    fftw_execute(plan);
    std::copy(tr.real + 1, tr.real + n, out);
    out[n - 1] = tr.real[0];
}

}  // namespace analysis
