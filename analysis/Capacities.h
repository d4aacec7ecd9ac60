// Fixed capacities of the measurement document's tables.
#pragma once

#ifndef QUORVEL_FUZZ_MAX_POINTS
constexpr int MAX_POINTS = 7200;  // samples per trace
#else
// The fuzz build's smaller tables: a run then costs a fraction of a full document, and the
// limit's own paths (a trace or document just over it) are reached with fewer bytes.
constexpr int MAX_POINTS = QUORVEL_FUZZ_MAX_POINTS;
#endif
constexpr int MAX_TRACES = 36;    // traces per measurement
constexpr int NUM_COEFS = 100;    // Fourier orders 0..99 per coefficient table
constexpr int SYNTH_ORDERS = 30;  // smoothed curves keep orders 1..30
// Fewest samples per trace that resolve orders 1..30 without aliasing (2*30 + 1).
constexpr int MIN_POINTS = 2 * SYNTH_ORDERS + 1;
