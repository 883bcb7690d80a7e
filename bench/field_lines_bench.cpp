// The cost of traced field lines: the initial grid's 121 seeds (the shell of
// radius 100/11), the B and the J line from each, at the initial chain length
// (follow = 20, so 20 units of arc length per line), on one core. Reports the
// time for all 242 lines and the cost per line point.

#include "render/field_lines.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

std::vector<vec3d> initial_grid_seeds()
{
    std::vector<vec3d> seeds;
    const int rez = 11;
    const float r = static_cast<float>((10.0 / rez) * static_cast<double>(rez - 1));
    for (int j = 0; j < rez; ++j) {
        const float theta = static_cast<float>((pi / rez) * j);
        for (int k = 0; k < rez; ++k) {
            const float phi = static_cast<float>((two_pi / rez) * k);
            seeds.push_back(seed_of(spherical_polar(phi, theta, r)));
        }
    }
    return seeds;
}

void BM_FieldLinesInitialGrid(benchmark::State& state)
{
    const std::vector<vec3d> seeds = initial_grid_seeds();
    const double length = line_length_for_chain(20);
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
}
BENCHMARK(BM_FieldLinesInitialGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
