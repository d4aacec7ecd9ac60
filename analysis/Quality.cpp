#include "analysis/Quality.h"

#include "analysis/AnalysisInternal.h"
#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace {

constexpr double NOISE_FLOOR = 1e-10;        // inch: the least noise a run adds, to see the fits
constexpr double MIN_NOISE_FREEDOM = 0.05;   // below this share of freedom no noise is measurable
constexpr double NOISY_TRACE_FACTOR = 3.0;   // a trace this many times the median of the others
constexpr double LARGE_U_FRACTION = 0.1;     // of the angle error's peak-to-peak
constexpr int FIT_PROBES = 4;               // runs with noise in one trace, to see the fits
constexpr int CLOSURE_PASSES = 2;
// How well the closure check predicts the method error, as a share of its largest value:
// measured on synthetic measurements, within 1 % where T divides N and 10 % where it does not.
constexpr double CLOSURE_ACCURACY = 0.1;            // the second model is moved by the first's error
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sum over m = 1..30 of c[m]*cos(m*x) + s[m]*sin(m*x), from cos x and sin x: the powers of
// e^(ix) by complex multiplication, so one evaluation costs no further sines.
double EvalOrders(const double* c, const double* s, double cx, double sx)
{
    double cm = cx, sm = sx, sum = 0.0;
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        sum += c[m] * cm + s[m] * sm;
        const double next = cm * cx - sm * sx;
        sm = sm * cx + cm * sx;
        cm = next;
    }
    return sum;
}

// The sample angles (j+1)*2*pi/N, their cosines and sines.
struct SampleAngles {
    double theta[MAX_POINTS];
    double cosTheta[MAX_POINTS];
    double sinTheta[MAX_POINTS];

    explicit SampleAngles(int n)
    {
        for (int j = 0; j < n; ++j) {
            theta[j] = (j + 1) * TWO_PI / n;
            cosTheta[j] = std::cos(theta[j]);
            sinTheta[j] = std::sin(theta[j]);
        }
    }
};

// What the results leave unexplained in trace t at sample j, inch: the residual after the
// part and spindle errors (m_work) minus the angle error times the eccentricity's slope.
double Unexplained(const CQuorvelwDoc& doc, const SampleAngles& a, int j, int t)
{
    const double slope = a.cosTheta[j] * doc.m_eccSin[t] - a.sinTheta[j] * doc.m_eccCos[t];
    return doc.m_work[j][t] - doc.m_angleErr[j] * slope;
}

// A noise-free measurement model: the eccentricity and mean of every trace, and the part,
// spindle and angle errors of orders 1..30 (the part as coefficients, since it is needed at
// other angles than the samples'; all three also at the samples).
struct ModelCurves {
    double eccCos[MAX_TRACES], eccSin[MAX_TRACES], mean[MAX_TRACES];  // inch
    double partCos[NUM_COEFS], partSin[NUM_COEFS];                      // inch, orders 1..30 used
    double angle[MAX_POINTS], part[MAX_POINTS], spindle[MAX_POINTS];    // rad, inch, inch

    // The model the results of doc describe.
    void FromResults(const CQuorvelwDoc& doc)
    {
        std::copy(doc.m_eccCos, doc.m_eccCos + MAX_TRACES, eccCos);
        std::copy(doc.m_eccSin, doc.m_eccSin + MAX_TRACES, eccSin);
        std::copy(doc.m_traceMean, doc.m_traceMean + MAX_TRACES, mean);
        std::copy(doc.m_partCos, doc.m_partCos + NUM_COEFS, partCos);
        std::copy(doc.m_partSin, doc.m_partSin + NUM_COEFS, partSin);
        std::copy(doc.m_angleErr, doc.m_angleErr + MAX_POINTS, angle);
        std::copy(doc.m_partErr, doc.m_partErr + MAX_POINTS, part);
        std::copy(doc.m_spindleErr, doc.m_spindleErr + MAX_POINTS, spindle);
    }

