/*
 * Builds, places and draws the legends: a colour bar per quantity with its title, units, end
 * labels and decade ticks. make_legend turns a range into text and tick positions from 0 to 1,
 * with no knowledge of pixels. draw_legends passes the layouts to place_legends, which computes
 * the boxes, and then draws each legend into its boxes between begin_overlay and end_overlay.
 * Placement and drawing rely on the same line counts, spacings and text sizes, so a change to one
 * has to be matched in the other.
 */
#include "render/colour/legend.h"

#include "render/colour/stroke_font.h"

#include "gl/gl_table.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Contents: label text and ticks; placement; drawing.

const char* const legend_footnote[2] = {"* not SI: model's", "  B read as tesla"};

// ---------------------------------------------------------------------------
// Label text and ticks

void format_magnitude(double value, char* out)
{
    // Written as a negation so that NaN is caught too. The caller's buffer must hold 16
    // characters, the limit given to snprintf below.
    if (!(value > 0.0) || !std::isfinite(value)) {
        std::strcpy(out, "-");
        return;
    }
    // 0.00123 has a logarithm near -2.9, so the exponent is -3, the mantissa 1.23 and the text
    // 1.23e-3.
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

namespace {

// 1, 2, 5, 10, 20, 50, ...: the n-th step of a thinned scale.
int nice_step(int n)
{
    static constexpr int steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    return steps[std::clamp(n, 0, static_cast<int>(sizeof steps / sizeof steps[0]) - 1)];
}

// The least multiple of `step` at or above x.
int multiple_at_or_above(int x, int step)
{
    // The remainder of a negative number is negative or 0 in C++, so step is added first: for x =
    // -7 and step 5, r is 3 and the result -5.
    const int r = ((x % step) + step) % step;
    return r == 0 ? x : x + (step - r);
}

}  // namespace

legend_layout make_legend(field_quantity quantity, const magnitude_range& range, bool user_low, bool user_high)
{
    legend_layout l{};
    l.quantity = quantity;
    l.range = range;
    std::snprintf(l.title, sizeof l.title, "%s", glyph_kinds::title(quantity));
    std::snprintf(l.units, sizeof l.units, "%s", glyph_kinds::units(quantity));
    char low[16], high[16];
    format_magnitude(range.min, low);
    format_magnitude(range.max, high);
    // A user's end gets a sign because magnitudes beyond it are drawn in the end's colour too.
    std::snprintf(l.low_label, sizeof l.low_label, "%s%s", user_low ? "<=" : "", low);
    std::snprintf(l.high_label, sizeof l.high_label, "%s%s", user_high ? ">=" : "", high);
    l.tick_count = 0;
    // Without two distinct ends there is no scale to place ticks on, and with equal ends hi - lo
    // would be 0 below.
    if (!range.valid() || !(range.max > range.min)) return l;
    const double lo = std::log10(range.min), hi = std::log10(range.max);
    // Both within +-324 for finite positive doubles, so the casts are safe.
    const int first = static_cast<int>(std::ceil(lo));
    const int last = static_cast<int>(std::floor(hi));
    // A range inside one decade has no tick: 2 to 5 gives first 1 and last 0.
    if (last < first) return l;
    // Thins the decades until they fit: -7 to 12 in steps of 5 counts 19 / 5 + 1 = 4, and the
    // ticks fall on -5, 0, 5 and 10, multiples of the step rather than offsets from the first
    // decade.
    int n = 0;
    while ((last - first) / nice_step(n) + 1 > legend_layout::max_ticks) ++n;
    const int step = nice_step(n);
    for (int k = multiple_at_or_above(first, step); k <= last && l.tick_count < legend_layout::max_ticks; k += step) {
        // From 0.02 to 500, decade 0 sits at 1.70 / 4.40, about 0.39 of the bar's height.
        l.ticks[l.tick_count++] = {k, (k - lo) / (hi - lo)};
    }
    return l;
}

// ---------------------------------------------------------------------------
// Placement

namespace {

constexpr float margin = 8.0f;   // from the visible part's edges
constexpr float padding = 6.0f;  // inside the backdrop
constexpr float gap = 10.0f;     // between panels
constexpr float bar_width = 14.0f;
constexpr float tick_length = 5.0f;

float text_width(const char* text, float size) { return stroke_text_size(text, size).width; }

// The widest exponent label of a legend's ticks.
float widest_tick_label(const legend_layout& l, float size)
{
    float w = 0.0f;
    char text[16];
    for (int i = 0; i < l.tick_count; ++i) {
        std::snprintf(text, sizeof text, "%d", l.ticks[i].exponent);
        w = std::max(w, text_width(text, size));
    }
    return w;
}

float panel_width(const legend_layout& l, float size)
{
    float w = bar_width + (l.tick_count > 0 ? tick_length + 3.0f + widest_tick_label(l, size) : 0.0f);
    for (const char* t : {l.title, l.units, "log10", l.low_label, l.high_label}) w = std::max(w, text_width(t, size));
    return w;
}

// Lines of text above the bar (title, units, "log10", high end) and below
// it (low end).
constexpr int lines_above = 4;
// draw_one writes these lines one by one; a line added there has to be counted here, or text and
// bar overlap.
constexpr int lines_below = 1;

}  // namespace

legend_placement place_legends(const legend_layout* legends, int count, const overlay_area& given)
{
    const overlay_area a = resolved(given);
    legend_placement p{};
    count = std::clamp(count, 0, glyph_kinds::quantity_count);
    const float shorter = static_cast<float>(std::min(a.width, a.height));
    p.text_size = shorter >= 560.0f ? 14.0f : 12.0f;
    const float size = p.text_size;
    const float line = stroke_line_height(size);
    const float note_size = size - 1.0f;
    const float note_width =
        std::max(text_width(legend_footnote[0], note_size), text_width(legend_footnote[1], note_size));

    float widths[glyph_kinds::quantity_count] = {};
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        widths[i] = panel_width(legends[i], size);
        total += widths[i] + (i > 0 ? gap : 0.0f);
    }
    // The footnotes can be wider than the panels; the backdrop then grows to the left, as the
    // panels stay at the right.
    const float inner = std::max(total, note_width);
    const float right = static_cast<float>(a.left + a.width) - margin;
    const float top = static_cast<float>(a.bottom + a.height) - margin;
    // The bar takes what the text leaves of about three quarters of the
    // visible height, within 60 .. 320 pixels.
    const float text_height =
        (lines_above + lines_below) * line + 2.0f * stroke_line_height(note_size) + 2.0f * padding;
    // If the text takes 150 pixels, a height of 800 asks for 450 and gets 320, and a height of 200
    // asks for 0 and gets 60.
    const float bar_height = std::clamp(0.75f * static_cast<float>(a.height) - text_height, 60.0f, 320.0f);
    const float height = text_height + bar_height;

    p.backdrop = {right - inner - 2.0f * padding, top - height, right, top};
    float x = right - padding - total;
    for (int i = 0; i < count; ++i) {
        p.panel[i] = {x, top - padding - (lines_above * line + bar_height + lines_below * line), x + widths[i],
                      top - padding};
        const float bar_top = top - padding - lines_above * line;
        p.bar[i] = {x, bar_top - bar_height, x + bar_width, bar_top};
        x += widths[i] + gap;
    }
    return p;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float grey[4] = {0.75f, 0.75f, 0.8f, 1.0f};

void draw_bar(const legend_box& bar)
{
    const gl_table& g = gl();
    g.begin(GL_QUADS);
    const float h = bar.top - bar.bottom;
    for (int i = 0; i < legend_bar_segments; ++i) {
        float rgba[4];
        // i indexes the colour table directly, so legend_bar_segments must not exceed
        // color_map_entries.
        const float* c = color_map_entry(i);
        rgba[0] = c[0];
        rgba[1] = c[1];
        rgba[2] = c[2];
        rgba[3] = 1.0f;
        g.color4fv(rgba);
        // y1 comes from the same formula as the next segment's y0, so neighbours share an edge
        // with no gap.
        const float y0 = bar.bottom + h * static_cast<float>(i) / legend_bar_segments;
        const float y1 = bar.bottom + h * static_cast<float>(i + 1) / legend_bar_segments;
        g.vertex3f(bar.left, y0, 0.0f);
        g.vertex3f(bar.right, y0, 0.0f);
        g.vertex3f(bar.right, y1, 0.0f);
        g.vertex3f(bar.left, y1, 0.0f);
    }
    g.end();
}

// Every how many decades an exponent is written so that labels keep a line
// apart.
int label_step(const legend_layout& l, const legend_box& bar, float line)
{
    // The tick spacing below needs two ticks; a single label has no neighbour to collide with.
    if (l.tick_count < 2) return 1;
    const double per_decade = (bar.top - bar.bottom) / (std::log10(l.range.max) - std::log10(l.range.min));  // pixels
    const int tick_step = l.ticks[1].exponent - l.ticks[0].exponent;
    // A bar of 320 pixels over 20 decades has 16 a decade; with lines of 18 a label needs 19.8, so
    // the step is 2. The result is never finer than the ticks' own step.
    int n = 0;
    while (per_decade * nice_step(n) < 1.1 * line && nice_step(n) < 1000) ++n;
    return std::max(nice_step(n), tick_step);
}

void draw_one(const legend_layout& l, const legend_box& panel, const legend_box& bar, float size)
{
    const float line = stroke_line_height(size);
    float y = panel.top - line;
    draw_stroke_text(l.title, panel.left, y, size, white);
    y -= line;
    draw_stroke_text(l.units, panel.left, y, size, white);
    y -= line;
    draw_stroke_text("log10", panel.left, y, size, grey);
    y -= line;
    // y is now the bar's top edge, four lines below the panel's; the text is lifted 2 pixels off
    // it.
    draw_stroke_text(l.high_label, panel.left, y + 2.0f, size, white);
    draw_bar(bar);
    draw_stroke_text(l.low_label, panel.left, bar.bottom - line, size, white);

    // The decades: a tick at each, and its exponent where there is room.
    const gl_table& g = gl();
    g.color4fv(white);
    g.begin(GL_LINES);
    for (int i = 0; i < l.tick_count; ++i) {
        // Half a pixel past a whole number is a pixel's centre, which keeps each tick on a single
        // row.
        const float ty =
            std::floor(bar.bottom + static_cast<float>(l.ticks[i].position) * (bar.top - bar.bottom)) + 0.5f;
        g.vertex3f(bar.left, ty, 0.0f);
        g.vertex3f(bar.right + tick_length, ty, 0.0f);
    }
    g.end();
    const int step = label_step(l, bar, line);
    char text[16];
    for (int i = 0; i < l.tick_count; ++i) {
        if (l.ticks[i].exponent % step != 0) continue;
        const float ty = bar.bottom + static_cast<float>(l.ticks[i].position) * (bar.top - bar.bottom);
        // A decade at an end of the bar is written there already.
        if (ty - bar.bottom < 0.6f * size || bar.top - ty < 0.6f * size) continue;
        std::snprintf(text, sizeof text, "%d", l.ticks[i].exponent);
        // The digits' middle (5 of the cell's 8 units) on the tick.
        draw_stroke_text(text, bar.right + tick_length + 3.0f, ty - size * 5.0f / 8.0f, size, white);
    }
}

}  // namespace

void draw_legends(const legend_layout* legends, int count, const overlay_area& area)
{
    // Returns before begin_overlay, so nothing, not even the backdrop, is drawn without legends.
    if (count <= 0) return;
    count = std::min(count, glyph_kinds::quantity_count);
    const legend_placement p = place_legends(legends, count, area);
    begin_overlay(area);
    draw_backdrop(p.backdrop.left, p.backdrop.bottom, p.backdrop.right, p.backdrop.top);
    for (int i = 0; i < count; ++i) draw_one(legends[i], p.panel[i], p.bar[i], p.text_size);
    // Has to equal note_size in place_legends, which sized the backdrop for it.
    const float note = p.text_size - 1.0f;
    draw_stroke_text(legend_footnote[0], p.backdrop.left + padding,
                     p.backdrop.bottom + padding + stroke_line_height(note), note, grey);
    draw_stroke_text(legend_footnote[1], p.backdrop.left + padding, p.backdrop.bottom + padding, note, grey);
    end_overlay();
}
