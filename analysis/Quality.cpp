#include "analysis/Quality.h"

#include "analysis/AnalysisInternal.h"
#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"
#include "analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOISE_FLOOR = 1e-10;       // inch: the least level of the fit probe
constexpr double MIN_NOISE_FREEDOM = 0.05;  // below this share of freedom no noise is measurable
constexpr int CLOSURE_PASSES = 2;
// How well the closure check predicts the method error, as a share of its largest value:
// measured on synthetic measurements, within 1 % where T divides N and 10 % where it does not.
constexpr double CLOSURE_ACCURACY = 0.1;
constexpr double SMOOTHING_DEGREES = 60.0;  // the moving average of the per-set-up variance
constexpr int NOISE_SPECTRUM_HALF_WIDTH = 10;  // orders each side that the noise spectrum is averaged over
constexpr int MIN_NEIGHBOURS = 3;              // fewer: the noise taken from all orders above 30
// An order above 30 counts as the grating's when its power exceeds the noise's there by this
// many times ln(orders): for noise alone the ratio is exponentially distributed, so about
// exp(-4) of the measurements count one order of noise.
constexpr double ABOVE30_MARGIN = 4.0;
constexpr double TURN_ABSORBED_SETUPS = 2.2;  // what the fits take of a set-up's turn error
constexpr double TURN_SIGMAS = 3.0;        // a gross turn must also stand this many sigma out
constexpr double MAX_FINITE_DOF = 1e4;     // above: as good as infinite (k = 1.96)
constexpr std::uint64_t PROBE_SEED = 0x51ed270b27d4c2a1ULL;  // the fixed signs of the fit probe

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

// The turn of every set-up under one hypothesis, rad.
struct Turns {
    SetupTurns kind = SetupTurns::ExactFraction;
    double turn[MAX_TRACES] = {};

    Turns(SetupTurns k, int nt) : kind(k)
    {
        const int wholeDegrees = 360 / nt;  // the file names' step, remainder dropped
        for (int t = 0; t < nt; ++t)
            turn[t] = k == SetupTurns::ExactFraction ? t * TWO_PI / nt : t * wholeDegrees * TWO_PI / 360.0;
    }
};

// The traces of the model in inch, with set-up t of the part turned by turns.turn[t]:
//   part(u - turn) = sum_m Re[(c_m - i s_m) e^(imu) e^(-im turn)],
// the factors e^(-im turn) once per set-up, the products (c_m - i s_m) e^(imu) once per
// sample, and the sum over m formed for all set-ups side by side.
void Rebuild(const ModelCurves& model, const Turns& turns, const SampleAngles& a, int n, int nt, CQuorvelwDoc& out)
{
    static_assert(SYNTH_ORDERS < NUM_COEFS, "orders 1..30 of the part");
    double turnCos[SYNTH_ORDERS + 1][MAX_TRACES], turnSin[SYNTH_ORDERS + 1][MAX_TRACES];
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        for (int t = 0; t < nt; ++t) {
            turnCos[m][t] = std::cos(m * turns.turn[t]);
            turnSin[m][t] = std::sin(m * turns.turn[t]);
        }
    }
    for (int j = 0; j < n; ++j) {
        // Where the grating reads theta the spindle stands at u = theta + delta(theta).
        const double u = a.theta[j] + model.angle[j];
        const double cu = std::cos(u), su = std::sin(u);
        double part[MAX_TRACES] = {};
        double pc = cu, ps = su;  // e^(imu)
        for (int m = 1; m <= SYNTH_ORDERS; ++m) {
            const double re = model.partCos[m] * pc + model.partSin[m] * ps;
            const double im = model.partCos[m] * ps - model.partSin[m] * pc;
            for (int t = 0; t < nt; ++t)
                part[t] += re * turnCos[m][t] + im * turnSin[m][t];
            const double next = pc * cu - ps * su;
            ps = ps * cu + pc * su;
            pc = next;
        }
        for (int t = 0; t < nt; ++t)
            out.m_raw[j][t] = model.eccCos[t] * cu + model.eccSin[t] * su + model.mean[t] + part[t] + model.spindle[j];
    }
    out.m_nPoints = n;
    out.m_nTraces = nt;
    out.m_nUnit = 0;
}

// Per-sample curves of the angle (rad), part and spindle errors (inch), [0, N).
struct Curves {
    double angle[MAX_POINTS];
    double part[MAX_POINTS];
    double spindle[MAX_POINTS];
};

// One closure check under one hypothesis of the turns.
struct Closure {
    Curves method;                             // out - in
    Curves firstPass;                          // the first pass's, to see how far the passes agree
    double unexplained[MAX_POINTS * MAX_TRACES];  // what its separation leaves, [j * MAX_TRACES + t]
    ErrorTriple largest;                       // max |method|
    ErrorTriple ownU;                          // the check's own uncertainty
};

