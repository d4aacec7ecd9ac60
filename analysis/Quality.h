// How far one evaluation can be trusted: the standard uncertainty of the angle, part and
// spindle errors at every sample and of every Fourier coefficient of the angle error, the
// expanded uncertainty with its coverage factor, the turns the set-ups fit, the noise of each
// trace, what the 30-order compensation leaves, the orders the set-up cannot see, and
// warnings. Computed from a document whose SeparateErrors succeeded; kept beside the results,
// never written into the document file.
//
// Notation: N samples [0, N), sample j at theta_j = (j+1)*2*pi/N; T set-ups [0, T); S(x) is
// the separation (SeparateErrors) of the traces x, whose results are the smoothed angle,
// part and spindle errors and the angle error's coefficients of orders 1..30.
//
// Closure (the method's own error). The measurement is rebuilt noise-free from its own
// results, with set-up t turned by tau_t, and separated again:
//   method(j) = S(rebuild)(j) - model(j).
// The model is first moved once by what its own separation got wrong (a fixed-point step),
// so that it separates to the measured results more nearly. Two hypotheses of tau_t:
//   "360/T":      tau_t = t * 2*pi/T;
//   "file names": tau_t = t * (360 div T) degrees, the whole degrees the trace files are
//                 named by (differs only where T does not divide 360).
// Each leaves in every trace a residual r_t (below); the hypothesis whose residuals have less
// power at orders 2 and up is the one the measurement fits, and its method error is used.
// The closure's own uncertainty is max(s * max|method|, the two passes' disagreement) with
// s = clamp(max|method| / angle p-p, 0.1, 1): the check degrades as its error outgrows the
// angle error it is part of.
//
// Per-set-up (Type A) evaluation. Every disturbance of one trace (noise, drift, 1/f noise,
// a revolution's own spindle error, a set-up turned a little off) is independent between
// set-ups but may be correlated in any way along one trace. To first order S is linear, so:
//   r_t(j)  = unexplained(measured)_t(j) - unexplained(rebuilt)_t(j), Fourier orders 0 and 1
//             removed (the eccentricity fit takes those anyway), where unexplained is what
//             the results leave in trace t: residual - angle error * eccentricity slope;
//   d_t     = S(measured + r_t in trace t alone) - S(measured);
//   uA^2(j) = c * M60[ sum_t d_t^2 ](j),  c = T / (T - 3.3),
// M60 being a circular moving average over 60 degrees of angle (a sum of T squares scatters
// from sample to sample). c corrects for the share of each trace's disturbance that the
// separation's fits absorb (the part, the spindle and the per-sample angle estimate: about
// 3.3 set-ups' worth); for white noise the spread measured against the truth needs 5.0,
// 2.75, 2.17, 1.69, 1.28, 1.09 at T = 4, 5, 6, 8, 12, 36, and T / (T - 3.3) gives 5.7, 2.9,
// 2.2, 1.70, 1.38, 1.10.
// Each coefficient of order m = 1..30 of the angle error likewise, the cosine and the sine
// apart (a drift has the same phase in every set-up), plus the method error's coefficient:
//   u^2(cos m) = c * sum_t dcos_t(m)^2 + method cos(m)^2 * (1 + s^2), likewise the sine,
// with T - 3.3 degrees of freedom for the spread (Welch-Satterthwaite with the method's share).
//
// Combined and expanded:
//   u^2(j) = uA^2(j) + method(j)^2 + closure's own uncertainty^2,
//   nu = T - 3.3 degrees of freedom of uA, and at the sample of the largest u the effective
//   nu_eff = u^4 / (uA^4 / nu) (Welch-Satterthwaite; the closure counts as exact),
//   U = t_0.975(nu_eff) * max_j u(j)   (Student's factor, about 95 % coverage).
// With nu < 1 (T = 4) Student's factor is of no use: U = 2 * max u, and no coverage
// probability is given. With T <= 3 the set-ups leave no freedom: no uncertainty is stated.
//
// What the compensation leaves: sqrt(mean_j u^2(j) + P), P the power of the raw angle
// estimate above order 30 net of noise: orders whose power stands clearly above what the
// per-set-up evaluation of the raw estimate puts there, each less that noise power.
#pragma once

