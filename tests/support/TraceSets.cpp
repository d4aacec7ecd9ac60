/*
 * Makes trace-set fixtures from a formula in the sample index, trace number and set size, and
 * writes them as trace files.
 */
#include "tests/support/TraceSets.h"

#include "analysis/Constants.h"
#include "document/LoadSequence.h"
#include "formats/TraceFile.h"

#include <cmath>
#include <stdexcept>

double FixtureSample(int j, int t, int n, int traces)
{
    const double theta = (j + 1) * TWO_PI / n;
    const double turn = t * TWO_PI / traces;
    // turn is the part's rotation for trace t. Terms in theta - turn move with the part from trace
    // to trace, the order-5 term stays put, and the last terms add a small per-trace change and a
    // constant offset.
    return 0.002 * std::cos(theta - 0.3 - turn)            // eccentricity
           + 1.2e-5 * std::cos(3 * (theta - turn) + 0.4)    // part form
           + 4.0e-6 * std::sin(5 * theta + 0.1)             // spindle
           + 1.0e-6 * std::cos(2 * theta + 0.1 * t) + 1.5e-4;
}

std::vector<double> FixtureTrace(int t, int n, int traces)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        v[j] = static_cast<float>(FixtureSample(j, t, n, traces));
    return v;
}

std::vector<std::string> WriteTraceSet(const std::string& firstFile, int traces, int n,
                                       const std::vector<std::pair<int, int>>& shortFiles)
{
    std::vector<std::string> names;
    for (int t = 0; t < traces; ++t) {
        int count = n;
        // If a trace is listed more than once, the last entry wins.
        for (const auto& [trace, c] : shortFiles) {
            if (trace == t)
                count = c;
        }
        const std::vector<double> v = FixtureTrace(t, n, traces);
        // The angle passed for the name steps by 360/traces in integer division: 8 traces give 0,
        // 45, …, 315, and 7 traces give steps of 51.
        names.push_back(TraceFileName(firstFile, (360 / traces) * t));
        // Only count of the n values are written, so a short file holds a prefix of its full
        // trace.
        if (!WriteTraceFile(names.back(), v.data(), count, 1).ok())
            throw std::runtime_error("cannot write fixture " + names.back());
    }
    return names;
}
