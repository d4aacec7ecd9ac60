#include "Spectrum.h"

#include "QuorvelwDoc.h"

#include <fftw3.h>

#include <mutex>

namespace analysis {

namespace {

// One transform at a time through fixed buffers; plans for the last few sample counts.
struct Transform {
    std::mutex mutex;
    alignas(64) double in[MAX_POINTS];
    alignas(64) fftw_complex out[MAX_POINTS / 2 + 1];
    struct Plan {
        int n = 0;
        fftw_plan plan = nullptr;
    };
    static constexpr int PLANS = 8;
    Plan plans[PLANS];
    int nextPlan = 0;  // the slot the next new plan takes, oldest first

    ~Transform()
    {
        for (Plan& p : plans)
            if (p.plan)
                fftw_destroy_plan(p.plan);
    }

    fftw_plan PlanFor(int n)
    {
        for (const Plan& p : plans)
            if (p.n == n)
                return p.plan;
        Plan& slot = plans[nextPlan];
        nextPlan = (nextPlan + 1) % PLANS;
        if (slot.plan)
            fftw_destroy_plan(slot.plan);
        // Estimated, not measured, and without vector code: the plan and so every rounding
        // are the same on every run and every processor.
        slot.plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_NO_SIMD);
        slot.n = n;
        return slot.plan;
    }
};

Transform& TheTransform()
{
    static Transform transform;
    return transform;
}

}  // namespace

void RealSpectrum(const double* data, int n, int count, double* cosCoef, double* sinCoef)
{
    Transform& tr = TheTransform();
    std::lock_guard<std::mutex> lock(tr.mutex);
    const fftw_plan plan = tr.PlanFor(n);
    // Sample i stands for the angle (i+1)*2*pi/n and the transform's index m for m*2*pi/n:
    // sample i goes to index i+1, the last sample (at 2*pi, a whole turn) to index 0.
    tr.in[0] = data[n - 1];
    for (int i = 0; i + 1 < n; ++i)
        tr.in[i + 1] = data[i];
    fftw_execute(plan);
    // out[m] = sum in[i] * (cos(m*i*2*pi/n) - j sin(m*i*2*pi/n)) for m <= n/2; an order
    // above n/2 is the mirror n - m with the sine negated, and orders repeat every n.
    for (int k = 0; k < count; ++k) {
        const int m = k % n;
        double cosSum, sinSum;
        if (m == 0) {
            cosSum = tr.out[0][0];
            sinSum = 0.0;
        } else if (2 * m <= n) {
            cosSum = tr.out[m][0];
            sinSum = -tr.out[m][1];
        } else {
            cosSum = tr.out[n - m][0];
            sinSum = tr.out[n - m][1];
        }
        cosCoef[k] = (cosSum / n) * 2;
        sinCoef[k] = (sinSum / n) * 2;
    }
}

}  // namespace analysis
