#include "render/colour/legend.h"

#include "geometry/glyph_kinds.h"

#include "gl/gl_table.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstring>

// Contents: label text; the stroke font; drawing.

// ---------------------------------------------------------------------------
// Label text

void format_magnitude(double value, char* out)
{
    if (!(value > 0.0) || !std::isfinite(value)) {
        std::strcpy(out, "-");
        return;
    }
    int exponent = static_cast<int>(std::floor(std::log10(value)));
    double mantissa = value / std::pow(10.0, exponent);
    // Rounding to three digits may carry into the next decade (9.996 -> 10.0).
    if (std::round(mantissa * 100.0) >= 1000.0) {
        ++exponent;
        mantissa /= 10.0;
    } else if (mantissa < 1.0) {
        --exponent;
        mantissa *= 10.0;
    }
    std::snprintf(out, 16, "%.2fe%d", mantissa, exponent);
}

legend_layout make_legend(field_kind kind, const magnitude_range& range)
{
    legend_layout l =
        make_legend(glyph_kinds::title(kind == field_kind::b ? field_quantity::b : field_quantity::j), range);
    l.kind = kind;
    return l;
}

legend_layout make_legend(const char* title, const magnitude_range& range)
{
    legend_layout l{};
    l.kind = field_kind::b;
    l.range = range;
    std::snprintf(l.title, sizeof l.title, "%s", title);
    format_magnitude(range.min, l.low_label);
    format_magnitude(range.max, l.high_label);
    return l;
}

// ---------------------------------------------------------------------------
// The stroke font: each character a few segments on a cell 4 wide and 6 high
// (x 0..4, y 0..6), drawn as GL_LINES.

namespace {

struct stroke {
    signed char x0, y0, x1, y1;
};

// Seven segments: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
constexpr stroke seg_a{0, 6, 4, 6}, seg_b{4, 6, 4, 3}, seg_c{4, 3, 4, 0}, seg_d{0, 0, 4, 0}, seg_e{0, 0, 0, 3},
    seg_f{0, 3, 0, 6}, seg_g{0, 3, 4, 3};

struct glyph_strokes {
    char c;
    int count;
    stroke s[7];
};

constexpr glyph_strokes font[] = {
    {'0', 6, {seg_a, seg_b, seg_c, seg_d, seg_e, seg_f}},
    {'1', 1, {{2, 0, 2, 6}}},
    {'2', 5, {seg_a, seg_b, seg_g, seg_e, seg_d}},
    {'3', 5, {seg_a, seg_b, seg_g, seg_c, seg_d}},
    {'4', 4, {seg_f, seg_g, seg_b, seg_c}},
    {'5', 5, {seg_a, seg_f, seg_g, seg_c, seg_d}},
    {'6', 6, {seg_a, seg_f, seg_g, seg_c, seg_d, seg_e}},
    {'7', 3, {seg_a, seg_b, seg_c}},
    {'8', 7, {seg_a, seg_b, seg_c, seg_d, seg_e, seg_f, seg_g}},
    {'9', 6, {seg_a, seg_b, seg_c, seg_d, seg_f, seg_g}},
    {'.', 1, {{1, 0, 2, 0}}},
    {'-', 1, {{0, 3, 4, 3}}},
    {'e', 5, {{0, 2, 4, 2}, {4, 2, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 4, 0}}},
    {'|', 1, {{2, -1, 2, 7}}},
    {'B', 7, {{0, 0, 0, 6}, {0, 6, 3, 6}, {3, 6, 4, 5}, {4, 5, 3, 3}, {0, 3, 3, 3}, {3, 3, 4, 1}, {4, 1, 0, 0}}},
    {'J', 4, {{1, 6, 4, 6}, {4, 6, 4, 0}, {4, 0, 0, 0}, {0, 0, 0, 2}}},
    {'x', 2, {{0, 0, 4, 4}, {0, 4, 4, 0}}},
};

const glyph_strokes* strokes_of(char c)
{
    for (const glyph_strokes& g : font) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

// Writes `text` with its lower left corner at (x, y), each font unit `unit`
// long, one cell plus a gap of 2 units per character. Unknown characters
// leave a gap.
void draw_text(const char* text, float x, float y, float unit)
{
    const gl_table& table = gl();
    table.begin(GL_LINES);
    for (const char* p = text; *p; ++p) {
        if (const glyph_strokes* g = strokes_of(*p)) {
            for (int i = 0; i < g->count; ++i) {
                const stroke& s = g->s[i];
                table.vertex3f(x + unit * s.x0, y + unit * s.y0, 0.0f);
                table.vertex3f(x + unit * s.x1, y + unit * s.y1, 0.0f);
            }
        }
        x += 6.0f * unit;
    }
    table.end();
}

float text_width(const char* text, float unit) { return static_cast<float>(std::strlen(text)) * 6.0f * unit; }

// The layout on the unit square. The bars keep clear of the view's right
// edge: the viewer's window may show less than the whole drawable there.
constexpr float bar_left = 0.81f, bar_right = 0.83f, bar_bottom = 0.25f, bar_top = 0.75f;
constexpr float unit = 0.0025f;
// Room for the widest label ("1.23e-12", 8 characters) and a gap.
constexpr float slot_width = 0.14f;

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

void draw_legend(const legend_layout& legend, float alpha, int slot)
{
    const gl_table& g = gl();
    const float shift = -slot_width * static_cast<float>(slot);
    g.matrix_mode(GL_MODELVIEW);
    g.push_matrix();
    g.load_identity();
    g.ortho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    g.disable(GL_DEPTH_TEST);

    g.begin(GL_QUADS);
    for (int i = 0; i < legend_bar_segments; ++i) {
        // Each quad in the colour of its lower edge's position; the last one
        // reaches the map's end at the top.
        const double t = legend_bar_segments > 1 ? static_cast<double>(i) / (legend_bar_segments - 1) : 0.0;
        float rgba[4];
        map_color_at(t, alpha, rgba);
        g.color4fv(rgba);
        const float y0 = bar_bottom + (bar_top - bar_bottom) * static_cast<float>(i) / legend_bar_segments;
        const float y1 = bar_bottom + (bar_top - bar_bottom) * static_cast<float>(i + 1) / legend_bar_segments;
        g.vertex3f(bar_left + shift, y0, 0.0f);
        g.vertex3f(bar_right + shift, y0, 0.0f);
        g.vertex3f(bar_right + shift, y1, 0.0f);
        g.vertex3f(bar_left + shift, y1, 0.0f);
    }
    g.end();

    const float white[4] = {1.0f, 1.0f, 1.0f, alpha};
    g.color4fv(white);
    const float right = bar_right + shift;
    draw_text(legend.high_label, right - text_width(legend.high_label, unit), bar_top + 0.02f, unit);
    draw_text(legend.low_label, right - text_width(legend.low_label, unit), bar_bottom - 0.02f - 6.0f * unit, unit);
    draw_text(legend.title, right - text_width(legend.title, unit), bar_top + 0.02f + 10.0f * unit, unit);

    g.enable(GL_DEPTH_TEST);
    g.pop_matrix();
}
