// The cost of reading the topology of a frame's lines (line_topology.h): each
// line traced, its windings taken, every pair of closed lines linked and the
// shells' helicity integrated, on a pool of one thread and of every core.
//
//   BM_FrameTopology/case:0   the initial frame with field_lines=1: 242 lines
//                             of 20 units at r = 100/11, none closed
//   BM_FrameTopology/case:1   the same with the boost (220 units), none closed
//   BM_FrameTopology/case:2   rez=7 shell_distance=-2 follow=400: 42 closed B
//                             lines (861 pairs linked) and 42 open J lines
//   BM_FrameTopology/case:3   case 2 with --closing 3: 15 J lines on the
//                             closing tori as well (1596 pairs)
//
// Each reports the time per reading, the lines, the closed ones and the pairs.

#include "render/kept/worker_pool.h"
#include "render/topology/frame_lines.h"
#include "render/topology/line_topology.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

worker_pool& pool_of(unsigned threads)
{
    static std::vector<std::unique_ptr<worker_pool>> pools;
    for (const auto& p : pools) {
        if (p->threads() == threads) return *p;
    }
    pools.push_back(std::make_unique<worker_pool>(threads));
    return *pools.back();
}

display_values case_values(int64_t c, int& closing)
{
    display_values v;
    v.field_lines = true;
    closing = 0;
    if (c == 1) v.follow_boost = true;
    if (c >= 2) {
        v.rez = 7;
        v.shell_distance = -2;
        v.follow = 400;
    }
    if (c == 3) closing = 3;
    return v;
}

// range(0): the case; range(1): threads (0: every core).
void BM_FrameTopology(benchmark::State& state)
{
    const unsigned threads =
        state.range(1) > 0 ? static_cast<unsigned>(state.range(1)) : std::thread::hardware_concurrency();
    worker_pool& pool = pool_of(threads);
    int closing = 0;
    const display_values v = case_values(state.range(0), closing);
    size_t lines = 0, closed = 0, pairs = 0;
    for (auto _ : state) {
        const std::vector<line_request> requests = frame_line_requests(v, closing, {});
        const topology_report r = read_topology(v.n, requests, trace_options{}, &pool, frame_grid_shells(v));
        lines = r.lines.size();
        closed = 0;
        for (const line_reading& l : r.lines) closed += l.closed ? 1 : 0;
        pairs = r.links.size();
        benchmark::DoNotOptimize(r.links.data());
    }
    state.counters["threads"] = threads;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["closed"] = static_cast<double>(closed);
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_FrameTopology)
    ->ArgNames({"case", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
