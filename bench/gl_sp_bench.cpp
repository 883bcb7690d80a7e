// gl_sp_bench: what one frame of the field scene costs, in one run so that the
// ratios between the figures hold on a noisy machine.
//
//   null/CASE     draw_frame against a GL that does nothing: our computation alone
//   mesa/CASE     draw_scene through Mesa's software renderer offscreen, + glFinish
//   replay/CASE   the same frame's recorded calls made straight on Mesa, + glFinish:
//                 the driver's cost alone; mesa / replay is what our code adds
//   growth_null/SETTING, growth_mesa/SETTING   the cost as rez and follow grow
//   compute/CASE  the frame computed into arrays on the calling thread alone
//                 (settings read once): the one-core glyph rate of a recompute
//   compute_all/CASE  the same on a worker pool of every core; its glyphs/s
//                 over compute's is the speed-up (counter "threads")
//   scaling/CASE  the two in turn within each iteration, so that a load that
//                 comes and goes on the machine hits them alike: counters
//                 one_core_glyphs/s, all_cores_glyphs/s, threads, and
//                 scaling = all_cores / (threads x one_core), to hold >= 0.8,
//                 two_core_scaling, the same for a pool of two threads,
//                 hot_scaling, the same for a second all-core recompute
//                 right after the first (the workers awake and on their
//                 cores, where the first finds them idle since the last),
//                 and machine_scaling, the same ratio for pure arithmetic on
//                 the same pool right after: what the machine's other load
//                 leaves of its cores
//
// Counters: glyphs per frame, glyphs per second, and operator-new calls per
// frame (allocation_counter.cpp replaces operator new in this binary).
//
// The renderer draws through the recording GL, so its calls go to the current
// sink: none (null), or one that forwards to Mesa's own entry points.
//
// Contents: the frame cases; the Mesa context; the benchmarks; main.

#include "bench/allocation_counter.h"
#include "bench/frame_cases.h"
#include "bench/mesa_gl.h"
#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "platform/egl/offscreen_gl.h"
#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/kept/frame_compute.h"
#include "render/frame/frame_layout.h"
#include "render/kept/worker_pool.h"
#include "render/scene/scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench_frames::frame_case;
using bench_frames::growth_cases;
using bench_frames::main_cases;
using bench_frames::use_settings;
using bench_frames::x_angle;
using bench_frames::y_angle;
using bench_frames::z_angle;

int64_t glyphs_per_frame()
{
    glrecord::glyph_counter counter;
    glrecord::set_sink(&counter);
    draw_frame();
    glrecord::set_sink(nullptr);
    return counter.total_glyphs();
}

// ---------------------------------------------------------------------------
// The Mesa context, made once before the benchmarks run, on the main thread
// that runs them.

struct mesa_context {
    std::unique_ptr<offscreen_gl> context;
    gl_table gl{};
    std::string error;  // why there is no context
};

mesa_context& mesa()
{
    static mesa_context m;
    return m;
}

void open_mesa()
{
    mesa_context& m = mesa();
    m.context = offscreen_gl::create(800, 800, m.error);
    if (!m.context) return;
    if (!load_mesa_gl(*m.context, m.gl)) {
        m.error = "the Mesa context lacks a GL 1.1 entry point";
        m.context.reset();
        return;
    }
    forwarding_sink forwarder(m.gl);
    glrecord::set_sink(&forwarder);
    set_scene_gl_state();
    glrecord::set_sink(nullptr);
    benchmark::AddCustomContext("renderer", m.context->renderer());
}

// ---------------------------------------------------------------------------
// The benchmarks. Each sets its case's settings, then measures frames.