// Everything one computation needs besides the document, too large for the stack.
struct Scratch {
    explicit Scratch(int n) : angles(n) {}
    SampleAngles angles;
    CQuorvelwDoc separated;
    ModelCurves model;
    Closure closure[2];                              // "360/T", "file names"
    double measured[MAX_POINTS * MAX_TRACES];        // what the results leave, [j * MAX_TRACES + t]
    double residual[MAX_TRACES][MAX_POINTS];         // r_t, trace by trace
    Curves varSum;                                   // sum_t d_t^2
    double rawNoise[MAX_POINTS / 2 + 1];             // sum_t of each order's power of d_t (raw estimate)
    double coefs[2][MAX_POINTS / 2 + 1];             // one transform's cosine and sine coefficients
    double curve[MAX_POINTS];
};

// Runs the closure check for the results of doc under the turns given.
bool RunClosure(const CQuorvelwDoc& doc, const Turns& turns, Scratch& s, Closure& c)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    CQuorvelwDoc& out = s.separated;
    s.model.FromResults(doc);
    for (int pass = 0; pass < CLOSURE_PASSES; ++pass) {
        if (pass > 0) {
            s.model.StepAgainst(out, n, nt);
            c.firstPass = c.method;
        }
        Rebuild(s.model, turns, s.angles, n, nt, out);
        if (!out.SeparateErrors().ok())
            return false;
        for (int j = 0; j < n; ++j) {
            c.method.angle[j] = out.m_angleErr[j] - s.model.angle[j];
            c.method.part[j] = out.m_partErr[j] - s.model.part[j];
            c.method.spindle[j] = out.m_spindleErr[j] - s.model.spindle[j];
        }
    }
    ErrorTriple largest, spread;
    for (int j = 0; j < n; ++j) {
        largest.angle = std::max(largest.angle, std::fabs(c.method.angle[j]));
        largest.part = std::max(largest.part, std::fabs(c.method.part[j]));
        largest.spindle = std::max(largest.spindle, std::fabs(c.method.spindle[j]));
        spread.angle = std::max(spread.angle, std::fabs(c.method.angle[j] - c.firstPass.angle[j]));
        spread.part = std::max(spread.part, std::fabs(c.method.part[j] - c.firstPass.part[j]));
        spread.spindle = std::max(spread.spindle, std::fabs(c.method.spindle[j] - c.firstPass.spindle[j]));
    }
    // The check's own uncertainty, as a share of the method error: at least a tenth, more as
    // the method error outgrows the angle error it is part of (the check degrades), and at
    // least what its two passes disagree by. Where the predicted error crosses zero the real
    // one need not.
    // Under the file names' turns the method error comes from turns that are off by whole
    // fractions of a degree, which the rebuilt model reproduces: measured within 10 % of its
    // largest value however large it is.
    const double pp = doc.m_angleMax - doc.m_angleMin;
    const double share = turns.kind == SetupTurns::FileNames ? CLOSURE_ACCURACY
                         : pp > 0.0                          ? std::clamp(largest.angle / pp, CLOSURE_ACCURACY, 1.0)
                                                             : 1.0;
    c.largest = largest;
    c.ownU = {std::max(share * largest.angle, spread.angle), std::max(share * largest.part, spread.part),
              std::max(share * largest.spindle, spread.spindle)};
    for (int j = 0; j < n; ++j)
        for (int t = 0; t < nt; ++t)
            c.unexplained[j * MAX_TRACES + t] = Unexplained(out, s.angles, j, t);
    return true;
}

// The samples and settings of doc into out, for another separation of the same measurement.
void CopyMeasurement(const CQuorvelwDoc& doc, CQuorvelwDoc& out)
{
    for (int j = 0; j < doc.m_nPoints; ++j)
        std::copy(doc.m_raw[j], doc.m_raw[j] + doc.m_nTraces, out.m_raw[j]);
    out.m_nPoints = doc.m_nPoints;
    out.m_nTraces = doc.m_nTraces;
    out.m_nUnit = doc.m_nUnit;
}

// r_t = what the measurement leaves less what the closure's rebuilt measurement leaves, with
// orders 0 and 1 removed. Returns the residuals' power, summed over traces and samples.
double FormResiduals(const Scratch& s, const Closure& c, int n, int nt, double (*residual)[MAX_POINTS])
{
    double power = 0.0;
    for (int t = 0; t < nt; ++t) {
        double* r = residual[t];
        double sum = 0.0, cosSum = 0.0, sinSum = 0.0;
        for (int j = 0; j < n; ++j) {
            r[j] = s.measured[j * MAX_TRACES + t] - c.unexplained[j * MAX_TRACES + t];
            sum += r[j];
            cosSum += r[j] * s.angles.cosTheta[j];
            sinSum += r[j] * s.angles.sinTheta[j];
        }
        const double mean = sum / n, a1 = 2.0 * cosSum / n, b1 = 2.0 * sinSum / n;
        for (int j = 0; j < n; ++j) {
            r[j] -= mean + a1 * s.angles.cosTheta[j] + b1 * s.angles.sinTheta[j];
            power += r[j] * r[j];
        }
    }
    return power;
}