    // Moves every quantity by what the separation of this model got wrong (out - this), so
    // that the model separates to the measured results more nearly: x -= out(x) - x.
    void StepAgainst(const CQuorvelwDoc& out, int n, int nt)
    {
        for (int t = 0; t < nt; ++t) {
            eccCos[t] -= out.m_eccCos[t] - eccCos[t];
            eccSin[t] -= out.m_eccSin[t] - eccSin[t];
            mean[t] -= out.m_traceMean[t] - mean[t];
        }
        for (int m = 1; m <= SYNTH_ORDERS; ++m) {
            partCos[m] -= out.m_partCos[m] - partCos[m];
            partSin[m] -= out.m_partSin[m] - partSin[m];
        }
        for (int j = 0; j < n; ++j) {
            angle[j] -= out.m_angleErr[j] - angle[j];
            part[j] -= out.m_partErr[j] - part[j];
            spindle[j] -= out.m_spindleErr[j] - spindle[j];
        }
    }
};

// The traces of the model in inch, with set-up t of the part turned by exactly t*360/T.
void Rebuild(const ModelCurves& model, const SampleAngles& a, int n, int nt, CQuorvelwDoc& out)
{
    double turnCos[MAX_TRACES], turnSin[MAX_TRACES];
    for (int t = 0; t < nt; ++t) {
        turnCos[t] = std::cos(t * TWO_PI / nt);
        turnSin[t] = std::sin(t * TWO_PI / nt);
    }
    for (int j = 0; j < n; ++j) {
        // Where the grating reads theta the spindle stands at u = theta + delta(theta).
        const double u = a.theta[j] + model.angle[j];
        const double cu = std::cos(u), su = std::sin(u);
        for (int t = 0; t < nt; ++t) {
            // The part's own angle: u - turn.
            const double cx = cu * turnCos[t] + su * turnSin[t];
            const double sx = su * turnCos[t] - cu * turnSin[t];
            out.m_raw[j][t] = model.eccCos[t] * cu + model.eccSin[t] * su + model.mean[t] +
                              EvalOrders(model.partCos, model.partSin, cx, sx) + model.spindle[j];
        }
    }
    out.m_nPoints = n;
    out.m_nTraces = nt;
    out.m_nUnit = 0;
}

// Seed of the noisy runs: FNV-1a over the settings and the bits of every sample.
std::uint64_t SampleSeed(const CQuorvelwDoc& doc)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&h](std::uint64_t v) {
        for (int b = 0; b < 8; ++b) {
            h ^= (v >> (8 * b)) & 0xFF;
            h *= 0x100000001b3ULL;
        }
    };
    mix(static_cast<std::uint64_t>(doc.m_nPoints));
    mix(static_cast<std::uint64_t>(doc.m_nTraces));
    mix(static_cast<std::uint64_t>(doc.m_nUnit));
    for (int j = 0; j < doc.m_nPoints; ++j) {
        for (int t = 0; t < doc.m_nTraces; ++t) {
            std::uint64_t bits;
            std::memcpy(&bits, &doc.m_raw[j][t], sizeof bits);
            mix(bits);
        }
    }
    return h;
}

// Per-sample sums of one computation, too large for the stack.
struct Sums {
    double methodPart[MAX_POINTS] = {};
    double methodSpindle[MAX_POINTS] = {};
    double varAngle[MAX_POINTS] = {};
    double varPart[MAX_POINTS] = {};
    double varSpindle[MAX_POINTS] = {};
    double firstPass[3][MAX_POINTS] = {};  // the first closure pass's angle, part, spindle error
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

int MinWindowCount(const CQuorvelwDoc& doc)
{
    // The windows of the angle-error estimation: +-w samples around the steepest rising and
    // falling slope of each trace's eccentricity. They never overlap within one trace.
    const int n = doc.m_nPoints;
    const int w = analysis::WindowHalfWidth(n);
    std::vector<int> count(static_cast<std::size_t>(n), 0);
    for (int t = 0; t < doc.m_nTraces; ++t) {
        analysis::ForEachTraceWindowRun(doc.m_eccCos[t], doc.m_eccSin[t], n, w, [&count](int first, int last) {
            for (int j = first; j < last; ++j)
                ++count[static_cast<std::size_t>(j)];
        });
    }
    return n > 0 ? *std::min_element(count.begin(), count.end()) : 0;
}

void SetWarnings(const CQuorvelwDoc& doc, CalibrationQuality& q)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    using Kind = QualityWarning::Kind;
    if (360 % nt != 0)
        q.warnings.push_back({Kind::TracesNotDividing360});
    if (n % nt != 0) {
        double largest = 0.0;
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, std::fabs(q.angleMethodError[j]));
        q.warnings.push_back({Kind::TracesNotDividingN, -1, largest});
    }
    if (!q.noiseEstimated) {
        q.warnings.push_back({Kind::NoiseNotEstimated});
        return;
    }
    if (nt >= 3) {
        for (int t = 0; t < nt; ++t) {
            std::vector<double> others;
            for (int k = 0; k < nt; ++k)
                if (k != t)
                    others.push_back(q.traceNoise[k]);
            const double median = Median(others);
            if (q.traceNoise[t] > NOISY_TRACE_FACTOR * median && q.traceNoise[t] > NOISE_FLOOR)
                q.warnings.push_back({Kind::NoisyTrace, t, q.traceNoise[t], median});
        }
    }
    const double pp = doc.m_angleMax - doc.m_angleMin;
    if (q.angleExpandedU > LARGE_U_FRACTION * pp)
        q.warnings.push_back({Kind::LargeUncertainty, -1, q.angleExpandedU, pp});
}

}  // namespace

