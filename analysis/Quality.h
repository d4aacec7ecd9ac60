// How far one evaluation can be trusted: the noise of each trace, the standard uncertainty of
// the angle, part and spindle errors at every sample, the orders the set-up cannot see, what
// the 30-order compensation leaves, and warnings. Computed from a document whose
// SeparateErrors succeeded; kept beside the results, never written into the document file.
//
// Noise: to first order every result is linear in the samples, so the separation is run again
// on the measured samples plus random noise at each trace's level, and the spread of the
// results around the measured ones is the noise's share of their uncertainty. The same runs
// show how much of the noise the separation's own fits absorb (its degrees of freedom), which
// turns the RMS left over in each trace into an unbiased noise level.
// Method: the measurement is rebuilt from its own results with the part turned by exactly
// 360/T per set-up, and separated again; what comes out minus what went in is the
// separation's own error for this measurement (not zero where T does not divide N, since the
// traces are then turned back by whole samples).
#pragma once

#include "analysis/Capacities.h"
#include "analysis/SeparationStatus.h"

#include <vector>

class CQuorvelwDoc;

// Something the operator should know about a calibration; the reports compose the text.
struct QualityWarning {
    enum class Kind {
        TracesNotDividing360,  // T does not divide 360: files named by whole degrees
        TracesNotDividingN,    // T does not divide N: traces turned back by whole samples
        NoisyTrace,            // one trace noisier than 3 x the median of the others
        LargeUncertainty,      // expanded uncertainty over 10 % of the angle error's p-p
        NoiseNotEstimated,     // too little freedom, or the method error hides the noise
    };
    Kind kind;
    int trace = -1;      // NoisyTrace: the trace, from 0
    double value = 0.0;  // NoisyTrace: its noise, inch; TracesNotDividingN: largest |method error|, rad;
                         // LargeUncertainty: the expanded uncertainty, rad
    double other = 0.0;  // NoisyTrace: median of the others, inch; LargeUncertainty: angle p-p, rad
};

struct CalibrationQuality {
    bool valid = false;           // computed for the results now in the document
    bool noiseEstimated = false;  // false: the noise figures have no value (NaN)
    int nPoints = 0;              // N of the results it describes
    int nTraces = 0;              // T
    int replicas = 0;             // noisy runs of the separation that went into the noise figures

    double traceNoise[MAX_TRACES];         // inch, RMS noise of each trace [0, T)
    double angleNoiseU[MAX_POINTS];        // rad, the noise's share of angleU [0, N)
    double angleMethodError[MAX_POINTS];   // rad, closure check: out - in [0, N)
    double angleU[MAX_POINTS];             // rad, sqrt(noise^2 + method^2) [0, N)
    double partU[MAX_POINTS];              // inch [0, N)
    double spindleU[MAX_POINTS];           // inch [0, N)
    double coverageFactor = 2.0;
    double angleExpandedU = 0.0;                   // rad, coverageFactor * max angleU
    double compensationResidualRms = 0.0;          // rad, of m_angleErrRaw - m_angleErr
    double compensationResidualPp = 0.0;           // rad
    int minWindowCount = 0;                        // fewest traces whose windows cover one sample
    std::vector<int> blindAngleOrders;             // orders 1..30 that are multiples of T
    std::vector<int> blindPartSpindleOrders;       // the same when T divides N, else none
    std::vector<QualityWarning> warnings;
};

// Noisy runs of the separation behind the noise figures.
constexpr int QUALITY_REPLICAS = 32;

// Fills q for the results in doc (which must come from a successful SeparateErrors). The noise
// is seeded from the samples, so the same measurement gives the same figures every time.
// Allocates one scratch document. Returns false (q.valid false) when the measurement cannot
// be rebuilt and separated again.
bool ComputeQuality(const CQuorvelwDoc& doc, CalibrationQuality& q, int replicas = QUALITY_REPLICAS);

// One evaluation as loads and opens run it: SeparateErrors, then, when it succeeds, the
// quality figures into doc.m_quality (left invalid when the separation refuses).
SeparationStatus EvaluateMeasurement(CQuorvelwDoc& doc);