// The per-set-up evaluation: each trace's residual added to it alone, the separation run
// again, and the squared changes summed (see Quality.h).
struct SetupSpread {
    double cosVar[NUM_COEFS] = {};  // sum_t dcos^2 of the angle error, orders 1..30
    double sinVar[NUM_COEFS] = {};  // sum_t dsin^2
};

bool SpreadOverSetups(const CQuorvelwDoc& doc, Scratch& s, SetupSpread& spread)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    const double scale = doc.m_nUnit == 1 ? MM_PER_INCH : 1.0;
    CQuorvelwDoc& out = s.separated;
    CopyMeasurement(doc, out);
    for (double* v : {s.varSum.angle, s.varSum.part, s.varSum.spindle})
        std::fill(v, v + n, 0.0);
    const int orders = n / 2 + 1;
    std::fill(s.rawNoise, s.rawNoise + orders, 0.0);
    for (int t = 0; t < nt; ++t) {
        for (int j = 0; j < n; ++j)
            out.m_raw[j][t] = doc.m_raw[j][t] + s.residual[t][j] * scale;
        const bool ok = out.SeparateErrors().ok();
        for (int j = 0; j < n; ++j)
            out.m_raw[j][t] = doc.m_raw[j][t];
        if (!ok)
            return false;
        for (int j = 0; j < n; ++j) {
            const double da = out.m_angleErr[j] - doc.m_angleErr[j];
            const double dp = out.m_partErr[j] - doc.m_partErr[j];
            const double ds = out.m_spindleErr[j] - doc.m_spindleErr[j];
            s.varSum.angle[j] += da * da;
            s.varSum.part[j] += dp * dp;
            s.varSum.spindle[j] += ds * ds;
            s.curve[j] = out.m_angleErrRaw[j] - doc.m_angleErrRaw[j];
        }
        for (int m = 1; m <= SYNTH_ORDERS; ++m) {
            const double dc = out.m_angleCos[m] - doc.m_angleCos[m];
            const double ds = out.m_angleSin[m] - doc.m_angleSin[m];
            spread.cosVar[m] += dc * dc;
            spread.sinVar[m] += ds * ds;
        }
        analysis::RealSpectrum(s.curve, n, orders, s.coefs[0], s.coefs[1]);
        for (int m = 0; m < orders; ++m)
            s.rawNoise[m] += 0.5 * (s.coefs[0][m] * s.coefs[0][m] + s.coefs[1][m] * s.coefs[1][m]);
    }
    return true;
}

// Circular moving average of v[0, n) over 2h+1 samples, in place, through a running sum.
void CircularMovingAverage(double* v, int n, int h, double* tmp)
{
    if (h <= 0)
        return;
    h = std::min(h, (n - 1) / 2);
    const int width = 2 * h + 1;
    double sum = 0.0;
    for (int k = -h; k <= h; ++k)
        sum += v[(k + n) % n];
    for (int j = 0; j < n; ++j) {
        tmp[j] = sum / width;
        sum += v[(j + h + 1) % n] - v[(j - h + n) % n];
    }
    std::copy(tmp, tmp + n, v);
}

// How the fits pass noise on: noise in trace 0 alone stays unexplained in trace 0 with the
// share `own` of its power, and shows in each other trace with the share `other` (the part
// and spindle averages spread it). Measured with one run of fixed random signs in trace 0.
struct FitShares {
    double own = 0.0, other = 0.0;
    bool measured = false;
};

FitShares ProbeFits(const CQuorvelwDoc& doc, Scratch& s, double level)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    const double scale = doc.m_nUnit == 1 ? MM_PER_INCH : 1.0;
    CQuorvelwDoc& out = s.separated;
    CopyMeasurement(doc, out);
    std::mt19937_64 engine(PROBE_SEED);
    std::uint64_t bits = 0;
    for (int j = 0; j < n; ++j) {
        if (j % 64 == 0)
            bits = engine();
        out.m_raw[j][0] += ((bits >> (j % 64)) & 1 ? level : -level) * scale;
    }
    FitShares f;
    if (!out.SeparateErrors().ok())
        return f;
    double ownSum = 0.0, otherSum = 0.0;
    for (int j = 0; j < n; ++j) {
        for (int t = 0; t < nt; ++t) {
            const double d = Unexplained(out, s.angles, j, t) - s.measured[j * MAX_TRACES + t];
            (t == 0 ? ownSum : otherSum) += d * d;
        }
    }
    const double power = static_cast<double>(n) * level * level;
    f.own = ownSum / power;
    f.other = nt > 1 ? otherSum / (power * (nt - 1)) : 0.0;
    f.measured = true;
    return f;
}

