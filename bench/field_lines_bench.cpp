// The cost of traced field lines: the initial grid's 121 seeds (the shell of
// radius 100/11), the B and the J line from each, at the initial chain length
// (follow = 20, so 20 units of arc length per line).
//
//   BM_FieldLinesInitialGrid     the tracer alone, one core: all 242 lines, at
//                                chain length 20 and 220 (the boost), with the
//                                lines' psi drift and closing as counters
//   BM_TracedFrame/threads/...   the whole frame with field_lines=1 computed
//                                into arrays (kept_frame's recompute), on a
//                                pool of 1 thread and of every core, without
//                                and with colours by magnitude (coloured once
//                                the lines are traced); and the whole volume
//                                (rez 30, all shells) on every core
//
// Each reports the time per frame and the cost per line point.

#include "render/settings/display_settings.h"
#include "render/field/field_lines.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_compute.h"
#include "render/kept/worker_pool.h"
#include "render/settings/sampling_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<vec3d> initial_grid_seeds()
{
    std::vector<vec3d> seeds;
    const int rez = 11;
    const float r = sampling_grid::shell_radius(rez, rez - 1);
    for (int j = 0; j < rez; ++j) {
        const float theta = sampling_grid::row_theta(rez, j);
        for (int k = 0; k < rez; ++k) {
            const float phi = sampling_grid::step_phi(rez, k);
            seeds.push_back(seed_of(spherical_polar(phi, theta, r)));
        }
    }
    return seeds;
}

void BM_FieldLinesInitialGrid(benchmark::State& state)
{
    const std::vector<vec3d> seeds = initial_grid_seeds();
    const double length = line_length_for_chain(state.range(0));
    const trace_options options;
    field_line line;
    line.reserve(points_for_length(length));
    int64_t points = 0;
    for (auto _ : state) {
        for (field_kind kind : {field_kind::b, field_kind::j}) {
            for (const vec3d& seed : seeds) {
                trace_field_line(kind, 9, seed, length, options, line);
                points += static_cast<int64_t>(line.size());
                benchmark::DoNotOptimize(line.points.data());
            }
        }
    }
    state.counters["points"] = benchmark::Counter(static_cast<double>(points) / state.iterations());
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    // The same lines' accuracy, outside the timing: the largest drift of psi
    // from its seed's value, how many lines closed, and how far from their
    // seed the closed ones ended.
    double drift = 0.0, closing = 0.0;
    int closed = 0;
    for (field_kind kind : {field_kind::b, field_kind::j}) {
        for (const vec3d& seed : seeds) {
            trace_field_line(kind, 9, seed, length, options, line);
            const double psi0 = flux_function(seed);
            for (const vec3d& p : line.exact) drift = std::max(drift, std::fabs(flux_function(p) - psi0));
            if (line.closed()) {
                ++closed;
                closing = std::max(closing, line.closing_distance);
            }
        }
    }
    state.counters["psi_drift"] = drift;
    state.counters["closed"] = closed;
    state.counters["closing_distance"] = closing;
}
// The chain length: follow = 20, and with the boost 220.
BENCHMARK(BM_FieldLinesInitialGrid)->ArgName("chain")->Arg(20)->Arg(220)->Unit(benchmark::kMillisecond);

worker_pool& pool_of(unsigned threads)
{
    static std::vector<std::unique_ptr<worker_pool>> pools;
    for (const auto& p : pools) {
        if (p->threads() == threads) return *p;
    }
    pools.push_back(std::make_unique<worker_pool>(threads));
    return *pools.back();
}

// range(0): threads (0: every core); range(1): 1 with colours by magnitude;
// range(2): 1 for the whole volume (rez 30, all shells: 27,000 seeds).
void BM_TracedFrame(benchmark::State& state)
{
    const unsigned threads =
        state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : std::thread::hardware_concurrency();
    worker_pool& pool = pool_of(threads);
    display_values values;
    values.field_lines = true;
    values.color_by_magnitude = state.range(1) != 0;
    if (state.range(2) != 0) {
        values.rez = 30;
        values.render_shell = false;
    }
    frame_arrays arrays;
    int64_t points = 0;
    for (auto _ : state) {
        // A frame of other settings in between, as a change would bring.
        display_values other = values;
        other.rez = 1;
        compute_frame(other, arrays, int64_t{1} << 40, &pool);
        if (compute_frame(values, arrays, int64_t{1} << 40, &pool) != compute_outcome::done) {
            state.SkipWithError("the frame was not computed");
            return;
        }
        points += arrays.strip_points;
    }
    state.counters["threads"] = threads;
    state.counters["line_points"] = benchmark::Counter(static_cast<double>(points) / state.iterations());
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TracedFrame)
    ->ArgNames({"threads", "colours", "volume"})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TracedFrame)
    ->ArgNames({"threads", "colours", "volume"})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
