#pragma once

// Checks of frames computed into arrays: two frames compared as the drawer
// reads them, arrays against the calls of the glyph-by-glyph frame, the
// pools the recompute runs on, and the one check that a recompute on any
// pool, and into arrays that held another frame, gives the sequential frame.

#include "tests/support/setting_words.h"
#include "glrecord/glrecord.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_compute.h"
#include "render/kept/worker_pool.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

// A vertex budget no test frame reaches.
constexpr int64_t no_budget = int64_t{1} << 40;

// Everything the drawer reads: counts, spans, and the vertices and colours in use.
inline ::testing::AssertionResult same_frame(const frame_arrays& a, const frame_arrays& b)
{
    if (a.glyphs != b.glyphs || a.strip_points != b.strip_points) {
        return ::testing::AssertionFailure() << a.glyphs << " glyphs and " << a.strip_points << " line points against "
                                             << b.glyphs << " and " << b.strip_points;
    }
    if (a.spans != b.spans) return ::testing::AssertionFailure() << "the spans differ";
    const size_t v = static_cast<size_t>(a.vertex_count());
    if (v == 0) return ::testing::AssertionSuccess();  // empty storage may have no address
    if (std::memcmp(a.vertices.data(), b.vertices.data(), v * 3 * sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "the vertices differ";
    }
    if (std::memcmp(a.colors.data(), b.colors.data(), v * 4 * sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "the colours differ";
    }
    return ::testing::AssertionSuccess();
}

// The arrays hold what the frame handed the GL in immediate mode (`calls`):
// every vertex, bit for bit (any NaN for a NaN), with the colour current at
// it (alpha 1 after glColor3fv), and one line-strip span per GL_LINE_STRIP
// block, in order.
inline ::testing::AssertionResult arrays_hold_the_calls(const std::vector<glrecord::gl_record>& calls,
                                                        const frame_arrays& arrays)
{
    auto same = [](float a, float b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, 4) == 0; };
    float color[4] = {0, 0, 0, 0};
    int64_t vertex = 0;
    std::vector<array_span> strips;
    for (const glrecord::gl_record& r : calls) {
        if (r.call == glrecord::gl_call::color3fv || r.call == glrecord::gl_call::color4fv) {
            std::memcpy(color, r.f, sizeof color);
            if (r.call == glrecord::gl_call::color3fv) color[3] = 1.0f;
        } else if (r.call == glrecord::gl_call::begin && r.e[0] == GL_LINE_STRIP) {
            strips.push_back({span_line_strip, vertex, 0});
        } else if (r.call == glrecord::gl_call::begin && r.e[0] != GL_LINES) {
            return ::testing::AssertionFailure() << "a block of mode " << r.e[0];
        } else if (r.call == glrecord::gl_call::vertex3f) {
            if (vertex >= arrays.vertex_count()) {
                return ::testing::AssertionFailure() << "more vertices than the arrays' " << arrays.vertex_count();
            }
            for (int i = 0; i < 3; ++i) {
                if (!same(r.f[i], arrays.vertices[vertex * 3 + i])) {
                    return ::testing::AssertionFailure() << "vertex " << vertex << " differs";
                }
            }
            for (int i = 0; i < 4; ++i) {
                if (color[i] != arrays.colors[vertex * 4 + i]) {
                    return ::testing::AssertionFailure() << "the colour of vertex " << vertex << " differs";
                }
            }
            ++vertex;
        } else if (r.call == glrecord::gl_call::end && !strips.empty() && strips.back().count == 0 &&
                   vertex > strips.back().first) {
            strips.back().count = vertex - strips.back().first;
        }
    }
    if (vertex != arrays.vertex_count()) {
        return ::testing::AssertionFailure()
               << vertex << " vertices drawn, " << arrays.vertex_count() << " in the arrays";
    }
    std::vector<array_span> kept_strips;
    for (const array_span& s : arrays.spans) {
        if (s.mode == span_line_strip) kept_strips.push_back(s);
    }
    if (kept_strips != strips) return ::testing::AssertionFailure() << "the line strips differ";
    return ::testing::AssertionSuccess();
}

// One pool for the whole test program with more threads than some frames
// have grid points, and one of the machine's own size.
inline worker_pool& small_pool()
{
    static worker_pool pool(5);
    return pool;
}
inline worker_pool& machine_pool()
{
    static worker_pool pool;
    return pool;
}

// The frame of the current settings drawn glyph by glyph with its GL calls
// recorded, then computed into `arrays` on the small pool: the arrays hold
// those calls (see arrays_hold_the_calls).
inline ::testing::AssertionResult arrays_hold_the_drawn_frame(frame_arrays& arrays)
{
    glrecord::recorder rec;
    glrecord::set_sink(&rec);
    draw_frame();
    glrecord::set_sink(nullptr);
    if (compute_frame(read_display_values(), arrays, no_budget, &small_pool()) != compute_outcome::done) {
        return ::testing::AssertionFailure() << "the frame was not computed";
    }
    return arrays_hold_the_calls(rec.calls, arrays);
}

// The frame of `values` computed on this thread, on the small pool and on
// the machine's pool equals `sequential`; so does it computed into arrays
// that first held the frame of `larger_words` (only the new frame counts).
// Leaves the settings at `larger_words`.
inline void expect_every_recompute_equals(const frame_arrays& sequential, const display_values& values,
                                          const std::vector<std::string>& larger_words)
{
    frame_arrays alone, few, many;
    ASSERT_EQ(compute_frame(values, alone, no_budget), compute_outcome::done);
    ASSERT_EQ(compute_frame(values, few, no_budget, &small_pool()), compute_outcome::done);
    ASSERT_EQ(compute_frame(values, many, no_budget, &machine_pool()), compute_outcome::done);
    EXPECT_TRUE(same_frame(alone, sequential)) << "one thread";
    EXPECT_TRUE(same_frame(few, sequential)) << small_pool().threads() << " threads";
    EXPECT_TRUE(same_frame(many, sequential)) << machine_pool().threads() << " threads";

    frame_arrays reused;
    use_words(larger_words);
    ASSERT_EQ(compute_frame(read_display_values(), reused, no_budget, &small_pool()), compute_outcome::done);
    ASSERT_EQ(compute_frame(values, reused, no_budget, &small_pool()), compute_outcome::done);
    EXPECT_TRUE(same_frame(reused, sequential)) << "reused arrays";
}

}  // namespace test_support
