// gl_sp_bench_direct: a frame on the viewer's own path to the driver. The
// renderer draws through the real GL's table (gl/system_gl.h), so
// draw_scene's calls go straight to Mesa as they do in the viewer, with
// nothing in between. The limit to compare with is the same frame's call
// stream replayed with precomputed values: recorded once in this process
// through the recording GL, then made on the real GL's table record by record.
//
//   direct/CASE   draw_scene through Mesa's software renderer offscreen, + glFinish
//   replay/CASE   the recorded calls made straight on Mesa, in the scene's
//                 place (begin_scene_frame), + glFinish
//
// direct / replay is what our own computation adds on top of the driver.
//
// The kept frame (the viewer's fast path), against Mesa drawing the same
// arrays alone from a buffer object:
//
//   kept/CASE     the scene from the kept frame, settings unchanged, + glFinish
//   arrays/CASE   the same arrays drawn with bare GL calls from a buffer, + glFinish
//   changed/CASE  the scene right after a change (follow_jxb flipped, so the
//                 same glyphs are recomputed on every core and drawn)
//   paired/CASE   the three in turn within each iteration, so that a load that
//                 comes and goes on the machine hits them alike: counters
//                 kept_ms, arrays_ms, changed_ms, compute_ms (one core, settings
//                 read once), kept_ratio = kept / arrays, and
//                 changed_ratio = changed / (arrays + compute / cores * 1.5),
//                 compute_all_ms (the recompute on every core) and
//                 changed_over_draw_and_compute = changed / (arrays + compute_all)
//   rotate/CASE   the viewer's frames as the view turns: the kept scene drawn
//                 with the viewer's spin (+2 degrees about x and y a frame) at
//                 800x800, + glFinish; counter frames/s
//
// kept, changed and rotate also count operator-new calls per frame after
// their first frame (counter allocs_per_frame; allocation_counter.cpp
// replaces operator new in this binary).
//
// --block_vertices=N (before the benchmark's own flags) draws the kept frame
// in blocks of N vertices instead of the viewer's, to measure what the block
// size does to speed (bench/block_frontier.sh does, with the memory it takes).

#include "bench/allocation_counter.h"
#include "bench/block_flag.h"
#include "bench/frame_cases.h"
#include "gl/system_gl.h"
#include "glrecord/glrecord.h"
#include "platform/egl/offscreen_gl.h"
#include "render/frame/frame.h"
#include "render/kept/frame_compute.h"
#include "render/kept/worker_pool.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench_frames::frame_case;
using bench_frames::use_settings;
using bench_frames::x_angle;
using bench_frames::y_angle;
using bench_frames::z_angle;

// The frame of the case's settings as the renderer hands it to the GL,
// recorded through the recording GL; the real GL is the table in use again
// after.
std::vector<glrecord::gl_record> record_frame(const frame_case& c)
{
    use_settings(c);
    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    draw_frame();
    glrecord::set_sink(nullptr);
    use_gl(&system_gl());
    return std::move(recorded.calls);
}

int64_t glyphs_of(const std::vector<glrecord::gl_record>& calls)
{
    int64_t n = 0;
    for (const glrecord::gl_record& r : calls) n += r.call == glrecord::gl_call::begin;
    return n;
}

void replay(const std::vector<glrecord::gl_record>& calls)
{
    const gl_table& real = system_gl();
    begin_scene_frame(x_angle, y_angle, z_angle);
    for (const glrecord::gl_record& r : calls) glrecord::replay(real, r);
    end_scene_frame();
}

struct context_holder {
    std::unique_ptr<offscreen_gl> gl;
    std::string error;
};

context_holder& context()
{
    static context_holder holder = [] {
        context_holder h;
        h.gl = offscreen_gl::create(800, 800, h.error);
        use_gl(&system_gl());
        if (h.gl) set_scene_gl_state();
        return h;
    }();
    return holder;
}

void report(benchmark::State& state, int64_t glyphs)
{
    state.counters["glyphs_per_frame"] = static_cast<double>(glyphs);
    state.counters["glyphs/s"] =
        benchmark::Counter(static_cast<double>(glyphs * state.iterations()), benchmark::Counter::kIsRate);
}

