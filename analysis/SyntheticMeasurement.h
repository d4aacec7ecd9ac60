// Raw traces that follow the measurement model of the error separation, for tests, benchmarks
// and example data. Trace t is taken with the part turned by t*360/T degrees (exactTurn, the
// physical set-up) or by t*(N/T) whole samples (what the separation assumes; the same when T
// divides N); sample j of trace t, with theta = (j+1)*2*pi/N and u = theta + angle(theta), is
//   ecc*cos(u - eccPhase - turn) + offset + part(u - turn) + spindle(theta) + noise
// plus the disturbances below.
#pragma once

#include <cstdint>
#include <vector>

class CQuorvelwDoc;

struct Harmonic {
    int order = 1;
    double amplitude = 0.0;  // inch for lengths, radians for the angle error
    double phase = 0.0;      // radians: amplitude * cos(order*x + phase)
};

double EvalHarmonics(const std::vector<Harmonic>& terms, double x);

struct SyntheticModel {
    int points = 3600;            // N
    int traces = 8;               // T
    int unit = 0;                 // 0 inch, 1 millimetre (the traces are then 25.4 times larger)
    double eccentricity = 0.002;  // inch
    double eccPhase = 0.3;        // radians
    double offset = 0.0;          // inch, added to every sample
    std::vector<Harmonic> angle;    // grating angle error, radians
    std::vector<Harmonic> part;     // form error of the part, inch
    std::vector<Harmonic> spindle;  // spindle error, inch
    double noise = 0.0;             // standard deviation of Gaussian noise, inch
    bool exactTurn = false;         // turns of 360/T (true) or of N/T whole samples (false)
    std::uint64_t seed = 1;

    // Disturbances of a real gage, each independent between set-ups (all off by default; they
    // draw from their own generator, so the noise above stays the same with or without them).
    bool fileNameTurns = false;     // turns of t * (360 div T) whole degrees, as the files are named
    double indexing = 0.0;          // rad, RMS of a random error of each set-up's turn
    std::vector<double> turnError;  // rad, a further error of set-up t's turn [0, T)
    double drift = 0.0;             // inch, RMS of a cubic polynomial drift along each trace
    double flicker = 0.0;           // inch, RMS of 1/f noise along each trace
    double wobble = 0.0;            // inch, RMS of a spindle error of orders 2..8 that differs per revolution
    int noisyTrace = -1;            // this trace gets noisyFactor times the noise
    double noisyFactor = 10.0;
};

// The turn of set-up t in the model, rad (with its indexing and turn errors).
double SyntheticTurn(const SyntheticModel& model, int t);

// A model with a few arcseconds of angle error and some microinches of form and spindle error.
SyntheticModel RealisticModel(int points, int traces);

// Fills m_raw (T columns of N samples), m_nPoints, m_nTraces and m_nUnit of doc.
// Returns false (doc unchanged) when N, T or the unit is out of range.
bool SynthesizeTraces(const SyntheticModel& model, CQuorvelwDoc& doc);
