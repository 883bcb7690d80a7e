// Magnitude colours: order along the map, clamping, the frame's range, and the
// legend drawn for exactly the range it was given.

#include "glrecord/glrecord.h"
#include "render/colour/color_map.h"
#include "render/colour/frame_colors.h"
#include "render/settings/display_settings.h"
#include "render/colour/legend.h"
#include "render/field/physical_field.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Distance along the map's polyline of control colours, found by sampling it.
double along_map(const float rgba[4])
{
    // The first position that shows the colour.
    double best = 1e9, where = -1.0;
    for (int i = 0; i <= 4096; ++i) {
        float c[4];
        map_color_at(i / 4096.0, 1.0f, c);
        const double d = std::hypot(c[0] - rgba[0], c[1] - rgba[1], c[2] - rgba[2]);
        if (d < best - 1e-9) {
            best = d;
            where = i / 4096.0;
        }
    }
    return where;
}

TEST(ColorMap, LargerMagnitudesLieFurtherAlong)
{
    const magnitude_range range{1e-3, 1e5};
    double previous = -1.0;
    for (double m = 1e-3; m <= 1e5; m *= 3.7) {
        float c[4];
        magnitude_color(m, range, 0.3f, c);
        EXPECT_EQ(c[3], 0.3f);
        const double t = along_map(c);
        EXPECT_GT(t, previous) << "magnitude " << m;
        // The map is 256 steps: a position finds its own entry's colour.
        EXPECT_NEAR(t, std::floor(map_position(m, range) * 256.0) / 256.0, 1.0 / 2048);
        previous = t;
    }
    // The map runs dark purple to yellow and gets lighter all the way.
    float low[4], high[4];
    map_color_at(0.0, 1.0f, low);
    map_color_at(1.0, 1.0f, high);
    EXPECT_GT(low[2], low[1]);
    EXPECT_GT(high[0] + high[1], 1.7f);
    // Equal steps on the log scale: a decade is a decade wherever it is.
    EXPECT_NEAR(map_position(1e0, range) - map_position(1e-1, range), 1.0 / 8, 1e-12);
    EXPECT_NEAR(map_position(1e5, range) - map_position(1e4, range), 1.0 / 8, 1e-12);
}

// The table is viridis entry for entry: a few entries against matplotlib's
// own listed map, read by python3 at test time (python3-matplotlib), and the
// lookup matplotlib makes for a map of 256 colours (entry floor(256 t)).
TEST(ColorMap, IsViridisEntryForEntry)
{
    const int entries[] = {0, 25, 32, 153, 160, 242, 255};
    std::string script = "from matplotlib._cm_listed import _viridis_data as d; print(len(d))";
    for (int e : entries) script += "; print(*d[" + std::to_string(e) + "])";
    std::string out;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string command = std::string(python) + " -c \"" + script + "\" 2>/dev/null";
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[256];
            out.clear();
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            if (pclose(p) == 0) break;
            out.clear();
        }
    }
    if (out.empty()) GTEST_SKIP() << "python3 with matplotlib is not installed (scripts/setup.sh --test installs it)";
    std::istringstream in(out);
    int count = 0;
    in >> count;
    ASSERT_EQ(count, color_map_entries);
    for (int e : entries) {
        SCOPED_TRACE(e);
        double want[3];
        in >> want[0] >> want[1] >> want[2];
        ASSERT_TRUE(in);
        const float* c = color_map_entry(e);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], want[k], 5e-7);
        // The positions that look the entry up: its first and its last.
        float at[4];
        map_color_at(e / 256.0, 1.0f, at);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(at[k], c[k]);
        map_color_at((e + 0.999) / 256.0, 1.0f, at);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(at[k], c[k]);
    }
    float end[4];
    map_color_at(1.0, 1.0f, end);
    EXPECT_EQ(end[0], color_map_entry(255)[0]);
}

TEST(ColorMap, ClampsOutsideTheRangeAndBadValuesToTheEnds)
{
    const magnitude_range range{2.0, 50.0};
    struct item {
        double magnitude;
        double position;
    };
    const item table[] = {{2.0, 0.0},  {1.0, 0.0}, {1e-30, 0.0},        {0.0, 0.0},     {-5.0, 0.0},
                          {50.0, 1.0}, {1e9, 1.0}, {std::nan(""), 0.0}, {INFINITY, 0.0}};
    for (const item& i : table) EXPECT_EQ(map_position(i.magnitude, range), i.position) << i.magnitude;
    float a[4], b[4];
    magnitude_color(1e9, range, 0.5f, a);
    map_color_at(1.0, 0.5f, b);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a[c], b[c]);
    map_color_at(7.0, 0.5f, a);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a[c], b[c]);
    EXPECT_EQ(map_position(3.0, magnitude_range{3.0, 3.0}), 0.0);
}

