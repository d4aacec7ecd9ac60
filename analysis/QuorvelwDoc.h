// The measurement document: every sample and every result of one angular calibration.
//
// Conventions every reader relies on:
//   N = m_nPoints (1..MAX_POINTS), T = m_nTraces (1..MAX_TRACES).
//   Samples [0, N) of every trace and per-sample table; sample j stands for the angle
//   (j+1)*2*pi/N, i.e. (j+1)*360/N degrees: the last sample is at 360, none at 0.
//   Two-dimensional tables are [sample][trace], one row of MAX_TRACES doubles per sample.
//   m_raw is in the unit of m_nUnit (0 inch, 1 millimetre); every other length is in inch,
//   every angle error in radians; coefficient tables are indexed by Fourier order [0, 100).
//   Only entries below N and T belong to the measurement; the analysis neither reads nor
//   clears the entries above them.
//
// The document is several MB: create it on the heap (std::make_unique<CQuorvelwDoc>()).
#pragma once

#include "analysis/Capacities.h"
#include "analysis/Quality.h"
#include "analysis/SeparationStatus.h"
#include "analysis/TwoMeasurements.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>


class CQuorvelwDoc {
public:
    CQuorvelwDoc();
    CQuorvelwDoc(const CQuorvelwDoc&) = delete;
    CQuorvelwDoc& operator=(const CQuorvelwDoc&) = delete;

    // Cosine and sine coefficient of one order of a revolution of n samples (1 <= n <= 7200,
    // order >= 0): cosCoef = 2/n * sum data[i]*cos(order*(i+1)*2*pi/n), likewise sinCoef,
    // summed in ascending i with a fresh sine and cosine for every sample. Reads and writes
    // only its arguments: the result does not depend on any earlier analysis.
    void FourierCoef(const double* data, int n, int order, double* cosCoef, double* sinCoef) const;

    // Turns data[0, n) circularly in place: out[k] = in[(k - shift) mod n], -n <= shift <= n.
    static void RotateArray(double* data, int n, int shift);

    // The whole error separation: m_raw, T, N, unit -> every result table. Refuses (and says
    // why) a measurement outside 1 <= T <= 36, 1 <= N <= 7200, unit 0 or 1, or one that cannot
    // be evaluated. No heap allocation, apart from the plans of the Fourier transform, made
    // once per sample count and process. Does not touch m_bDataLoaded; the caller does.
    SeparationStatus SeparateErrors();

    // Whether 1 <= T <= MAX_TRACES, 1 <= N <= MAX_POINTS and the unit is 0 or 1.
    bool SettingsInRange() const;

    // Sets every entry of m_raw (the whole capacity) to 0.0; the quality figures lapse.
    void ClearRaw();

    // Fields, in declaration order.
    std::int32_t m_bDataLoaded = 0;   // 1: results may be shown
    std::int32_t m_nReportMode = 0;   // 1 text report, 0 plot report
    std::int32_t m_nNewCount = 0;     // calls of the new-document handler so far

    double m_raw[MAX_POINTS][MAX_TRACES];   // raw samples, unit of m_nUnit
    double m_work[MAX_POINTS][MAX_TRACES];  // traces in inch; after the analysis, residuals
    double m_spindleErr[MAX_POINTS];        // inch
    double m_partErr[MAX_POINTS];           // inch, at the angles of trace 0
    double m_angleErr[MAX_POINTS];          // radians, smoothed to orders 1..30
    double m_angleErrRaw[MAX_POINTS];       // radians, before smoothing
    double m_eccCos[MAX_TRACES];            // first-order cosine coefficient per trace, inch
    double m_eccSin[MAX_TRACES];            // first-order sine coefficient per trace, inch
    double m_traceMean[MAX_TRACES];         // mean per trace, inch
    double m_angleCos[NUM_COEFS];           // radians
    double m_angleSin[NUM_COEFS];
    double m_spindleCos[NUM_COEFS];         // inch
    double m_spindleSin[NUM_COEFS];
    double m_partCos[NUM_COEFS];            // inch
    double m_partSin[NUM_COEFS];
    double m_angleMax = 0.0, m_angleMin = 0.0;      // radians
    double m_spindleMax = 0.0, m_spindleMin = 0.0;  // inch
    double m_partMax = 0.0, m_partMin = 0.0;        // inch