void report(benchmark::State& state, int64_t glyphs, int64_t allocations)
{
    state.counters["glyphs_per_frame"] = static_cast<double>(glyphs);
    state.counters["glyphs/s"] = benchmark::Counter(
        static_cast<double>(glyphs) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void bm_null(benchmark::State& state, const frame_case* c)
{
    use_settings(*c);
    const int64_t glyphs = glyphs_per_frame();
    glrecord::set_sink(nullptr);
    const int64_t before = allocation_count();
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
    report(state, glyphs, allocation_count() - before);
}

// The Mesa context, or null with the benchmark marked skipped.
mesa_context* mesa_or_skip(benchmark::State& state)
{
    mesa_context& m = mesa();
    if (!m.context) {
        state.SkipWithError(m.error.c_str());
        return nullptr;
    }
    return &m;
}

void bm_mesa(benchmark::State& state, const frame_case* c)
{
    mesa_context* ready = mesa_or_skip(state);
    if (!ready) return;
    mesa_context& m = *ready;
    use_settings(*c);
    const int64_t glyphs = glyphs_per_frame();
    forwarding_sink forwarder(m.gl);
    glrecord::set_sink(&forwarder);
    const int64_t before = allocation_count();
    for (auto _ : state) {
        draw_scene(x_angle, y_angle, z_angle);
        m.gl.finish();
    }
    const int64_t allocations = allocation_count() - before;
    glrecord::set_sink(nullptr);
    report(state, glyphs, allocations);
}

void bm_replay(benchmark::State& state, const frame_case* c)
{
    mesa_context* ready = mesa_or_skip(state);
    if (!ready) return;
    mesa_context& m = *ready;
    use_settings(*c);
    const int64_t glyphs = glyphs_per_frame();
    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    draw_scene(x_angle, y_angle, z_angle);
    glrecord::set_sink(nullptr);
    const std::vector<glrecord::gl_record>& calls = recorded.calls;
    const int64_t before = allocation_count();
    for (auto _ : state) {
        for (const glrecord::gl_record& r : calls) glrecord::replay(m.gl, r);
        m.gl.finish();
    }
    report(state, glyphs, allocation_count() - before);
}

// A recompute of the case's frame into arrays that have already grown to it.
void bm_compute(benchmark::State& state, const frame_case* c, worker_pool* pool)
{
    use_settings(*c);
    const display_values values = read_display_values();
    const int64_t glyphs = lay_out_frame(values).glyphs;
    frame_arrays arrays;
    compute_frame(values, arrays, glyphs, pool);
    const int64_t before = allocation_count();
    for (auto _ : state) {
        compute_frame(values, arrays, glyphs, pool);
        benchmark::ClobberMemory();
    }
    report(state, glyphs, allocation_count() - before);
    state.counters["threads"] = pool ? pool->threads() : 1;
}

worker_pool& every_core()
{
    static worker_pool pool;
    return pool;
}

// Pure arithmetic, no memory traffic, in 120 tasks: what the machine gives a
// pool of every core at the moment, against which the recompute's scaling is
// read. Returns seconds.
struct busy_job {
    std::atomic<double> sink{0.0};
};

void busy_task(void* context, int64_t task)
{
    double x = 1.0 + static_cast<double>(task);
    for (int i = 0; i < 200000; ++i) x = std::sqrt(x + 1.0);
    static_cast<busy_job*>(context)->sink.store(x, std::memory_order_relaxed);
}

double busy_seconds(worker_pool* pool)
{
    busy_job job;
    const auto start = std::chrono::steady_clock::now();
    if (pool) {
        pool->run(120, busy_task, &job);
    } else {
        for (int64_t t = 0; t < 120; ++t) busy_task(&job, t);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One core and every core in turn, each iteration timing one recompute of each.
void bm_scaling(benchmark::State& state, const frame_case* c)
{
    use_settings(*c);
    const display_values values = read_display_values();
    const int64_t glyphs = lay_out_frame(values).glyphs;
    worker_pool& pool = every_core();
    static worker_pool two_cores(2);
    frame_arrays arrays;
    compute_frame(values, arrays, glyphs, &pool);
    double one = 0.0, all = 0.0, hot = 0.0, two = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        compute_frame(values, arrays, glyphs, nullptr);
        auto middle = std::chrono::steady_clock::now();
        compute_frame(values, arrays, glyphs, &pool);
        auto end = std::chrono::steady_clock::now();
        compute_frame(values, arrays, glyphs, &pool);
        auto after_hot = std::chrono::steady_clock::now();
        compute_frame(values, arrays, glyphs, &two_cores);
        auto after_two = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        one += std::chrono::duration<double>(middle - start).count();
        all += std::chrono::duration<double>(end - middle).count();
        hot += std::chrono::duration<double>(after_hot - end).count();
        two += std::chrono::duration<double>(after_two - after_hot).count();
        state.SetIterationTime(std::chrono::duration<double>(after_two - start).count());
    }
    const double n = static_cast<double>(state.iterations());
    const double one_rate = static_cast<double>(glyphs) * n / one;
    const double all_rate = static_cast<double>(glyphs) * n / all;
    state.counters["one_core_glyphs/s"] = one_rate;
    state.counters["all_cores_glyphs/s"] = all_rate;
    state.counters["threads"] = pool.threads();
    state.counters["scaling"] = all_rate / (pool.threads() * one_rate);
    state.counters["hot_scaling"] = one / hot / pool.threads();
    // A machine of two cores: two threads against one.
    state.counters["two_core_scaling"] = one / two / 2.0;
    state.counters["glyphs_per_frame"] = static_cast<double>(glyphs);
    const double busy_one = busy_seconds(nullptr);
    const double busy_all = busy_seconds(&pool);
    state.counters["machine_scaling"] = busy_one / busy_all / pool.threads();
}

void bm_compute_one(benchmark::State& state, const frame_case* c) { bm_compute(state, c, nullptr); }
void bm_compute_all(benchmark::State& state, const frame_case* c) { bm_compute(state, c, &every_core()); }

// Wall-clock time throughout: llvmpipe rasterises on threads of its own, so
// the calling thread's CPU time would miss most of Mesa's work.
void register_all()
{
    auto add = [](const std::string& name, void (*fn)(benchmark::State&, const frame_case*), const frame_case& c,
                  benchmark::TimeUnit unit, double min_time) {
        benchmark::RegisterBenchmark(name.c_str(), fn, &c)->Unit(unit)->MinTime(min_time)->UseRealTime();
    };
    for (const frame_case& c : main_cases) {
        add(std::string("null/") + c.name, bm_null, c, benchmark::kMillisecond, 0.3);
        add(std::string("mesa/") + c.name, bm_mesa, c, benchmark::kMillisecond, 0.3);
        add(std::string("replay/") + c.name, bm_replay, c, benchmark::kMillisecond, 0.3);
        add(std::string("compute/") + c.name, bm_compute_one, c, benchmark::kMillisecond, 0.3);
        add(std::string("compute_all/") + c.name, bm_compute_all, c, benchmark::kMillisecond, 0.3);
        benchmark::RegisterBenchmark((std::string("scaling/") + c.name).c_str(), bm_scaling, &c)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseManualTime();
    }
    for (const frame_case& c : growth_cases) {
        add(std::string("growth_null/") + c.name, bm_null, c, benchmark::kMicrosecond, 0.1);
        add(std::string("growth_mesa/") + c.name, bm_mesa, c, benchmark::kMicrosecond, 0.1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    open_mesa();
    if (!mesa().context) std::fprintf(stderr, "gl_sp_bench: no Mesa context: %s\n", mesa().error.c_str());
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mesa().context.reset();
    return 0;
}