// The range of one field over a grid's points.
magnitude_range grid_range(field_kind kind, const frame_grid& grid)
{
    const frame_ranges ranges = grid_ranges_of(grid);
    return kind == field_kind::b ? ranges.b : ranges.j;
}

TEST(ColorMap, FrameRangeSpansTheGridPointsMagnitudes)
{
    // The initial shell, r = 100/11: check against a direct walk.
    frame_grid grid{11, true, 0, false, 9};
    for (field_kind kind : {field_kind::b, field_kind::j}) {
        const magnitude_range range = grid_range(kind, grid);
        ASSERT_TRUE(range.valid());
        double lo = 1e300, hi = 0.0;
        for (int j = 0; j < 11; ++j) {
            const float theta = static_cast<float>((3.141592653589793 / 11) * j);
            const double m = norm(field_at_point(kind, 9,
                                                 {static_cast<float>(100.0f / 11.0f * std::sin(theta)), 0.0,
                                                  static_cast<float>(100.0f / 11.0f * std::cos(theta))}));
            lo = std::min(lo, m);
            hi = std::max(hi, m);
        }
        // The walk here places its points in float coordinates, so it agrees
        // with the frame's exact (r, theta) field to float accuracy only.
        EXPECT_NEAR(range.min / lo, 1.0, 1e-5);
        EXPECT_NEAR(range.max / hi, 1.0, 1e-5);
        EXPECT_LT(range.min, range.max);
    }
    // All shells include r = 0, whose field is not a number: left out.
    grid.one_shell = false;
    EXPECT_TRUE(grid_range(field_kind::b, grid).valid());
    // One point, at the origin: no range.
    EXPECT_FALSE(grid_range(field_kind::b, frame_grid{1, true, 0, false, 9}).valid());
    EXPECT_FALSE(grid_range(field_kind::j, frame_grid{0, true, 0, false, 9}).valid());

    reset_display_settings();
    const frame_grid current = grid_of(read_display_values());
    EXPECT_EQ(current.rez, 11);
    EXPECT_TRUE(current.one_shell);
    EXPECT_EQ(current.n, 9);
}

TEST(Legend, LabelsAndBarShowTheGivenRange)
{
    struct item {
        field_quantity kind;
        magnitude_range range;
        const char* title;
        const char* low;
        const char* high;
    };
    const item table[] = {
        {field_quantity::b, {0.0123456, 2.5}, "|B|", "1.23e-2", "2.50e0"},
        {field_quantity::j, {4.5e3, 9.9961e7}, "|J|", "4.50e3", "1.00e8"},
        {field_quantity::b, {1e-12, 1e-12}, "|B|", "1.00e-12", "1.00e-12"},
    };
    for (const item& i : table) {
        const legend_layout l = make_legend(i.kind, i.range);
        EXPECT_EQ(l.range.min, i.range.min);
        EXPECT_EQ(l.range.max, i.range.max);
        EXPECT_STREQ(l.title, i.title);
        EXPECT_STREQ(l.low_label, i.low);
        EXPECT_STREQ(l.high_label, i.high);
        // The labels read back as the range's ends to three digits.
        EXPECT_NEAR(std::strtod(l.low_label, nullptr) / i.range.min, 1.0, 5e-3);
        EXPECT_NEAR(std::strtod(l.high_label, nullptr) / i.range.max, 1.0, 5e-3);
    }
    char text[16];
    format_magnitude(0.0, text);
    EXPECT_STREQ(text, "-");

    // The bar runs from the map's low end at the bottom to its high end at the top.
    glrecord::recorder rec;
    glrecord::set_sink(&rec);
    const legend_layout drawn = make_legend(field_quantity::j, table[1].range);
    draw_legends(&drawn, 1, whole_drawable(800, 800));
    glrecord::set_sink(nullptr);
    std::vector<const glrecord::gl_record*> bar_colors;
    bool in_quads = false, any_text = false;
    int push = 0, pop = 0;
    for (const auto& c : rec.calls) {
        if (c.call == glrecord::gl_call::begin) {
            in_quads = c.e[0] == GL_QUADS;
            any_text = any_text || c.e[0] == GL_LINES;
        }
        if (c.call == glrecord::gl_call::end) in_quads = false;
        if (in_quads && c.call == glrecord::gl_call::color4fv) bar_colors.push_back(&c);
        push += c.call == glrecord::gl_call::push_matrix;
        pop += c.call == glrecord::gl_call::pop_matrix;
    }
    ASSERT_EQ(bar_colors.size(), static_cast<size_t>(legend_bar_segments));
    float low[4], high[4];
    map_color_at(0.0, 1.0f, low);
    map_color_at(1.0, 1.0f, high);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(bar_colors.front()->f[c], low[c]);
        EXPECT_EQ(bar_colors.back()->f[c], high[c]);
    }
    EXPECT_TRUE(any_text);
    EXPECT_EQ(push, 1);
    EXPECT_EQ(pop, 1);
}

}  // namespace