    std::string m_strDataFile;      // first raw data file, as typed (UTF-8 bytes)
    std::string m_strDate;          // collection date text
    std::int32_t m_nTraces = 0;     // T
    std::int32_t m_nPoints = 0;     // N
    std::int32_t m_nUnit = 0;       // 0 inch, 1 millimetre
    std::string m_strGageInfo;
    std::string m_strGratingInfo;

    // How far the results can be trusted; filled by ComputeQuality after a successful
    // evaluation, never stored in the document file.
    CalibrationQuality m_quality;

    // The operator's tolerance on the angle error, +- rad: a setting the program gives the
    // document (never stored in the document file); NaN: none, and no conformity statement.
    double m_angleTolerance = std::numeric_limits<double>::quiet_NaN();

    // The combination with, or comparison against, a second measurement that a page shows;
    // null when none is shown. Never stored in the document file.
    std::shared_ptr<const TwoMeasurementPage> m_twoMeasurementPage;

private:
    // The steps of SeparateErrors, in the order it takes them. They work on N = m_nPoints,
    // T = m_nTraces and the scratch below, which only the analysis reads and writes.
    //
    // The one check of the settings before anything is computed: every refusal of a
    // measurement for its T, N or unit belongs here.
    SeparationStatus CheckSettings() const;
    void BuildAngleTables();  // m_cosTable, m_sinTable for N, unless they hold N already
    // The eccentricity and the mean of every trace, in inch; refuses samples that are not
    // finite numbers and traces without eccentricity.
    SeparationStatus MeasureTraces();
    SeparationStatus CheckCoverage();  // also counts the windows over each sample
    void RemoveEccentricityAndMean();  // m_raw -> m_work
    void AveragePartError();
    void RemovePartAndSpindleError();  // leaves the residuals in m_work
    void EstimateAngleError();
    void RecordCoefficientsAndSmooth();
    void SmoothCurves();
    void FindExtremes();
    SeparationStatus ResultsFiniteOrCleared();

    // Calls sweep(inInch) with a function that turns a sample of m_raw into inch.
    template <class Sweep>
    void ForUnit(Sweep sweep) const;
    int TurnOfTrace(int t) const;  // samples the part was turned by for trace t

    // One pass of the angle-error estimation.
    struct LowOrders {
        double a1, b1, a2, b2;  // orders 1 and 2 of the windowed estimate
        double p1, q1, p2, q2;  // orders 1 and 2 solved from the residuals
    };
    // m_angleErr[j] for j in [first, last): the mean of residual / slope over the windows
    // that hold sample j. Called for each block of QUOTIENT_BLOCK residual rows as soon as
    // they are formed, while they are still in the cache.
    static constexpr int QUOTIENT_BLOCK = 64;
    void AddWindowQuotients(int first, int last);
    // Orders 1..4 of m_angleErr as FourierCoef gives them, with the sines and cosines taken
    // from the tables: every angle is a whole multiple of 2*pi/N.
    void EstimateLowOrders(double* a, double* b) const;
    void SolveLostLowOrders(LowOrders* lost) const;
    void RestoreLowOrdersInResiduals(const LowOrders& lost, bool prepareNextPass);
    void ReplaceLowOrdersOfEstimate(const LowOrders& lost);

    // The sums of FourierCoef of orders 2 and 3 for every residual (column of m_work), gathered
    // row by row while the residuals are formed.
    struct ResidualOrders {
        double cos2[MAX_TRACES], sin2[MAX_TRACES], cos3[MAX_TRACES], sin3[MAX_TRACES];
        void Clear(int nt);
        void Add(const double* row, int nt, double c2, double s2, double c3, double s3);
    };

    // Scratch of one analysis.
    double m_cosTable[MAX_POINTS];  // cos((j+1)*2*pi/N)
    double m_sinTable[MAX_POINTS];  // sin((j+1)*2*pi/N)
    int m_tableN = 0;               // the N the tables hold; 0 while they hold none
    std::int32_t m_counter[MAX_POINTS];  // windows that hold each sample
    struct WindowRuns {  // a trace's two windows as runs [first, last) of samples, ascending
        int count;
        int first[4], last[4];
    };
    WindowRuns m_windowRuns[MAX_TRACES];
    double m_partTwice[2 * MAX_POINTS];  // the part error, twice over
    ResidualOrders m_residualOrders;
};