// The median of v[0, count), which it reorders; 0 for none.
double Median(double* v, int count)
{
    if (count <= 0)
        return 0.0;
    std::sort(v, v + count);
    const int m = count / 2;
    return count % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// Each trace's noise: what it leaves is own * its noise power + other * the others' noise
// power, solved for the noise of every trace.
void EstimateTraceNoise(const Scratch& s, int n, int nt, const FitShares& fits, CalibrationQuality& q)
{
    q.noiseEstimated = fits.measured && fits.own - fits.other >= MIN_NOISE_FREEDOM;
    for (int t = 0; t < nt; ++t)
        q.traceNoise[t] = NaN;
    if (!q.noiseEstimated)
        return;
    double left[MAX_TRACES], leftPower = 0.0;
    for (int t = 0; t < nt; ++t) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += s.residual[t][j] * s.residual[t][j];
        left[t] = sum / n;
        leftPower += left[t];
    }
    const double total = leftPower / (fits.own - fits.other + fits.other * nt);  // sum of the noise powers
    for (int t = 0; t < nt; ++t)
        q.traceNoise[t] = std::sqrt(std::max(0.0, (left[t] - fits.other * total) / (fits.own - fits.other)));
}

// Each set-up's turn from its residual: a part turned by e more than assumed leaves
// -e * part'(theta - turn) in its trace; e is fitted over the part's orders 2..30 that are
// not multiples of T, and its variance taken from the residuals' own spectrum at those orders
// (so drift and 1/f noise widen it). The part estimate absorbs the mean turn, and the part,
// spindle and angle fits about 2.2/T of each (measured with one set-up turned 1 degree off at
// T = 8, 12 and 36), so the fitted e_t estimate (1 - 2.2/T)(turn_t - mean turn).
// Not estimated: with too few set-ups; where the set-ups fit the file names' turns (the
// separation then turned them back wrongly, and its residuals carry turns of their own); and
// where the part is too round, or the traces too disturbed, to resolve a gross turn.
void EstimateTurns(const CQuorvelwDoc& doc, const Turns& turns, double c, Scratch& s, CalibrationQuality& q)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    q.turnsEstimated = false;
    for (int t = 0; t < nt; ++t)
        q.setupTurnError[t] = q.setupTurnU[t] = NaN;
    q.turnsNotEstimated = TurnsNotEstimated::TooFewSetups;
    if (nt < FEWEST_SETUPS_FOR_TURNS)
        return;
    q.turnsNotEstimated = TurnsNotEstimated::FileNameTurns;
    if (turns.kind == SetupTurns::FileNames)
        return;
    q.turnsNotEstimated = TurnsNotEstimated::Unresolved;
    double rc[MAX_TRACES][SYNTH_ORDERS + 1], rs[MAX_TRACES][SYNTH_ORDERS + 1];
    double gc[MAX_TRACES][SYNTH_ORDERS + 1], gs[MAX_TRACES][SYNTH_ORDERS + 1];
    double fit[MAX_TRACES], norm = 0.0;
    for (int m = 2; m <= SYNTH_ORDERS; ++m)
        if (m % nt != 0)
            norm += m * m * (doc.m_partCos[m] * doc.m_partCos[m] + doc.m_partSin[m] * doc.m_partSin[m]);
    if (!(norm > 0.0))
        return;
    for (int t = 0; t < nt; ++t) {
        analysis::RealSpectrum(s.residual[t], n, SYNTH_ORDERS + 1, rc[t], rs[t]);
        double dot = 0.0;
        for (int m = 2; m <= SYNTH_ORDERS; ++m) {
            if (m % nt == 0)
                continue;
            // part'(x) = sum m*s_m cos(mx) - m*c_m sin(mx), at x = theta - turn.
            const double a = m * doc.m_partSin[m], b = -m * doc.m_partCos[m];
            const double cm = std::cos(m * turns.turn[t]), sm = std::sin(m * turns.turn[t]);
            gc[t][m] = a * cm - b * sm;
            gs[t][m] = a * sm + b * cm;
            dot += rc[t][m] * gc[t][m] + rs[t][m] * gs[t][m];
        }
        fit[t] = -dot / norm;
    }
    // The residuals' power per coefficient at each order, less what the fitted turns explain.
    double noise[SYNTH_ORDERS + 1] = {};
    for (int m = 2; m <= SYNTH_ORDERS; ++m) {
        for (int t = 0; t < nt && m % nt != 0; ++t) {
            const double ec = rc[t][m] + fit[t] * gc[t][m], es = rs[t][m] + fit[t] * gs[t][m];
            noise[m] += 0.5 * (ec * ec + es * es) / nt;
        }
        noise[m] *= c;
    }
    double var = 0.0;
    for (int m = 2; m <= SYNTH_ORDERS; ++m)
        if (m % nt != 0)
            var += noise[m] * m * m * (doc.m_partCos[m] * doc.m_partCos[m] + doc.m_partSin[m] * doc.m_partSin[m]);
    var /= norm * norm;
    const double gain = 1.0 - TURN_ABSORBED_SETUPS / nt;
    const double differenceU = std::sqrt(2.0 * var) / gain;
    if (!(differenceU <= TURN_RESOLUTION_DEGREES * TWO_PI / 360.0))
        return;
    for (int t = 0; t < nt; ++t) {
        q.setupTurnError[t] = (fit[t] - fit[0]) / gain;
        q.setupTurnU[t] = t == 0 ? 0.0 : differenceU;
    }
    q.turnsEstimated = true;
    q.turnsNotEstimated = TurnsNotEstimated::None;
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

