// Small pieces of the error separation, shared by its source files and pinned by the tests.
// Not for the other layers: they use CQuorvelwDoc.
#pragma once

namespace analysis {

// Window half-width of the angle-error estimation, in samples: trunc(n * 55/360), with
// 55/360 taken as the double 0.1527777777777778. Each window holds 2w+1 samples.
int WindowHalfWidth(int n);

// Centres of the two windows of a trace with eccentricity c*cos + s*sin, in samples (may lie
// outside [0, n)): with phi = -atan2(c, s), where the slope is steepest rising,
// p1 = trunc(phi/(2*pi) * n) and p2 = trunc((pi + phi)/(2*pi) * n).
void WindowCentres(double c, double s, int n, int* p1, int* p2);

// The samples i = centre - w .. centre + w, wrapped into [0, n), as runs of consecutive
// sample indices: calls run(first, last) for each run [first, last), in ascending i.
// Requires 0 <= w and 2w + 1 <= n (a window never wraps onto itself).
template <class Run>
void ForEachWindowRun(int centre, int w, int n, Run run)
{
    // The same samples from a centre in [0, n): then the window wraps at most at one end.
    centre %= n;
    if (centre < 0)
        centre += n;
    const int lo = centre - w;
    const int hi = centre + w + 1;  // exclusive
    if (lo < 0) {
        run(lo + n, n);
        run(0, hi);
    } else if (hi > n) {
        run(lo, n);
        run(0, hi - n);
    } else {
        run(lo, hi);
    }
}

// Both windows of one trace, the window around p1 first: calls run(first, last) for every
// run of consecutive samples, as ForEachWindowRun.
template <class Run>
void ForEachTraceWindowRun(double c, double s, int n, int w, Run run)
{
    int centres[2];
    WindowCentres(c, s, n, &centres[0], &centres[1]);
    for (int p : centres)
        ForEachWindowRun(p, w, n, run);
}

// Walks the table index of the angle order*(j+1) steps of 2*pi/n for j = 0, 1, ...: the
// tables hold step k+1 at index k, so index (order*(j+1) - 1) mod n.
struct TableIndex {
    TableIndex(int order, int samples)
        : k((order % samples + samples - 1) % samples), step(order % samples), n(samples)
    {
    }
    void Next()
    {
        k += step;
        if (k >= n)
            k -= n;
    }
    int k;

private:
    int step, n;
};

}  // namespace analysis