// The context and the case's recorded frame, or false with the benchmark
// marked skipped.
bool prepare(benchmark::State& state, const frame_case& c, std::vector<glrecord::gl_record>& calls)
{
    if (!context().gl) {
        state.SkipWithError(context().error.c_str());
        return false;
    }
    calls = record_frame(c);
    return true;
}

void bm_direct(benchmark::State& state, const frame_case* c)
{
    std::vector<glrecord::gl_record> calls;
    if (!prepare(state, *c, calls)) return;
    use_settings(*c);
    for (auto _ : state) {
        draw_scene(x_angle, y_angle, z_angle);
        glFinish();
    }
    report(state, glyphs_of(calls));
}

void bm_replay(benchmark::State& state, const frame_case* c)
{
    std::vector<glrecord::gl_record> calls;
    if (!prepare(state, *c, calls)) return;
    for (auto _ : state) {
        replay(calls);
        glFinish();
    }
    report(state, glyphs_of(calls));
}

void* lookup(const char* name, void* context) { return static_cast<offscreen_gl*>(context)->proc(name); }

// The kept frame's block size from --block_vertices, or 0 for the viewer's.
int64_t block_vertices = 0;

// Made once: the pool of every core lives with it.
kept_scene* fast_scene()
{
    static std::unique_ptr<kept_scene> scene = [] {
        std::string error;
        std::unique_ptr<kept_scene> made;
        if (context().gl) made = kept_scene::create(lookup, context().gl.get(), error);
        if (made && block_vertices > 0) made->drawer().set_block_vertices(block_vertices);
        return made;
    }();
    return scene.get();
}

// The kept scene drawn, + glFinish: no recompute while the settings stay as they are.
void draw_kept(kept_scene& scene)
{
    scene.draw(x_angle, y_angle, z_angle);
    glFinish();
}

// follow_jxb flipped, so the same glyphs are recomputed and drawn, + glFinish.
void draw_changed(kept_scene& scene)
{
    flip_setting(setting::follow_jxb);
    draw_kept(scene);
}