void BlindOrders(int n, int nt, CalibrationQuality& q)
{
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        if (m % nt == 0) {
            q.blindAngleOrders.push_back(m);
            if (n % nt == 0)
                q.blindPartSpindleOrders.push_back(m);
        }
    }
}

// The angle error's content above order 30 net of noise, as a mean square (rad^2): the
// orders whose power stands clearly above the noise's there, each less that noise power.
double ContentAbove30(const CQuorvelwDoc& doc, Scratch& s, double c)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    const int orders = n / 2 + 1;
    if (orders <= SYNTH_ORDERS + 3)
        return 0.0;
    analysis::RealSpectrum(doc.m_angleErrRaw, n, orders, s.coefs[0], s.coefs[1]);
    const double margin = ABOVE30_MARGIN + std::log(static_cast<double>(orders - SYNTH_ORDERS - 1));
    // Each order's noise power sums T squares: about a gamma variable of shape T, whose
    // median is about (T - 1/3) / T of its mean.
    const double medianToMean = nt / (nt - 1.0 / 3.0);
    double neighbours[2 * NOISE_SPECTRUM_HALF_WIDTH + 1];
    double content = 0.0;
    for (int m = SYNTH_ORDERS + 1; m < orders; ++m) {
        // Each order's power as a share of the curve's mean square (the order n/2 of an even n
        // is a cosine alone, counted once).
        const double nyquist = 2 * m == n ? 0.5 : 1.0;
        const double power = nyquist * 0.5 * (s.coefs[0][m] * s.coefs[0][m] + s.coefs[1][m] * s.coefs[1][m]);
        // The noise there: the median of the neighbouring orders (the grating's own content
        // at m, which each trace's residual also carries, stays out of it), as a mean.
        int count = 0;
        for (int k = m - NOISE_SPECTRUM_HALF_WIDTH; k <= m + NOISE_SPECTRUM_HALF_WIDTH; ++k)
            if (k > SYNTH_ORDERS && k < orders && std::abs(k - m) > 1)
                neighbours[count++] = s.rawNoise[k];
        if (count < MIN_NEIGHBOURS) {
            // Few orders above 30 (small N): the noise from every one of them but m itself.
            count = 0;
            for (int k = SYNTH_ORDERS + 1; k < orders && count < 2 * NOISE_SPECTRUM_HALF_WIDTH + 1; ++k)
                if (k != m)
                    neighbours[count++] = s.rawNoise[k];
        }
        if (count == 0)
            continue;
        const double noise = nyquist * c * Median(neighbours, count) * medianToMean;
        if (power > margin * noise)
            content += power - noise;
    }
    return content;
}

void SetWarnings(const CQuorvelwDoc& doc, CalibrationQuality& q, const Closure& used)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    using Kind = QualityWarning::Kind;
    if (360 % nt != 0)
        q.warnings.push_back({Kind::TracesNotDividing360});
    if (n % nt != 0 && q.setupTurns == SetupTurns::ExactFraction)
        q.warnings.push_back({Kind::TracesNotDividingN, -1, used.largest.angle});
    if (q.setupTurns == SetupTurns::FileNames)
        q.warnings.push_back({Kind::FileNameTurns, -1, used.largest.angle});
    if (q.turnsEstimated) {
        // Against the median of all set-ups, so that set-up 1 itself can be the one off; with
        // the sigma of one set-up's turn (setupTurnU is of a difference of two).
        double turns[MAX_TRACES];
        std::copy(q.setupTurnError, q.setupTurnError + nt, turns);
        const double median = Median(turns, nt);
        const double sigma = q.setupTurnU[1] / std::sqrt(2.0);
        for (int t = 0; t < nt; ++t) {
            const double off = q.setupTurnError[t] - median;
            if (std::fabs(off) > GROSS_TURN_DEGREES * TWO_PI / 360.0 && std::fabs(off) > TURN_SIGMAS * sigma)
                q.warnings.push_back({Kind::SetupTurnedOff, t, off});
        }
    }
    if (q.noiseEstimated && nt >= 3) {
        for (int t = 0; t < nt; ++t) {
            double others[MAX_TRACES];
            int count = 0;
            for (int k = 0; k < nt; ++k)
                if (k != t)
                    others[count++] = q.traceNoise[k];
            const double median = Median(others, count);
            if (q.traceNoise[t] > NOISY_TRACE_FACTOR * median && q.traceNoise[t] > NOISE_FLOOR)
                q.warnings.push_back({Kind::NoisyTrace, t, q.traceNoise[t], median});
        }
    }
    if (nt < FEWEST_SETUPS_FOR_U) {
        q.warnings.push_back({Kind::TooFewSetups});
        return;
    }
    if (nt < 6)
        q.warnings.push_back({Kind::FewSetups});
    const double pp = doc.m_angleMax - doc.m_angleMin;
    if (q.angleExpandedU > LARGE_U_FRACTION * pp)
        q.warnings.push_back({Kind::LargeUncertainty, -1, q.angleExpandedU, pp, q.coverageFactor});
}

