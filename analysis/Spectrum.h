// Fourier coefficients of many orders at once, and curves from them, for the analysis. Not
// for the other layers.
#pragma once

namespace analysis {

// cosCoef[k], sinCoef[k] for every order k in [0, count): the coefficients FourierCoef gives
// (2/n * sum data[i]*cos(k*(i+1)*2*pi/n), likewise with sine), from one real fast Fourier
// transform of the n samples instead of count direct sums. 1 <= n <= MAX_POINTS, count >= 1.
// The sine coefficient of every order that is a whole multiple of n (order 0 among them) is
// exactly 0. The same data give the same bits on every call and every machine: the
// transform's plan is chosen without measuring and without vector instructions.
// Allocates only when it first meets an n (the transform's plan), never afterwards; safe to
// call from several threads (the calls take turns).
void RealSpectrum(const double* data, int n, int count, double* cosCoef, double* sinCoef);

// out[j] = sum over orders k = lowest..highest of cosCoef[k]*cos(k*(j+1)*2*pi/n) +
// sinCoef[k]*sin(k*(j+1)*2*pi/n), for j in [0, n), from one inverse real fast Fourier
// transform. 1 <= n <= MAX_POINTS, 0 <= lowest <= highest. Same guarantees as RealSpectrum.
void CurveFromOrders(const double* cosCoef, const double* sinCoef, int lowest, int highest, int n, double* out);

}  // namespace analysis