void report_allocations(benchmark::State& state, int64_t allocations)
{
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

bool prepare_fast(benchmark::State& state, const frame_case& c)
{
    if (!context().gl || !fast_scene()) {
        state.SkipWithError("no context with vertex arrays");
        return false;
    }
    use_settings(c);
    return true;
}

void bm_kept(benchmark::State& state, const frame_case* c)
{
    if (!prepare_fast(state, *c)) return;
    kept_scene& scene = *fast_scene();
    draw_kept(scene);
    const uint64_t recomputes = scene.frame().recomputes();
    const int64_t before = allocation_count();
    for (auto _ : state) draw_kept(scene);
    const int64_t allocations = allocation_count() - before;
    if (scene.frame().recomputes() != recomputes) state.SkipWithError("an unchanged frame was recomputed");
    report(state, scene.frame().arrays().glyphs);
    report_allocations(state, allocations);
}

void bm_rotate(benchmark::State& state, const frame_case* c)
{
    if (!prepare_fast(state, *c)) return;
    kept_scene& scene = *fast_scene();
    int32_t x = x_angle, y = y_angle;
    scene.draw(x, y, z_angle);
    glFinish();
    const uint64_t recomputes = scene.frame().recomputes();
    const int64_t before = allocation_count();
    for (auto _ : state) {
        x = spin_step(x, 1.0f);
        y = spin_step(y, 1.0f);
        scene.draw(x, y, z_angle);
        glFinish();
    }
    const int64_t allocations = allocation_count() - before;
    if (scene.frame().recomputes() != recomputes) state.SkipWithError("a turn of the view recomputed the frame");
    report(state, scene.frame().arrays().glyphs);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    report_allocations(state, allocations);
}

void bm_changed(benchmark::State& state, const frame_case* c)
{
    if (!prepare_fast(state, *c)) return;
    kept_scene& scene = *fast_scene();
    scene.draw(x_angle, y_angle, z_angle);
    flip_setting(setting::follow_jxb);
    scene.draw(x_angle, y_angle, z_angle);
    const int64_t before = allocation_count();
    for (auto _ : state) draw_changed(scene);
    const int64_t allocations = allocation_count() - before;
    report(state, scene.frame().arrays().glyphs);
    state.counters["threads"] = scene.threads();
    report_allocations(state, allocations);
}

constexpr GLenum array_buffer = 0x8892;  // GL_ARRAY_BUFFER

// Mesa alone drawing `arrays` from `buffer` (upload()) under the scene's
// rotation, with the colours laid out as the kept frame's are.
void draw_arrays_alone(const array_gl& gl, GLuint buffer, const frame_arrays& arrays)
{
    const int64_t glyphs = arrays.glyphs;
    begin_scene_frame(x_angle, y_angle, z_angle);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.bind_buffer(array_buffer, buffer);
    gl.vertex_pointer(3, GL_FLOAT, 0, nullptr);
    gl.color_pointer(4, GL_FLOAT, arrays.color_stride(),
                     reinterpret_cast<const void*>(static_cast<intptr_t>(glyphs) * 24));
    gl.enable_client_state(GL_COLOR_ARRAY);
    gl.draw_arrays(GL_LINES, 0, static_cast<GLsizei>(glyphs * 2));
    gl.disable_client_state(GL_COLOR_ARRAY);
    gl.bind_buffer(array_buffer, 0);
    end_scene_frame();
}

GLuint upload(const array_gl& gl, const frame_arrays& arrays)
{
    const intptr_t vertex_bytes = static_cast<intptr_t>(arrays.glyphs) * 24;
    // One colour per glyph after 2 floats of room, or one per vertex.
    const intptr_t color_bytes = static_cast<intptr_t>(arrays.glyphs) * (arrays.glyph_colors ? 16 : 32) + 16;
    GLuint buffer = 0;
    gl.gen_buffers(1, &buffer);
    gl.bind_buffer(array_buffer, buffer);
    gl.buffer_data(array_buffer, vertex_bytes + color_bytes, nullptr, 0x88E4 /* GL_STATIC_DRAW */);
    // The glyphs drawn, one after the other (the kept frame's runs have gaps).
    intptr_t at = 0;
    for_each_span(arrays, [&](uint32_t, int64_t first, int64_t count) {
        gl.buffer_sub_data(array_buffer, at * 12, count * 12, arrays.vertices.data() + first * 3);
        if (arrays.glyph_colors) {
            gl.buffer_sub_data(array_buffer, vertex_bytes + 8 + at * 8, count * 8, arrays.drawn_color(first));
        } else {
            gl.buffer_sub_data(array_buffer, vertex_bytes + at * 16, count * 16, arrays.colors.data() + first * 4);
        }
        at += count;
    });
    gl.bind_buffer(array_buffer, 0);
    return buffer;
}

double seconds_of(void (*fn)(void*), void* context)
{
    const auto start = std::chrono::steady_clock::now();
    fn(context);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bm_paired(benchmark::State& state, const frame_case* c)
{
    if (!prepare_fast(state, *c)) return;
    array_gl gl;
    if (!load_array_gl(lookup, context().gl.get(), gl) || !gl.gen_buffers) return state.SkipWithError("no buffers");
    kept_scene& scene = *fast_scene();
    scene.draw(x_angle, y_angle, z_angle);
    const display_values values = read_display_values();
    frame_arrays arrays;
    compute_frame(values, arrays, int64_t{1} << 40);
    const GLuint buffer = upload(gl, arrays);
    struct parts {
        kept_scene& scene;
        const array_gl& gl;
        GLuint buffer;
        const display_values& values;
        frame_arrays& arrays;
        worker_pool* pool;
    } p{scene, gl, buffer, values, arrays, nullptr};
    static worker_pool every_core;
    p.pool = &every_core;
    double kept = 0, alone = 0, changed = 0, compute = 0, compute_all = 0;
    for (auto _ : state) {
        const double k = seconds_of([](void* v) { draw_kept(static_cast<parts*>(v)->scene); }, &p);
        const double a = seconds_of(
            [](void* v) {
                const parts& q = *static_cast<parts*>(v);
                draw_arrays_alone(q.gl, q.buffer, q.arrays);
                glFinish();
            },
            &p);
        const double ch = seconds_of([](void* v) { draw_changed(static_cast<parts*>(v)->scene); }, &p);
        const double co = seconds_of(
            [](void* v) {
                const parts& q = *static_cast<parts*>(v);
                compute_frame(q.values, q.arrays, int64_t{1} << 40);
            },
            &p);
        const double all = seconds_of(
            [](void* v) {
                const parts& q = *static_cast<parts*>(v);
                compute_frame(q.values, q.arrays, int64_t{1} << 40, q.pool);
            },
            &p);
        compute_all += all;
        kept += k;
        alone += a;
        changed += ch;
        compute += co;
        state.SetIterationTime(k + a + ch + co + all);
    }
    gl.delete_buffers(1, &buffer);
    const double n = static_cast<double>(state.iterations());
    const double cores = scene.threads();
    state.counters["kept_ms"] = kept / n * 1e3;
    state.counters["arrays_ms"] = alone / n * 1e3;
    state.counters["changed_ms"] = changed / n * 1e3;
    state.counters["compute_ms"] = compute / n * 1e3;
    state.counters["kept_ratio"] = kept / alone;
    state.counters["changed_ratio"] = changed / (alone + compute / cores * 1.5);
    state.counters["compute_all_ms"] = compute_all / n * 1e3;
    state.counters["changed_over_draw_and_compute"] = changed / (alone + compute_all);
    state.counters["threads"] = cores;
    state.counters["glyphs_per_frame"] = static_cast<double>(arrays.glyphs);
}

// Mesa alone: the arrays of the case uploaded once, then per frame the scene's
// clear, rotation and translation and one glDrawArrays from the buffer.
void bm_arrays(benchmark::State& state, const frame_case* c)
{
    if (!prepare_fast(state, *c)) return;
    array_gl gl;
    if (!load_array_gl(lookup, context().gl.get(), gl) || !gl.gen_buffers) {
        state.SkipWithError("no buffer objects");
        return;
    }
    frame_arrays arrays;
    compute_frame(read_display_values(), arrays, int64_t{1} << 40);
    const GLuint buffer = upload(gl, arrays);
    // One frame before the timing, as the kept frame has had one.
    draw_arrays_alone(gl, buffer, arrays);
    glFinish();
    for (auto _ : state) {
        draw_arrays_alone(gl, buffer, arrays);
        glFinish();
    }
    gl.delete_buffers(1, &buffer);
    report(state, arrays.glyphs);
}

}  // namespace

int main(int argc, char** argv)
{
    block_vertices = take_block_flag(argc, argv);
    if (block_vertices < 0) return 2;
    benchmark::Initialize(&argc, argv);
    // Direct and replay of one case side by side, so their ratio holds.
    for (const frame_case& c : bench_frames::main_cases) {
        benchmark::RegisterBenchmark((std::string("direct/") + c.name).c_str(), bm_direct, &c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.3);
        benchmark::RegisterBenchmark((std::string("replay/") + c.name).c_str(), bm_replay, &c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.3);
    }
    for (const frame_case& c : bench_frames::main_cases) {
        benchmark::RegisterBenchmark((std::string("paired/") + c.name).c_str(), bm_paired, &c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(2.0);
    }
    for (const frame_case& c : bench_frames::main_cases) {
        using bench_fn = void (*)(benchmark::State&, const frame_case*);
        const std::pair<const char*, bench_fn> kinds[] = {
            {"kept/", bm_kept}, {"arrays/", bm_arrays}, {"changed/", bm_changed}, {"rotate/", bm_rotate}};
        for (auto [name, fn] : kinds) {
            // Turning runs long enough for a few frames of the whole volume.
            const double min_time = fn == bm_rotate ? 3.0 : 0.3;
            benchmark::RegisterBenchmark((std::string(name) + c.name).c_str(), fn, &c)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(min_time);
        }
    }
    if (context().gl) std::printf("renderer: %s\n", context().gl->renderer().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
