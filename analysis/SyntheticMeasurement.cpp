/*
 * Fills a document's raw samples with a synthetic measurement whose angle, part and spindle errors
 * are known, so the separation's results can be checked against them. SynthesizeTraces evaluates
 * every trace and sample from the model's harmonics, turns the part by SyntheticTurn and adds
 * noise and TraceDisturbance. Every draw comes from mt19937_64, whose sequence the C++ standard
 * fixes, so a seed gives the same samples everywhere.
 */
#include "analysis/SyntheticMeasurement.h"

#include "analysis/Constants.h"
#include "analysis/QuorvelwDoc.h"

#include <cmath>
#include <random>

// An empty list gives 0; {2, 1e-6, 0} at x = pi/2 gives 1e-6*cos(pi) = -1e-6.
double EvalHarmonics(const std::vector<Harmonic>& terms, double x)
{
    double sum = 0.0;
    for (const Harmonic& h : terms)
        sum += h.amplitude * std::cos(h.order * x + h.phase);
    return sum;
}

SyntheticModel RealisticModel(int points, int traces)
{
    SyntheticModel m;
    m.points = points;
    m.traces = traces;
    m.angle = {{1, 2.0e-6, -1.0}, {2, 1.0e-6, 0.2}, {3, 5.0e-6, 0.4}, {7, 3.0e-6, -1.5707963267948966}};
    m.part = {{2, 20.0e-6, 0.7}, {5, 8.0e-6, -1.5707963267948966}};
    m.spindle = {{4, 6.0e-6, 0.0}, {9, 4.0e-6, -1.0707963267948966}};
    return m;
}

namespace {

// Trace t's disturbance engine is seeded with seed ^ (this*(t+2)) and the indexing engine with
// seed ^ this; the constant is odd, so for t from 0 to 35 no trace stream coincides with either of
// those or with seed itself.
constexpr std::uint64_t DISTURBANCE_STREAM = 0x9e3779b97f4a7c15ULL;

// A generator of uniform and Gaussian draws on a fully specified engine.
struct Draws {
    explicit Draws(std::uint64_t seed) : engine(seed) {}
    // Top 53 bits plus one half, times 2^-53: strictly inside (0, 1), so the logarithm in Gaussian
    // never sees 0.
    double Uniform() { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; }
    double Gaussian() { return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(TWO_PI * Uniform()); }
    std::mt19937_64 engine;
};

// Scales v[0, n) to mean 0 and the RMS given.
void ToRms(std::vector<double>& v, double rms)
{
    double mean = 0.0;
    for (double x : v)
        mean += x;
    mean /= static_cast<double>(v.size());
    double sum2 = 0.0;
    for (double& x : v) {
        x -= mean;
        sum2 += x * x;
    }
    const double now = std::sqrt(sum2 / static_cast<double>(v.size()));
    for (double& x : v)
        x = now > 0.0 ? x * rms / now : 0.0;
}

// What disturbs trace t along its revolution, inch, at samples [0, n): a cubic drift in time,
// 1/f noise (octaves of linearly interpolated white noise, each of equal power) and a spindle
// error of orders 2..8 of this revolution alone.
std::vector<double> TraceDisturbance(const SyntheticModel& model, int t)
{
    const int n = model.points;
    std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
    Draws draws(model.seed ^ (DISTURBANCE_STREAM * static_cast<std::uint64_t>(t + 2)));
    std::vector<double> part(static_cast<std::size_t>(n));
    if (model.drift > 0.0) {
        const double a[3] = {draws.Gaussian(), draws.Gaussian(), draws.Gaussian()};
        for (int j = 0; j < n; ++j) {
            // x runs from -1 at the first sample to +1 at the last; for n = 1 the max avoids
            // dividing by 0 and x is -1.
            const double x = 2.0 * j / std::max(n - 1, 1) - 1.0;
            part[static_cast<std::size_t>(j)] = x * (a[0] + x * (a[1] + x * a[2]));
        }
        ToRms(part, model.drift);
        for (int j = 0; j < n; ++j)
            sum[static_cast<std::size_t>(j)] += part[static_cast<std::size_t>(j)];
    }
    if (model.flicker > 0.0) {
        std::fill(part.begin(), part.end(), 0.0);
        // Spacings 1, 2, 4 and so on up to n; k + 1 never exceeds n/spacing + 1, so the node
        // vector always holds it.
        for (int spacing = 1; spacing <= n; spacing *= 2) {
            std::vector<double> nodes(static_cast<std::size_t>(n / spacing + 2));
            for (double& v : nodes)
                v = draws.Gaussian();
            for (int j = 0; j < n; ++j) {
                const int k = j / spacing;
                const double f = static_cast<double>(j % spacing) / spacing;
                part[static_cast<std::size_t>(j)] +=
                    (1.0 - f) * nodes[static_cast<std::size_t>(k)] + f * nodes[static_cast<std::size_t>(k + 1)];
            }
        }
        ToRms(part, model.flicker);
        for (int j = 0; j < n; ++j)
            sum[static_cast<std::size_t>(j)] += part[static_cast<std::size_t>(j)];
    }
    if (model.wobble > 0.0) {
        std::vector<Harmonic> orders;
        for (int m = 2; m <= 8; ++m)
            orders.push_back({m, draws.Gaussian(), TWO_PI * draws.Uniform()});
        for (int j = 0; j < n; ++j)
            part[static_cast<std::size_t>(j)] = EvalHarmonics(orders, (j + 1) * TWO_PI / n);
        ToRms(part, model.wobble);
        for (int j = 0; j < n; ++j)
            sum[static_cast<std::size_t>(j)] += part[static_cast<std::size_t>(j)];
    }
    return sum;
}

}  // namespace