// Regularised incomplete beta I_x(a, b) by its continued fraction (modified Lentz).
double IncompleteBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    if (x > (a + 1.0) / (a + b + 2.0))
        return 1.0 - IncompleteBeta(b, a, 1.0 - x);
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                  b * std::log1p(-x)) / a;
    constexpr double TINY = 1e-300;
    double f = 1.0, cc = 1.0, d = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const int m = i / 2;
        double numerator;
        if (i == 0)
            numerator = 1.0;
        else if (i % 2 == 0)
            numerator = m * (b - m) * x / ((a + 2.0 * m - 1.0) * (a + 2.0 * m));
        else
            numerator = -((a + m) * (a + b + m) * x) / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
        d = 1.0 + numerator * d;
        d = std::fabs(d) < TINY ? TINY : d;
        d = 1.0 / d;
        cc = 1.0 + numerator / cc;
        cc = std::fabs(cc) < TINY ? TINY : cc;
        const double step = cc * d;
        f *= step;
        if (std::fabs(1.0 - step) < 1e-15)
            break;
    }
    return front * (f - 1.0);
}

std::uint64_t Fnv(std::uint64_t h, std::uint64_t v)
{
    for (int b = 0; b < 8; ++b) {
        h ^= (v >> (8 * b)) & 0xFF;
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

double StudentFactor(double nu, double p)
{
    if (!(nu > 0.0) || !(p > 0.0 && p < 1.0))
        return NaN;
    const double tail = 0.5 * (1.0 - p);  // one-sided
    if (std::isinf(nu) || nu > 1e7) {
        // The normal quantile by bisection on erfc.
        double lo = 0.0, hi = 40.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (0.5 * std::erfc(mid / std::sqrt(2.0)) > tail ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
    // P(t_nu > x) = I_{nu/(nu+x^2)}(nu/2, 1/2) / 2, falling in x: bisection on log x.
    double lo = 0.0, hi = 1e12;
    for (int i = 0; i < 300; ++i) {
        const double mid = lo == 0.0 ? std::min(hi, 1.0) * 0.5 : std::sqrt(lo * hi);
        const double upper = 0.5 * IncompleteBeta(0.5 * nu, 0.5, nu / (nu + mid * mid));
        (upper > tail ? lo : hi) = mid;
        if (hi - lo <= 1e-13 * hi)
            break;
    }
    return 0.5 * (lo + hi);
}

std::uint64_t ResultsFingerprint(const CQuorvelwDoc& doc)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    h = Fnv(h, static_cast<std::uint64_t>(doc.m_nPoints));
    h = Fnv(h, static_cast<std::uint64_t>(doc.m_nTraces));
    h = Fnv(h, static_cast<std::uint64_t>(doc.m_nUnit));
    const int n = std::clamp(doc.m_nPoints, 0, MAX_POINTS);
    for (const double* curve : {doc.m_angleErr, doc.m_partErr, doc.m_spindleErr}) {
        for (int j = 0; j < n; ++j) {
            std::uint64_t bits;
            std::memcpy(&bits, &curve[j], sizeof bits);
            h = Fnv(h, bits);
        }
    }
    return h;
}

bool CalibrationQuality::Describes(const CQuorvelwDoc& doc) const
{
    return valid && nPoints == doc.m_nPoints && nTraces == doc.m_nTraces && nPoints >= 1 &&
           nPoints <= MAX_POINTS && nTraces >= 1 && nTraces <= MAX_TRACES &&
           resultsFingerprint == ResultsFingerprint(doc);
}

void CalibrationQuality::Clear()
{
    valid = uncertaintyStated = coverageKnown = noiseEstimated = turnsEstimated = false;
    nPoints = nTraces = 0;
    resultsFingerprint = 0;
    coverageFactor = 2.0;
    effectiveDof = angleExpandedU = compensationLeavesRms = contentAbove30Rms = NaN;
    setupTurns = SetupTurns::ExactFraction;
    turnResidualRatio = 1.0;
    fileNameDifference = 0.0;
    minWindowCount = 0;
    blindAngleOrders.clear();
    blindPartSpindleOrders.clear();
    warnings.clear();
}

namespace {

// Which turns the set-ups fit: the closure under 360/T, and under the file names' whole
// degrees where those differ; the hypothesis whose residuals hold less power wins. Leaves the
// winner's residuals in s.residual.
struct TurnCheck {
    int used = 0;                   // s.closure[used]: 0 "360/T", 1 "file names"
    double ratio = 1.0;             // the other hypothesis' residual power / the winner's
    double fileNameDifference = 0;  // rad, largest |difference| of the two method errors
};

bool CheckTurns(const CQuorvelwDoc& doc, Scratch& s, TurnCheck& check)
{
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    if (!RunClosure(doc, Turns(SetupTurns::ExactFraction, nt), s, s.closure[0]))
        return false;
    const double power = FormResiduals(s, s.closure[0], n, nt, s.residual);
    if (360 % nt == 0)
        return true;
    if (!RunClosure(doc, Turns(SetupTurns::FileNames, nt), s, s.closure[1]))
        return false;
    // Formed in place, and formed again for 360/T when that wins.
    const double namedPower = FormResiduals(s, s.closure[1], n, nt, s.residual);
    constexpr double TINY = std::numeric_limits<double>::min();
    if (namedPower < power) {
        check.used = 1;
        check.ratio = power / std::max(namedPower, TINY);
    } else {
        check.ratio = namedPower / std::max(power, TINY);
        FormResiduals(s, s.closure[0], n, nt, s.residual);
    }
    for (int j = 0; j < n; ++j)
        check.fileNameDifference = std::max(check.fileNameDifference,
                                            std::fabs(s.closure[1].method.angle[j] - s.closure[0].method.angle[j]));
    return true;
}

// The combined standard uncertainties from the set-ups' spread and the closure, per sample
// and per order of the angle error.
struct Combined {
    double largest = 0.0;         // rad, max_j angleU
    double typeAAtLargest = 0.0;  // rad, the set-ups' share there
    double meanSquare = 0.0;      // rad^2, mean_j angleU^2
};

Combined CombineUncertainty(const CQuorvelwDoc& doc, const Closure& closure, const SetupSpread& spread, double c,
                            Scratch& s, CalibrationQuality& q)
{
    const int n = doc.m_nPoints;
    const int h = static_cast<int>(std::lround(n * (SMOOTHING_DEGREES / 2.0) / 360.0));
    for (double* v : {s.varSum.angle, s.varSum.part, s.varSum.spindle})
        CircularMovingAverage(v, n, h, s.curve);
    const auto combine = [c](double var, double method, double own) {
        return std::sqrt(c * var + method * method + own * own);
    };
    Combined out;
    for (int j = 0; j < n; ++j) {
        q.angleTypeAU[j] = std::sqrt(c * s.varSum.angle[j]);
        q.angleU[j] = combine(s.varSum.angle[j], closure.method.angle[j], closure.ownU.angle);
        q.partU[j] = combine(s.varSum.part[j], closure.method.part[j], closure.ownU.part);
        q.spindleU[j] = combine(s.varSum.spindle[j], closure.method.spindle[j], closure.ownU.spindle);
        out.meanSquare += q.angleU[j] * q.angleU[j];
        if (q.angleU[j] > out.largest) {
            out.largest = q.angleU[j];
            out.typeAAtLargest = q.angleTypeAU[j];
        }
    }
    out.meanSquare /= n;
    // Each coefficient: the set-ups' spread, and the method error's coefficients with the
    // closure's own uncertainty in the same proportion as at the samples.
    analysis::RealSpectrum(closure.method.angle, n, SYNTH_ORDERS + 1, s.coefs[0], s.coefs[1]);
    const double ownShare = closure.largest.angle > 0.0 ? closure.ownU.angle / closure.largest.angle : 0.0;
    q.angleOrderU[0] = q.angleCosU[0] = q.angleSinU[0] = q.angleOrderDof[0] = NaN;
    const int nt = doc.m_nTraces;
    const double own2 = 1.0 + ownShare * ownShare;
    for (int m = 1; m <= SYNTH_ORDERS; ++m) {
        if (m % nt == 0) {  // blind: whatever the grating has there reads as zero
            q.angleOrderU[m] = q.angleCosU[m] = q.angleSinU[m] = q.angleOrderDof[m] = NaN;
            continue;
        }
        // Cosine and sine apart: a drift starts at the same sample in every trace, so its
        // effect has the same phase in every set-up.
        const double cosA2 = c * spread.cosVar[m], sinA2 = c * spread.sinVar[m];
        const double cos2 = cosA2 + s.coefs[0][m] * s.coefs[0][m] * own2;
        const double sin2 = sinA2 + s.coefs[1][m] * s.coefs[1][m] * own2;
        q.angleCosU[m] = std::sqrt(cos2);
        q.angleSinU[m] = std::sqrt(sin2);
        q.angleOrderU[m] = std::sqrt(0.5 * (cos2 + sin2));
        // Welch-Satterthwaite for the coefficient whose spread weighs most, T - 3.3 for the spread.
        const double share = std::max(cos2 > 0.0 ? cosA2 / cos2 : 0.0, sin2 > 0.0 ? sinA2 / sin2 : 0.0);
        const double dof = share > 0.0 ? (nt - ABSORBED_SETUPS) / (share * share) : INF;
        q.angleOrderDof[m] = dof <= MAX_FINITE_DOF ? dof : INF;
    }
    return out;
}

// The expanded uncertainty: Student's factor at the effective degrees of freedom of the
// largest u (Welch-Satterthwaite, the closure's share counting as exact); k = 2 without a
// coverage probability where the set-ups leave less than one degree of freedom.
void StateExpandedUncertainty(const Combined& u, double nu, CalibrationQuality& q)
{
    const double a4 = std::pow(u.typeAAtLargest, 4);
    q.effectiveDof = a4 > 0.0 ? std::pow(u.largest, 4) * nu / a4 : INF;
    if (!(q.effectiveDof <= MAX_FINITE_DOF))
        q.effectiveDof = INF;
    q.coverageKnown = nu >= 1.0;
    q.coverageFactor = q.coverageKnown ? StudentFactor(q.effectiveDof) : 2.0;
    q.angleExpandedU = q.coverageFactor * u.largest;
}

void StateNoUncertainty(int n, CalibrationQuality& q)
{
    for (double* u : {q.angleU, q.partU, q.spindleU, q.angleTypeAU})
        std::fill(u, u + n, NaN);
    std::fill(q.angleOrderU, q.angleOrderU + NUM_COEFS, NaN);
    std::fill(q.angleOrderDof, q.angleOrderDof + NUM_COEFS, NaN);
    std::fill(q.angleCosU, q.angleCosU + NUM_COEFS, NaN);
    std::fill(q.angleSinU, q.angleSinU + NUM_COEFS, NaN);
    q.effectiveDof = q.angleExpandedU = q.compensationLeavesRms = q.contentAbove30Rms = NaN;
    q.coverageFactor = 2.0;
    q.coverageKnown = false;
}

}  // namespace

bool ComputeQuality(const CQuorvelwDoc& doc, CalibrationQuality& q)
{
    q.Clear();
    const int n = doc.m_nPoints;
    const int nt = doc.m_nTraces;
    if (!doc.SettingsInRange() || n < MIN_POINTS)
        return false;
    q.nPoints = n;
    q.nTraces = nt;

    // About 14 MB of scratch: without it there are no figures, and the caller shows none.
    const std::unique_ptr<Scratch> scratch(new (std::nothrow) Scratch(n));
    if (!scratch)
        return false;
    Scratch& s = *scratch;
    BlindOrders(n, nt, q);
    q.minWindowCount = MinWindowCount(doc);
    for (int j = 0; j < n; ++j)
        for (int t = 0; t < nt; ++t)
            s.measured[j * MAX_TRACES + t] = Unexplained(doc, s.angles, j, t);

    TurnCheck turnCheck;
    if (!CheckTurns(doc, s, turnCheck))
        return false;
    q.setupTurns = turnCheck.used == 0 ? SetupTurns::ExactFraction : SetupTurns::FileNames;
    q.turnResidualRatio = turnCheck.ratio;
    q.fileNameDifference = turnCheck.fileNameDifference;
    const Closure& closure = s.closure[turnCheck.used];
    std::copy(closure.method.angle, closure.method.angle + n, q.angleMethodError);

    const double nu = nt - ABSORBED_SETUPS;
    const double c = nu > 0.0 ? nt / nu : NaN;

    // Noise of each trace (for the summary and the noisy-trace warning) and each set-up's turn.
    double level = 0.0;
    for (int j = 0; j < n; ++j)
        level += s.residual[0][j] * s.residual[0][j];
    EstimateTraceNoise(s, n, nt, ProbeFits(doc, s, std::max(std::sqrt(level / n), NOISE_FLOOR)), q);
    EstimateTurns(doc, Turns(q.setupTurns, nt), nu > 0.0 ? c : 1.0, s, q);

    // The per-set-up evaluation, and what it gives.
    q.uncertaintyStated = nt >= FEWEST_SETUPS_FOR_U;
    if (q.uncertaintyStated) {
        SetupSpread spread;
        if (!SpreadOverSetups(doc, s, spread))
            return false;
        const Combined u = CombineUncertainty(doc, closure, spread, c, s, q);
        StateExpandedUncertainty(u, nu, q);
        const double above30 = ContentAbove30(doc, s, c);
        q.contentAbove30Rms = std::sqrt(above30);
        q.compensationLeavesRms = std::sqrt(u.meanSquare + above30);
    } else {
        StateNoUncertainty(n, q);
    }
    SetWarnings(doc, q, closure);
    q.resultsFingerprint = ResultsFingerprint(doc);
    q.valid = true;
    return true;
}

SeparationStatus EvaluateMeasurement(CQuorvelwDoc& doc)
{
#ifdef QUORVEL_QUALITY_ON_REQUEST
    constexpr bool WITH_QUALITY = false;  // the fuzz build: the target computes them itself
#else
    constexpr bool WITH_QUALITY = true;
#endif
    doc.m_quality.Clear();
    const SeparationStatus status = doc.SeparateErrors();
    if (status.ok() && WITH_QUALITY)
        ComputeQuality(doc, doc.m_quality);
    return status;
}