#include "analysis/Capacities.h"
#include "analysis/SeparationStatus.h"

#include <cstdint>
#include <vector>

class CQuorvelwDoc;

// Thresholds of the warnings; the warning texts print them.
constexpr double NOISY_TRACE_FACTOR = 3.0;         // a trace this many times the median of the others
constexpr double LARGE_U_FRACTION = 0.1;           // of the angle error's peak-to-peak
constexpr double GROSS_TURN_DEGREES = 0.5;         // a set-up turned this far off its place
constexpr double TURN_RESOLUTION_DEGREES = 0.25;   // turns whose sigma (of a difference) is larger are not stated
constexpr int FEWEST_SETUPS_FOR_U = 4;             // below: no uncertainty
constexpr int FEWEST_SETUPS_FOR_TURNS = 5;         // below: the turns are not estimated
constexpr int ADVISED_SETUPS = 8;                  // below: drift may make u too small
constexpr double ABSORBED_SETUPS = 3.3;            // the fits' share, in set-ups (c and nu above)
constexpr double COVERAGE_PROBABILITY = 0.95;

// Something the operator should know about a calibration; the reports compose the text.
struct QualityWarning {
    enum class Kind {
        TracesNotDividing360,  // T does not divide 360: files named by whole degrees
        TracesNotDividingN,    // T does not divide N: traces turned back by whole samples
        FileNameTurns,         // the set-ups fit the file names' turns, not 360/T
        SetupTurnedOff,        // one set-up turned grossly off its place
        NoisyTrace,            // one trace noisier than NOISY_TRACE_FACTOR x the median of the others
        LargeUncertainty,      // expanded uncertainty over LARGE_U_FRACTION of the angle error's p-p
        FewSetups,             // FEWEST_SETUPS_FOR_U <= T < 6: u may be too small under drift
        TooFewSetups,          // T < FEWEST_SETUPS_FOR_U: no uncertainty
    };
    Kind kind;
    int trace = -1;      // NoisyTrace, SetupTurnedOff: the trace, from 0
    double value = 0.0;  // NoisyTrace: its noise, inch; TracesNotDividingN, FileNameTurns: largest
                         // |method error|, rad; LargeUncertainty: U, rad; SetupTurnedOff: the turn, rad
    double other = 0.0;  // NoisyTrace: median of the others, inch; LargeUncertainty: angle p-p, rad
    double extra = 0.0;  // LargeUncertainty: the coverage factor k
};

// Why each set-up's turn is not stated.
enum class TurnsNotEstimated {
    None,           // they are
    TooFewSetups,   // T < FEWEST_SETUPS_FOR_TURNS
    FileNameTurns,  // the set-ups fit the file names' turns: the residuals carry the wrong turns
    Unresolved,     // the part too round, or the traces too disturbed: sigma over TURN_RESOLUTION_DEGREES
};

// Which turns the set-ups fit.
enum class SetupTurns {
    ExactFraction,  // "360/T"
    FileNames,      // "file names": t * (360 div T) whole degrees
};

// The angle, part and spindle errors' figures side by side.
struct ErrorTriple {
    double angle = 0.0;    // rad
    double part = 0.0;     // inch
    double spindle = 0.0;  // inch
};

struct CalibrationQuality {
    bool valid = false;               // computed for some results; see Describes
    bool uncertaintyStated = false;   // false: angleU, partU, spindleU, angleOrderU and U are NaN
    bool coverageKnown = false;       // false: k = 2 without a coverage probability (or no U)
    bool noiseEstimated = false;      // false: traceNoise is NaN
    bool turnsEstimated = false;      // false: setupTurnError and setupTurnU are NaN
    int nPoints = 0;                  // N of the results it describes
    int nTraces = 0;                  // T
    std::uint64_t resultsFingerprint = 0;  // of the results it describes

