// The frame as items: the GL drawer's calls for each item (the table colour
// first, magnitude colours inside the block, a traced line as one strip), and
// the walk's items themselves: every glyph carries its grid point, each grid
// point off the z axis gives its B line and then its J line, and the items
// counted by kind are the blocks the drawn frame's calls give.

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/colour/color_map.h"
#include "render/field/field_lines.h"
#include "render/frame/frame.h"
#include "render/frame/gl_drawer.h"
#include "render/frame/kind_counter.h"
#include "render/frame/line_tracer.h"
#include "render/settings/display_settings.h"
#include "tests/support/setting_words.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using glrecord::gl_call;
using glrecord::gl_record;

// The GL drawer drawing through the recording GL.
class GlDrawer : public ::testing::Test {
protected:
    void SetUp() override { glrecord::set_sink(&recorder); }
    void TearDown() override { glrecord::set_sink(nullptr); }
    glrecord::recorder recorder;
    gl_drawer drawer{glrecord::recording_gl()};
};

void expect_color(const gl_record& r, gl_call call, const float* rgba)
{
    EXPECT_EQ(r.call, call);
    const int components = call == gl_call::color4fv ? 4 : 3;
    for (int c = 0; c < components; ++c) EXPECT_EQ(r.f[c], rgba[c]) << "component " << c;
}

TEST_F(GlDrawer, AGlyphSetsItsTableColourFirstAndAMagnitudeColourInsideTheBlock)
{
    const float o[3] = {1, 2, 3}, t[3] = {4, 5, 6};
    const float magnitude_rgba[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    const struct {
        glyph_kind kind;
        item_coloring coloring;
        gl_call table_call;
    } cases[] = {
        {glyph_kind::axes, item_coloring::table, gl_call::color3fv},
        {glyph_kind::basis, item_coloring::table, gl_call::color4fv},
        {glyph_kind::b, item_coloring::magnitude, gl_call::color4fv},
        {glyph_kind::j_chain, item_coloring::deferred, gl_call::color4fv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(glyph_kinds::info(c.kind).printed);
        recorder.calls.clear();
        const bool by_magnitude = c.coloring == item_coloring::magnitude;
        const float* rgba = by_magnitude ? magnitude_rgba : glyph_kinds::info(c.kind).rgba;
        drawer.glyph(frame_glyph{c.kind, o, t, rgba, c.coloring, 5.0f, 1.0f, nullptr});
        const auto& calls = recorder.calls;
        ASSERT_EQ(calls.size(), by_magnitude ? 6u : 5u);
        expect_color(calls[0], c.table_call, glyph_kinds::info(c.kind).rgba);
        EXPECT_EQ(calls[1].call, gl_call::begin);
        EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_LINES));
        size_t v = 2;
        if (by_magnitude) expect_color(calls[v++], gl_call::color4fv, magnitude_rgba);
        EXPECT_EQ(glrecord::format_record(calls[v]), "glVertex3f 1 2 3");
        EXPECT_EQ(glrecord::format_record(calls[v + 1]), "glVertex3f 4 5 6");
        EXPECT_EQ(calls.back().call, gl_call::end);
    }
}

// A traced line through the tracer the frame uses, as the walk hands it over.
frame_strip traced_strip(field_kind field, const magnitude_range* range)
{
    line_tracer& tracer = thread_line_tracer();
    const float seed[3] = {3.0f, 1.0f, 2.5f};
    const field_line& line = tracer.trace(field, seed, 9, 20);
    const glyph_kind kind = field == field_kind::b ? glyph_kind::b_field_line : glyph_kind::j_field_line;
    return frame_strip{kind,
                       static_cast<int64_t>(line.size()),
                       line.points.data(),
                       line.magnitude.data(),
                       tracer.point_colors(line, kind, range),
                       range ? item_coloring::magnitude : item_coloring::table,
                       9};
}

TEST_F(GlDrawer, ALineIsOneStripInItsChainsColour)
{
    for (field_kind field : {field_kind::b, field_kind::j}) {
        recorder.calls.clear();
        const frame_strip s = traced_strip(field, nullptr);
        ASSERT_GT(s.count, 10);
        drawer.strip(s);
        const auto& calls = recorder.calls;
        ASSERT_EQ(calls.size(), static_cast<size_t>(s.count) + 3);
        const glyph_kind chain = field == field_kind::b ? glyph_kind::b_chain : glyph_kind::j_chain;
        expect_color(calls[0], gl_call::color4fv, glyph_kinds::info(chain).rgba);
        EXPECT_EQ(calls[1].call, gl_call::begin);
        EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_LINE_STRIP));
        for (int64_t i = 0; i < s.count; ++i) {
            ASSERT_EQ(calls[2 + i].call, gl_call::vertex3f);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(calls[2 + i].f[c], s.points[3 * i + c]);
        }
        EXPECT_EQ(calls.back().call, gl_call::end);
    }
}

TEST_F(GlDrawer, MagnitudeColoursEachPointOfALineOpaque)
{
    const frame_strip plain = traced_strip(field_kind::j, nullptr);
    magnitude_range range{1e300, 0.0};
    for (int64_t i = 0; i < plain.count; ++i) {
        range.min = std::min(range.min, plain.magnitudes[i]);
        range.max = std::max(range.max, plain.magnitudes[i]);
    }
    const frame_strip s = traced_strip(field_kind::j, &range);
    drawer.strip(s);
    const float alpha = magnitude_alpha;
    expect_color(recorder.calls[0], gl_call::color4fv, glyph_kinds::info(glyph_kind::j_chain).rgba);
    int64_t point = 0;
    for (size_t i = 2; i < recorder.calls.size(); ++i) {
        if (recorder.calls[i].call != gl_call::vertex3f) continue;
        float expected[4];
        magnitude_color(s.magnitudes[point], range, alpha, expected);
        SCOPED_TRACE(point);
        expect_color(recorder.calls[i - 1], gl_call::color4fv, expected);
        ++point;
    }
    EXPECT_EQ(point, s.count);
}

