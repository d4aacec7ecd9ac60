// Whole analyses on realistic synthetic measurements: build/bin/bench_analysis
#include "analysis/QuorvelwDoc.h"
#include "analysis/SyntheticMeasurement.h"
#include "analysis/Quality.h"

#include <benchmark/benchmark.h>

#include <memory>

static void BM_SeparateErrors(benchmark::State& state)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel model = RealisticModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    model.noise = 2e-7;
    SynthesizeTraces(model, *doc);
    for (auto _ : state) {
        SeparationStatus status = doc->SeparateErrors();
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(doc->m_angleErr[0]);
    }
}
// Full capacity, full resolution with few traces, the common 3600/8, and small measurements.
BENCHMARK(BM_SeparateErrors)
    ->Args({7200, 36})
    ->Args({7200, 8})
    ->Args({3600, 8})
    ->Args({3600, 36})
    ->Args({1024, 6})
    ->Args({360, 4})
    ->Unit(benchmark::kMillisecond);

// The quality figures after an analysis: the closure check and the per-set-up runs.
static void BM_Quality(benchmark::State& state)
{
    auto doc = std::make_unique<CQuorvelwDoc>();
    SyntheticModel model = RealisticModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    model.noise = 2e-7;
    model.exactTurn = true;
    SynthesizeTraces(model, *doc);
    doc->SeparateErrors();
    for (auto _ : state) {
        const bool ok = ComputeQuality(*doc, doc->m_quality);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_Quality)->Args({7200, 36})->Args({3600, 8})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