    double traceNoise[MAX_TRACES];         // inch, RMS of each trace's residual, corrected for the fits [0, T)
    double angleTypeAU[MAX_POINTS];        // rad, the set-ups' scatter's share of angleU [0, N)
    double angleMethodError[MAX_POINTS];   // rad, closure check: out - in [0, N)
    double angleU[MAX_POINTS];             // rad, combined standard uncertainty [0, N)
    double partU[MAX_POINTS];              // inch [0, N)
    double spindleU[MAX_POINTS];           // inch [0, N)
    // Per order m of the angle error, [1, 30]; NaN where blind (m a multiple of T).
    double angleCosU[NUM_COEFS];           // rad, standard uncertainty of the cosine coefficient
    double angleSinU[NUM_COEFS];           // rad, of the sine coefficient
    double angleOrderU[NUM_COEFS];         // rad, sqrt((cos^2 + sin^2) / 2): the RMS of the two
    double angleOrderDof[NUM_COEFS];       // effective degrees of freedom of either (inf: exact)
    double coverageFactor = 2.0;           // k
    double effectiveDof = 0.0;             // nu_eff at the sample of the largest u (inf: exact)
    double angleExpandedU = 0.0;           // rad, k * max angleU
    double compensationLeavesRms = 0.0;    // rad, expected RMS left on the grating after compensation
    double contentAbove30Rms = 0.0;        // rad, the part of it above order 30, net of noise
    SetupTurns setupTurns = SetupTurns::ExactFraction;
    double turnResidualRatio = 1.0;        // residual power of the other hypothesis / the chosen's (1: one hypothesis)
    double fileNameDifference = 0.0;       // rad, largest |angle error difference| of the two separations
    double setupTurnError[MAX_TRACES];     // rad, each set-up's turn less set-up 0's [0, T)
    double setupTurnU[MAX_TRACES];         // rad, its standard uncertainty [0, T)
    TurnsNotEstimated turnsNotEstimated = TurnsNotEstimated::TooFewSetups;
    int minWindowCount = 0;                // fewest traces whose windows cover one sample
    std::vector<int> blindAngleOrders;     // orders 1..30 that are multiples of T
    std::vector<int> blindPartSpindleOrders;  // the same when T divides N, else none
    std::vector<QualityWarning> warnings;

    // Whether these figures belong to the results now in doc (same N, T and results).
    bool Describes(const CQuorvelwDoc& doc) const;
    // Lapses every figure (valid false); the one place figures are cleared.
    void Clear();
};

// A fingerprint of the results of doc: N, T, unit and the bits of the smoothed curves.
std::uint64_t ResultsFingerprint(const CQuorvelwDoc& doc);

// Student's t factor for a two-sided coverage probability p with nu degrees of freedom
// (nu > 0, not necessarily whole): t with P(|t_nu| <= t) = p. Infinite nu gives the normal
// factor. NaN for nu <= 0.
double StudentFactor(double nu, double p = COVERAGE_PROBABILITY);

// Fills q for the results in doc (which must come from a successful SeparateErrors): T + 3
// separations (T + 5 where T does not divide 360), no random draws, so the same measurement
// gives the same figures every time. Allocates its scratch (about 14 MB). Returns false
// (q.valid false) when the measurement cannot be rebuilt and separated again.
bool ComputeQuality(const CQuorvelwDoc& doc, CalibrationQuality& q);

// One evaluation as loads and opens run it: SeparateErrors, then, when it succeeds, the
// quality figures into doc.m_quality (cleared when the separation refuses).
SeparationStatus EvaluateMeasurement(CQuorvelwDoc& doc);