double SyntheticTurn(const SyntheticModel& model, int t)
{
    const int n = model.points;
    const int nt = model.traces;
    double turn;
    // For n = 1000, nt = 7: fileNameTurns gives t*51 degrees, exactTurn t*360/7 degrees, the
    // default t*142 samples of 1000, the same truncated step TurnOfTrace uses.
    if (model.fileNameTurns)
        turn = t * (360 / nt) * TWO_PI / 360.0;
    else if (model.exactTurn)
        turn = t * TWO_PI / nt;
    else
        turn = static_cast<double>(t * (n / nt)) * TWO_PI / n;
    // Draws t+1 Gaussians from one stream and keeps the last, so trace t's indexing error does not
    // depend on which other traces are made.
    if (model.indexing > 0.0) {
        Draws draws(model.seed ^ DISTURBANCE_STREAM);
        double e = 0.0;
        for (int k = 0; k <= t; ++k)
            e = draws.Gaussian();
        turn += model.indexing * e;
    }
    if (t >= 0 && static_cast<std::size_t>(t) < model.turnError.size())
        turn += model.turnError[static_cast<std::size_t>(t)];
    return turn;
}

bool SynthesizeTraces(const SyntheticModel& model, CQuorvelwDoc& doc)
{
    const int n = model.points;
    const int nt = model.traces;
    if (n < 1 || n > MAX_POINTS || nt < 1 || nt > MAX_TRACES || (model.unit != 0 && model.unit != 1))
        return false;
    const double twoPi = 4.0 * std::asin(1.0);
    const double scale = model.unit == 1 ? MM_PER_INCH : 1.0;
    // Box-Muller on a fully specified engine, so a seed gives the same traces everywhere.
    std::mt19937_64 engine(model.seed);
    // One engine for all traces: a trace's noise depends on every draw of the traces before it.
    auto uniform = [&engine] { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; };
    auto gaussian = [&] { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(twoPi * uniform()); };

    const bool disturbed = model.drift > 0.0 || model.flicker > 0.0 || model.wobble > 0.0;
    for (int t = 0; t < nt; ++t) {
        const double turn = SyntheticTurn(model, t);
        // A noisyTrace outside [0, nt) leaves every trace at model.noise.
        const double noise = t == model.noisyTrace ? model.noise * model.noisyFactor : model.noise;
        const std::vector<double> disturbance = disturbed ? TraceDisturbance(model, t) : std::vector<double>();
        for (int j = 0; j < n; ++j) {
            const double theta = (j + 1) * twoPi / n;
            // u is theta plus the angle error; eccentricity and part error are evaluated at u, the
            // part's turn taken off, while the spindle error stays at theta.
            const double u = theta + EvalHarmonics(model.angle, theta);
            double v = model.eccentricity * std::cos(u - model.eccPhase - turn) + model.offset +
                       EvalHarmonics(model.part, u - turn) + EvalHarmonics(model.spindle, theta);
            if (model.noise > 0.0)
                v += noise * gaussian();
            if (disturbed)
                v += disturbance[static_cast<std::size_t>(j)];
            // Values are formed in inch and stored scaled by MM_PER_INCH when unit is 1, the unit
            // m_nUnit then names.
            doc.m_raw[j][t] = v * scale;
        }
    }
    doc.m_nPoints = n;
    doc.m_nTraces = nt;
    doc.m_nUnit = model.unit;
    return true;
}