bool ComputeQuality(const CQuorvelwDoc& doc, CalibrationQuality& q, int replicas)
{
    q.valid = false;
    q.noiseEstimated = false;
    q.replicas = 0;
    q.blindAngleOrders.clear();
    q.blindPartSpindleOrders.clear();
    q.warnings.clear();
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    q.nPoints = n;
    q.nTraces = nt;
    if (!doc.SettingsInRange() || n < MIN_POINTS)
        return false;

    // About 6 MB of scratch: without it there are no figures, and the caller shows none.
    const std::unique_ptr<SampleAngles> angles(new (std::nothrow) SampleAngles(n));
    const std::unique_ptr<CQuorvelwDoc> scratch(new (std::nothrow) CQuorvelwDoc);
    const std::unique_ptr<ModelCurves> model(new (std::nothrow) ModelCurves);
    const std::unique_ptr<Sums> work(new (std::nothrow) Sums);
    const std::unique_ptr<double[]> unexplained(new (std::nothrow) double[static_cast<std::size_t>(n) * MAX_TRACES]);
    if (!angles || !scratch || !model || !work || !unexplained)
        return false;

    // What the compensation leaves, and the orders the set-up cannot see.
    double sum2 = 0.0, lo = 0.0, hi = 0.0;
    for (int j = 0; j < n; ++j) {
        const double d = doc.m_angleErrRaw[j] - doc.m_angleErr[j];
        sum2 += d * d;
        lo = j == 0 ? d : std::min(lo, d);
        hi = j == 0 ? d : std::max(hi, d);
    }
    q.compensationResidualRms = std::sqrt(sum2 / n);
    q.compensationResidualPp = hi - lo;
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        if (m % nt == 0) {
            q.blindAngleOrders.push_back(m);
            if (n % nt == 0)
                q.blindPartSpindleOrders.push_back(m);
        }
    }
    q.minWindowCount = MinWindowCount(doc);

    // Closure: the measurement rebuilt from its results and separated again. The results
    // carry the method error themselves, so the model is moved once by what its separation
    // got wrong, and the error is taken from the second, closer model.
    model->FromResults(doc);
    // How far the two passes' method errors differ: the closure's own uncertainty.
    double closureSpread[3] = {};
    for (int pass = 0; pass < CLOSURE_PASSES; ++pass) {
        if (pass > 0)
            model->StepAgainst(*scratch, n, nt);
        Rebuild(*model, *angles, n, nt, *scratch);
        if (!scratch->SeparateErrors().ok())
            return false;
        for (int j = 0; j < n; ++j) {
            const double e[3] = {scratch->m_angleErr[j] - model->angle[j], scratch->m_partErr[j] - model->part[j],
                                 scratch->m_spindleErr[j] - model->spindle[j]};
            for (int k = 0; k < 3; ++k) {
                if (pass > 0)
                    closureSpread[k] = std::max(closureSpread[k], std::fabs(e[k] - work->firstPass[k][j]));
                else
                    work->firstPass[k][j] = e[k];
            }
        }
    }
    double* methodPart = work->methodPart;
    double* methodSpindle = work->methodSpindle;
    double* varAngle = work->varAngle;
    double* varPart = work->varPart;
    double* varSpindle = work->varSpindle;
    for (int j = 0; j < n; ++j) {
        q.angleMethodError[j] = scratch->m_angleErr[j] - model->angle[j];
        methodPart[j] = scratch->m_partErr[j] - model->part[j];
        methodSpindle[j] = scratch->m_spindleErr[j] - model->spindle[j];
    }

    double methodMax[3] = {};  // largest |method error| of the angle, part and spindle errors
    for (int j = 0; j < n; ++j) {
        methodMax[0] = std::max(methodMax[0], std::fabs(q.angleMethodError[j]));
        methodMax[1] = std::max(methodMax[1], std::fabs(methodPart[j]));
        methodMax[2] = std::max(methodMax[2], std::fabs(methodSpindle[j]));
    }
    // The closure check's own uncertainty, as a share of the method error: at least a tenth,
    // more as the method error outgrows the angle error it is part of (the check degrades),
    // and at least what its two passes disagree by. Where the predicted error crosses zero the
    // real one need not.
    const double pp = doc.m_angleMax - doc.m_angleMin;
    const double share = pp > 0.0 ? std::clamp(methodMax[0] / pp, CLOSURE_ACCURACY, 1.0) : 1.0;
    double closureU[3];
    for (int k = 0; k < 3; ++k)
        closureU[k] = std::max(share * methodMax[k], closureSpread[k]);

    // What the results leave unexplained in each trace, less what the closure shows the
    // separation itself leaves: the noise, as far as the fits have not absorbed it.
    double left[MAX_TRACES] = {};
    double methodLeft[MAX_TRACES] = {};  // what the separation itself leaves, by the closure
    for (int j = 0; j < n; ++j) {
        for (int t = 0; t < nt; ++t) {
            const double u = Unexplained(doc, *angles, j, t);
            unexplained[j * MAX_TRACES + t] = u;
            const double own = Unexplained(*scratch, *angles, j, t);
            left[t] += (u - own) * (u - own);
            methodLeft[t] += own * own;
        }
    }
    for (int t = 0; t < nt; ++t) {
        left[t] = std::sqrt(left[t] / n);
        methodLeft[t] = std::sqrt(methodLeft[t] / n);
    }
    // The closure's own error leaves share * methodLeft in each trace: noise below that cannot
    // be told from it.
    const bool noiseVisible = Median({left, left + nt}) > share * Median({methodLeft, methodLeft + nt});

    // Noisy runs. For a result linear in the samples only the added noise's variance matters;
    // random signs of each trace's level have it, and measure the spread with less scatter than
    // Gaussian draws would. The generator is fully specified, so the figures are reproducible.
    std::mt19937_64 engine(SampleSeed(doc));
    const double scale = doc.m_nUnit == 1 ? MM_PER_INCH : 1.0;
    const auto separateWithNoise = [&](const double* level) {
        std::uint64_t bits = 0;
        int unused = 0;
        for (int j = 0; j < n; ++j) {
            for (int t = 0; t < nt; ++t) {
                if (unused == 0) {
                    bits = engine();
                    unused = 64;
                }
                const double sign = (bits & 1) ? 1.0 : -1.0;
                bits >>= 1;
                --unused;
                scratch->m_raw[j][t] = doc.m_raw[j][t] + sign * level[t] * scale;
            }
        }
        scratch->m_nPoints = n;
        scratch->m_nTraces = nt;
        scratch->m_nUnit = doc.m_nUnit;
        return scratch->SeparateErrors().ok();
    };

    // How the fits pass noise on: noise in trace 0 alone stays unexplained in trace 0 with the
    // share `own` of its power, and shows in each other trace with the share `other` (the part
    // and spindle averages spread it).
    double probe[MAX_TRACES] = {};
    probe[0] = std::max(left[0], NOISE_FLOOR);
    double ownSum = 0.0, otherSum = 0.0;
    int probes = 0;
    for (int k = 0; k < (replicas > 0 ? FIT_PROBES : 0); ++k) {
        if (!separateWithNoise(probe))
            continue;
        ++probes;
        for (int j = 0; j < n; ++j) {
            for (int t = 0; t < nt; ++t) {
                const double d = Unexplained(*scratch, *angles, j, t) - unexplained[j * MAX_TRACES + t];
                (t == 0 ? ownSum : otherSum) += d * d;
            }
        }
    }
    const double probePower = static_cast<double>(probes) * n * probe[0] * probe[0];
    const double own = probes > 0 ? ownSum / probePower : 0.0;
    const double other = probes > 0 && nt > 1 ? otherSum / (probePower * (nt - 1)) : 0.0;

    // What each trace leaves is own * its noise power + other * the others' noise power:
    // solved for the noise of every trace.
    q.noiseEstimated = noiseVisible && own - other >= MIN_NOISE_FREEDOM;
    if (q.noiseEstimated) {
        double leftPower = 0.0;
        for (int t = 0; t < nt; ++t)
            leftPower += left[t] * left[t];
        const double total = leftPower / (own - other + other * nt);  // sum of the noise powers
        for (int t = 0; t < nt; ++t)
            q.traceNoise[t] = std::sqrt(std::max(0.0, (left[t] * left[t] - other * total) / (own - other)));
    }

    // The spread the measured noise causes, from runs with noise at every trace's own level.
    double level[MAX_TRACES];
    for (int t = 0; t < nt; ++t)
        level[t] = q.noiseEstimated ? std::max(q.traceNoise[t], NOISE_FLOOR) : NOISE_FLOOR;
    int runs = 0;
    for (int k = 0; k < (q.noiseEstimated ? replicas : 0); ++k) {
        if (!separateWithNoise(level))
            continue;
        ++runs;
        for (int j = 0; j < n; ++j) {
            const double da = scratch->m_angleErr[j] - doc.m_angleErr[j];
            const double dp = scratch->m_partErr[j] - doc.m_partErr[j];
            const double ds = scratch->m_spindleErr[j] - doc.m_spindleErr[j];
            varAngle[j] += da * da;
            varPart[j] += dp * dp;
            varSpindle[j] += ds * ds;
        }
    }
    q.replicas = runs;
    q.noiseEstimated = q.noiseEstimated && runs > 0;
    // A trace without noise got the floor's worth: the spread scales with the noise level.
    double levelPower = 0.0, noisePower = 0.0;
    for (int t = 0; t < nt && q.noiseEstimated; ++t) {
        levelPower += level[t] * level[t];
        noisePower += q.traceNoise[t] * q.traceNoise[t];
    }
    const double toNoise = q.noiseEstimated && levelPower > 0.0 ? std::sqrt(noisePower / levelPower) : NaN;

    double largest = 0.0;
    for (int j = 0; j < n; ++j) {
        const double sa = q.noiseEstimated ? std::sqrt(varAngle[j] / runs) * toNoise : NaN;
        const double sp = q.noiseEstimated ? std::sqrt(varPart[j] / runs) * toNoise : NaN;
        const double ss = q.noiseEstimated ? std::sqrt(varSpindle[j] / runs) * toNoise : NaN;
        q.angleNoiseU[j] = sa;
        q.angleU[j] = std::hypot(sa, std::hypot(q.angleMethodError[j], closureU[0]));
        q.partU[j] = std::hypot(sp, std::hypot(methodPart[j], closureU[1]));
        q.spindleU[j] = std::hypot(ss, std::hypot(methodSpindle[j], closureU[2]));
        largest = std::max(largest, q.angleU[j]);
    }
    if (!q.noiseEstimated) {
        for (int t = 0; t < nt; ++t)
            q.traceNoise[t] = NaN;
        largest = NaN;
    }
    q.angleExpandedU = q.coverageFactor * largest;
    SetWarnings(doc, q);
    q.valid = true;
    return true;
}

SeparationStatus EvaluateMeasurement(CQuorvelwDoc& doc)
{
    doc.m_quality.valid = false;
    const SeparationStatus status = doc.SeparateErrors();
    if (status.ok())
        ComputeQuality(doc, doc.m_quality);
    return status;
}