// ---------------------------------------------------------------------------
// The walk's items

// Keeps every item's kind, and the glyphs as they come.
class item_list : public frame_item_sink {
public:
    struct glyph_item {
        glyph_kind kind;
        float origin[3];
        float r, theta;
    };
    void glyph(const frame_glyph& g) override
    {
        kinds.push_back(g.kind);
        glyphs.push_back({g.kind, {g.origin[0], g.origin[1], g.origin[2]}, g.r, g.theta});
    }
    void axes(const frame_axes&) override { kinds.push_back(glyph_kind::axes); }
    void strip(const frame_strip& s) override
    {
        kinds.push_back(s.kind);
        strip_points += s.count;
    }
    std::vector<glyph_kind> kinds;
    std::vector<glyph_item> glyphs;
    int64_t strip_points = 0;
};

class WalkItems : public ::testing::Test {
protected:
    void TearDown() override { reset_display_settings(); }
};

// Each glyph carries the grid point it belongs to: the glyphs that start at
// the grid point start at that radius and polar angle, and the chain links
// that follow carry the same point.
TEST_F(WalkItems, EveryGlyphCarriesItsGridPoint)
{
    test_support::use_words({"rez=5", "render_shell=0", "render_basis=1", "render_jxb=1", "follow=3"});
    item_list items;
    ASSERT_TRUE(walk_frame(read_display_values(), items));
    ASSERT_FALSE(items.glyphs.empty());
    float r = -1.0f, theta = -1.0f;
    int points = 0;
    for (const auto& g : items.glyphs) {
        if (g.kind == glyph_kind::b) {
            r = g.r;
            theta = g.theta;
            ++points;
        }
        SCOPED_TRACE(::testing::Message() << "grid point " << points << ", " << glyph_kinds::info(g.kind).printed);
        EXPECT_EQ(g.r, r);
        EXPECT_EQ(g.theta, theta);
        if (g.kind == glyph_kind::b_chain || g.kind == glyph_kind::j_chain) continue;
        const double x = g.origin[0], y = g.origin[1], z = g.origin[2];
        const double radius = std::sqrt(x * x + y * y + z * z);
        EXPECT_NEAR(radius, r, 1e-5 * (1.0 + r));
        if (radius > 0.0) {
            EXPECT_NEAR(std::atan2(std::sqrt(x * x + y * y), z), theta, 1e-5);
        }
    }
    EXPECT_EQ(points, 5 * 5 * 5);
}

// With field_lines, each grid point's B line follows its B glyph and its J
// line its J glyph, on the z axis (the first row) too: there both fields lie
// along the axis and their lines run along it.
TEST_F(WalkItems, EachGridPointGivesItsBThenItsJLineTheAxisToo)
{
    test_support::use_words({"field_lines=1", "rez=4"});
    item_list items;
    ASSERT_TRUE(walk_frame(read_display_values(), items));
    std::string pattern;  // one letter per item other than the axes
    for (glyph_kind k : items.kinds) {
        switch (k) {
        case glyph_kind::b: pattern += 'b'; break;
        case glyph_kind::j: pattern += 'j'; break;
        case glyph_kind::b_field_line: pattern += 'B'; break;
        case glyph_kind::j_field_line: pattern += 'J'; break;
        case glyph_kind::axes: break;
        default: pattern += '?'; break;
        }
    }
    std::string expected;
    for (int row = 0; row < 4; ++row) {
        for (int step = 0; step < 4; ++step) expected += "bBjJ";
    }
    EXPECT_EQ(pattern, expected);
    EXPECT_GT(items.strip_points, 2 * 12 * 2);
}

// The counts of `gl_sp_frame --summary` from the items equal those read back
// from the calls of the frame drawn through the recording GL, kind by kind.
TEST_F(WalkItems, CountedByKindTheyAreTheDrawnFramesBlocks)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"rez=4", "render_shell=0", "render_basis=1", "render_jxb=1", "normalize=0"},
        {"field_lines=1", "rez=5"},
        {"field_lines=1", "color_by_magnitude=1", "rez=3", "render_shell=0", "follow_boost=1"},
        {"color_by_magnitude=1", "render_half=1", "render_jxb=1"},
        {"render_axes=0", "follow_b=0", "field_lines=1", "shell_distance=-3"},
    };
    for (const auto& words : cases) {
        SCOPED_TRACE(::testing::PrintToString(words));
        test_support::use_words(words);
        kind_counter items;
        ASSERT_TRUE(walk_frame(read_display_values(), items));
        glrecord::glyph_counter drawn;
        glrecord::set_sink(&drawn);
        draw_frame();
        glrecord::set_sink(nullptr);
        EXPECT_EQ(drawn.others(), 0);
        int64_t total = 0;
        for (int slot = 0; slot < glyph_kinds::count; ++slot) {
            const glyph_kind kind = glyph_kinds::at(slot).kind;
            EXPECT_EQ(items.count(kind), drawn.glyphs(kind)) << glyph_kinds::at(slot).printed;
            total += items.count(kind);
        }
        EXPECT_EQ(total, drawn.total_glyphs());
        EXPECT_GT(total, 0);
    }
}

}  // namespace
