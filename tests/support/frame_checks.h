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

// What a frame draws, as the drawer reads it from arrays or as the GL is
// handed it in immediate mode: its draw calls in order (a GL_LINES run's
// glyphs that draw nothing left out, GL_LINES runs that meet joined), each
// vertex with its colour, and the colour left current.
struct drawn_frame {
    struct vertex {
        float xyz[3];
        float rgba[4];
    };
    std::vector<array_span> calls;  // first: index into `vertices`
    std::vector<vertex> vertices;
    bool has_color_after = false;
    float color_after[4] = {0, 0, 0, 0};

    // Adds a run of `count` vertices of `mode`.
    void add(uint32_t mode, const vertex* v, int64_t count)
    {
        const int64_t at = static_cast<int64_t>(vertices.size());
        for (int64_t i = 0; i < count; i += mode == span_lines ? 2 : 1) {
            if (mode == span_lines) {
                if (i + 1 >= count) break;
                if (draws_nothing(v[i].xyz, v[i + 1].xyz)) continue;
                vertices.push_back(v[i]);
                vertices.push_back(v[i + 1]);
            } else {
                vertices.push_back(v[i]);
            }
        }
        const int64_t added = static_cast<int64_t>(vertices.size()) - at;
        if (added == 0) return;
        if (mode == span_lines && !calls.empty() && calls.back().mode == span_lines &&
            calls.back().first + calls.back().count == at) {
            calls.back().count += added;
        } else {
            calls.push_back({mode, at, added});
        }
    }
};

inline drawn_frame drawn_from_arrays(const frame_arrays& a)
{
    drawn_frame d;
    const array_span whole{span_lines, 0, a.vertex_count()};
    const std::vector<array_span> spans = a.spans.empty() ? std::vector<array_span>{whole} : a.spans;
    for (const array_span& s : spans) {
        std::vector<drawn_frame::vertex> run(static_cast<size_t>(s.count));
        for (int64_t i = 0; i < s.count; ++i) {
            std::memcpy(run[static_cast<size_t>(i)].xyz, a.vertices.data() + (s.first + i) * 3, 3 * sizeof(float));
            std::memcpy(run[static_cast<size_t>(i)].rgba, a.drawn_color(s.first + i), 4 * sizeof(float));
        }
        d.add(s.mode, run.data(), s.count);
    }
    if (a.vertex_count() > 0 || a.has_final_color) {
        d.has_color_after = true;
        std::memcpy(d.color_after, a.color_after(), sizeof d.color_after);
    }
    return d;
}

// Bit for bit, any NaN for a NaN.
inline bool same_floats(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (std::isnan(a[i]) ? !std::isnan(b[i]) : std::memcmp(a + i, b + i, sizeof(float)) != 0) return false;
    }
    return true;
}

inline ::testing::AssertionResult same_drawing(const drawn_frame& a, const drawn_frame& b)
{
    if (a.vertices.size() != b.vertices.size()) {
        return ::testing::AssertionFailure() << a.vertices.size() << " vertices drawn against " << b.vertices.size();
    }
    if (a.calls != b.calls) return ::testing::AssertionFailure() << "the draw calls differ";
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        if (!same_floats(a.vertices[i].xyz, b.vertices[i].xyz, 3)) {
            return ::testing::AssertionFailure() << "vertex " << i << " differs";
        }
        if (!same_floats(a.vertices[i].rgba, b.vertices[i].rgba, 4)) {
            return ::testing::AssertionFailure() << "the colour of vertex " << i << " differs";
        }
    }
    if (a.has_color_after != b.has_color_after ||
        (a.has_color_after && !same_floats(a.color_after, b.color_after, 4))) {
        return ::testing::AssertionFailure() << "the colour left current differs";
    }
    return ::testing::AssertionSuccess();
}

// The two frames draw the same (see drawn_frame), and hold as many line points.
inline ::testing::AssertionResult same_frame(const frame_arrays& a, const frame_arrays& b)
{
    if (a.strip_points != b.strip_points) {
        return ::testing::AssertionFailure() << a.strip_points << " line points against " << b.strip_points;
    }
    return same_drawing(drawn_from_arrays(a), drawn_from_arrays(b));
}

// The arrays draw what the frame handed the GL in immediate mode (`calls`):
// every vertex, bit for bit (any NaN for a NaN), with the colour current at
// it (alpha 1 after glColor3fv), in GL_LINES blocks and one line strip per
// GL_LINE_STRIP block, in order, the glyphs that draw nothing apart; and
// they leave the frame's last colour current.
inline ::testing::AssertionResult arrays_hold_the_calls(const std::vector<glrecord::gl_record>& calls,
                                                        const frame_arrays& arrays)
{
    drawn_frame handed;
    float color[4] = {0, 0, 0, 0};
    bool colored = false;
    uint32_t mode = 0;
    std::vector<drawn_frame::vertex> block;
    for (const glrecord::gl_record& r : calls) {
        if (r.call == glrecord::gl_call::color3fv || r.call == glrecord::gl_call::color4fv) {
            std::memcpy(color, r.f, sizeof color);
            if (r.call == glrecord::gl_call::color3fv) color[3] = 1.0f;
            colored = true;
        } else if (r.call == glrecord::gl_call::begin) {
            if (r.e[0] != GL_LINES && r.e[0] != GL_LINE_STRIP) {
                return ::testing::AssertionFailure() << "a block of mode " << r.e[0];
            }
            mode = r.e[0] == GL_LINES ? span_lines : span_line_strip;
            block.clear();
        } else if (r.call == glrecord::gl_call::vertex3f) {
            drawn_frame::vertex v;
            std::memcpy(v.xyz, r.f, sizeof v.xyz);
            std::memcpy(v.rgba, color, sizeof v.rgba);
            block.push_back(v);
        } else if (r.call == glrecord::gl_call::end) {
            handed.add(mode, block.data(), static_cast<int64_t>(block.size()));
            block.clear();
        }
    }
    if (!handed.vertices.empty() || (colored && arrays.has_final_color)) {
        handed.has_color_after = true;
        std::memcpy(handed.color_after, color, sizeof color);
    }
    return same_drawing(handed, drawn_from_arrays(arrays));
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
